// SPDX-License-Identifier: GPL-3.0-or-later
#include "Packagepicture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QImage>

#include "Common.h"

namespace pictura {

namespace {

// The picture bytes of `memory` from its position on.
std::pair<const unsigned char*, std::size_t> pictureBytes(const MemoryStream& memory)
{
    static const unsigned char kNoBytes = 0;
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

FrameDecoder PackageFrameDecoder(const std::string& fileName, const MemoryStream& memory)
{
    const auto [data, size] = pictureBytes(memory);
    return MemoryFrameDecoder(std::make_shared<const std::vector<unsigned char>>(data, data + size),
                              fileName);
}

void PackageThumbnail(const std::string& fileName, const MemoryStream& memory, int box,
                      QImage& thumbnail, QSize& pictureSize)
{
    const auto [data, size] = pictureBytes(memory);
    LoadThumbnailFromMemory(data, size, fileName, box, box, thumbnail, pictureSize);
}

namespace {

// Heads found longer (large segments before the picture data) are read on to
// at most this length before the picture is read whole.
constexpr std::size_t kLongestHeadBytes = 512 << 10;

[[noreturn]] void unreadable(const std::string& fileName)
{
    throw PictureError("Cannot read the picture \"" + fileName + "\" from the package");
}

} // namespace

void PackageThumbnailFromHead(const PackageStream& stream, const std::string& fileName,
                              MemoryStream& memory, int box, QImage& thumbnail, QSize& pictureSize)
{
    while (isJpegName(fileName) && memory.unread > 0 && memory.bytes.size() < kLongestHeadBytes
           && JpegHeadLength(memory.bytes.data(), memory.bytes.size()) == 0) {
        if (!ReadPackagePictureRest(stream, memory, memory.bytes.size()))
            unreadable(fileName);
    }
    // The picture's bytes: the head in memory, the rest where it stands in
    // the package.
    const std::size_t headSize = memory.bytes.size();
    const PieceReader read = [&](std::size_t offset, unsigned char* buffer, std::size_t count) {
        std::size_t done = 0;
        if (offset < headSize) {
            done = std::min(count, headSize - offset);
            std::memcpy(buffer, memory.bytes.data() + offset, done);
        }
        if (done < count)
            done += stream.readAt(memory.unreadAt + static_cast<std::int64_t>(offset + done - headSize),
                                  buffer + done, count - done);
        return done;
    };
    if (LoadThumbnailFromHead(memory.bytes.data(), headSize, headSize + memory.unread, read, fileName, box,
                              box, thumbnail, pictureSize))
        return;
    if (!ReadPackagePictureRest(stream, memory))
        unreadable(fileName);
    PackageThumbnail(fileName, memory, box, thumbnail, pictureSize);
}

bool DecodeNextPackagePicture(PackageStream* stream, QImage& bitmap, MemoryStream& memory, bool loop,
                              std::int64_t payloadOffset, PackageHeader& header,
                              PackagePictureRecord& record)
{
    if (!ReadNextPackagePictureBytes(stream, memory, loop, payloadOffset, header, record))
        return false;
    DecodePictureStream(record.fileName, bitmap, memory);
    return true;
}

PackagePictureSource::PackagePictureSource(PackageStream* stream, std::int64_t payloadOffset, bool loop)
    : m_stream(stream)
    , m_payloadOffset(payloadOffset)
    , m_loop(loop)
{
}

std::unique_ptr<PackagePictureSource> PackagePictureSource::owning(std::unique_ptr<PackageStream> stream,
                                                                   std::int64_t payloadOffset, bool loop)
{
    auto source = std::make_unique<PackagePictureSource>(stream.get(), payloadOffset, loop);
    source->m_ownStream = std::move(stream);
    return source;
}

bool PackagePictureSource::fetch(ShowPicture& next)
{
    PackagePictureRecord record;
    if (!ReadNextPackagePictureBytes(m_stream, m_memory, m_loop, m_payloadOffset, m_header, record))
        return false;
    // Where the record read really started: after a wrap that is the first
    // record, not the end the stream stood at before.
    const std::int64_t start = m_stream->tell() - static_cast<std::int64_t>(kPackageRecordSize)
                               - static_cast<std::int64_t>(record.dataLength);
    next.id = record.fileName + "@" + std::to_string(start);
    next.decode = PackageFrameDecoder(record.fileName, m_memory);
    next.caption = Caption::fromBytes(record.caption);
    next.backgroundColor = 0;
    return true;
}

} // namespace pictura
