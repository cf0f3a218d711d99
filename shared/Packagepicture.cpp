/*
 * Turns package pictures into images. The bytes of a memory stream, from its position on, go to
 * the shared picture and thumbnail decoders. The reading overload first lets the package reader
 * fill the stream, then decodes it.
 */
#include "Packagepicture.h"

#include <algorithm>
#include <utility>

#include <QImage>

#include "Common.h"

namespace pictura {

namespace {

// The picture bytes of `memory` from its position on.
std::pair<const unsigned char*, std::size_t> pictureBytes(const MemoryStream& memory)
{
    static const unsigned char kNoBytes = 0;
    // A position past the end is clamped to zero bytes: position 12 in 8 bytes gives start 8 and
    // size 0. An empty buffer still gives a non-null pointer to a static byte.
    const std::size_t start = std::min(memory.position, memory.bytes.size());
    const unsigned char* data = memory.bytes.empty() ? &kNoBytes : memory.bytes.data() + start;
    return {data, memory.bytes.size() - start};
}

} // namespace

void DecodePictureStream(const std::string& fileName, QImage& bitmap, const MemoryStream& memory)
{
    const auto [data, size] = pictureBytes(memory);
    LoadPictureFromMemory(data, size, fileName, bitmap);
}

void PackageThumbnail(const std::string& fileName, const MemoryStream& memory, int box,
                      QImage& thumbnail, QSize& pictureSize)
{
    const auto [data, size] = pictureBytes(memory);
    LoadThumbnailFromMemory(data, size, fileName, box, box, thumbnail, pictureSize);
}

bool ReadNextPackagePicture(PackageStream* stream, QImage& bitmap, MemoryStream& memory, bool loop,
                            std::int64_t payloadOffset, PackageHeader& header,
                            PackagePictureRecord& record)
{
    // A failed read returns before decoding, so bitmap is left unchanged.
    if (!ReadNextPackagePicture(stream, memory, loop, payloadOffset, header, record))
        return false;
    DecodePictureStream(record.fileName, bitmap, memory);
    return true;
}

} // namespace pictura
