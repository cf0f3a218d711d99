// SPDX-License-Identifier: GPL-3.0-or-later
#include "Packagepicture.h"

#include <algorithm>
#include <utility>

namespace pictura {

Source PackagePictureBytes(const std::string& fileName, const MemoryStream& memory)
{
    // A position past the end of the bytes is clamped to their size, so the copy is empty rather
    // than starting beyond the vector.
    const std::size_t start = std::min(memory.position, memory.bytes.size());
    return Source::memory(std::make_shared<const std::vector<unsigned char>>(memory.bytes.begin()
                                                                                  + static_cast<std::ptrdiff_t>(start),
                                                                              memory.bytes.end()),
                          fileName);
}

Source PackagePictureStream(const PackageStream& stream, const std::string& fileName,
                            const MemoryStream& memory)
{
    auto head = std::make_shared<const std::vector<unsigned char>>(memory.bytes);
    const std::size_t headSize = head->size();
    const std::int64_t restAt = memory.unreadAt;
    // The rest of the picture where it stands in the package.
    picture::ByteReader read = [&stream, headSize, restAt](std::size_t offset, unsigned char* buffer,
                                                           std::size_t count) -> std::size_t {
        // The source offset counts from the head's first byte. Offsets below headSize are served
        // from the head copy, so this reader answers only for the rest.
        if (offset < headSize)
            return 0;
        // For example, with headSize 4096 and restAt 10000, offset 5000 reads package byte 10904.
        return stream.readAt(restAt + static_cast<std::int64_t>(offset - headSize), buffer, count);
    };
    // The source's total size is the head plus the bytes still unread in the package.
    return Source::pieces(std::move(head), headSize + memory.unread, std::move(read), fileName);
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
    // m_stream already points at this object. Holding it here keeps it alive exactly as long as
    // the source.
    source->m_ownStream = std::move(stream);
    return source;
}

bool PackagePictureSource::fetch(ShowPicture& next)
{
    PackagePictureRecord record;
    // When looping wraps, this call rereads the header into m_header.
    if (!ReadNextPackagePictureBytes(m_stream, m_memory, m_loop, m_payloadOffset, m_header, record))
        return false;
    // Where the record read really started: after a wrap that is the first
    // record, not the end the stream stood at before.
    const std::int64_t start = m_stream->tell() - static_cast<std::int64_t>(kPackageRecordSize)
                               - static_cast<std::int64_t>(record.dataLength);
    // For example, if tell() is 50000 after a record with dataLength 3000, start is 50000 − 860 −
    // 3000 = 46140.
    next.id = record.fileName + "@" + std::to_string(start);
    next.decode = ScreenFrameDecoder(PackagePictureBytes(record.fileName, m_memory));
    next.caption = Caption::fromBytes(record.caption);
    // Zero gives black frames.
    next.backgroundColor = 0;
    return true;
}

} // namespace pictura
