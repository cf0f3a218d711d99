#include "Packagepicture.h"

#include <algorithm>

#include <QImage>

#include "Common.h"

namespace pictura {

void DecodePictureStream(const std::string& fileName, QImage& bitmap, const MemoryStream& memory)
{
    static const unsigned char kNoBytes = 0;
    const std::size_t start = std::min(memory.position, memory.bytes.size());
    const unsigned char* data = memory.bytes.empty() ? &kNoBytes : memory.bytes.data() + start;
    const std::size_t size = memory.bytes.size() - start;
    if (isJpegName(fileName))
        DecodeJpegBuffer(data, size, bitmap, fileName);
    else
        LoadPictureFromMemory(data, size, fileName, bitmap);
}

bool ReadNextPackagePicture(PackageStream* stream, QImage& bitmap, MemoryStream& memory, bool loop,
                            std::int64_t payloadOffset, PackageHeader& header,
                            PackagePictureRecord& record)
{
    if (!ReadNextPackagePicture(stream, memory, loop, payloadOffset, header, record))
        return false;
    DecodePictureStream(record.fileName, bitmap, memory);
    return true;
}

} // namespace pictura
