// SPDX-License-Identifier: GPL-3.0-or-later
// The picture pipeline on arbitrary bytes, whatever decoder their first
// bytes choose: the facts, the whole picture, a cell's thumbnail (stored
// thumbnail or reduced decode) and a show frame, from memory and a piece at
// a time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QImage>

#include "Pipeline.h"

namespace {

void tryAll(const pictura::Source& source, bool small)
{
    try {
        pictura::ReadPictureFacts(source);
    } catch (const pictura::PictureError&) {
    }
    if (!small)
        return;
    try {
        pictura::DecodePicture(source, pictura::WholePicture());
    } catch (const pictura::PictureError&) {
    }
    try {
        pictura::MakeCellThumbnail(source, QSize(80, 80), Qt::black);
    } catch (const pictura::PictureError&) {
    }
    try {
        QImage buffer, bitmap;
        QSize full;
        pictura::ScreenFrameDecoder(source)(QSize(64, 48), pictura::ShowFitVisible, Qt::black, buffer, bitmap,
                                            full);
    } catch (const pictura::PictureError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    const pictura::Source memory = pictura::Source::memory(bytes, "fuzz");
    // Large frames are legal and only cost time and memory; keep runs quick.
    bool small = true;
    try {
        const QSize frame = pictura::picture::openDecoder(memory)->facts().size;
        small = !frame.isValid() || (long long)frame.width() * frame.height() <= 4000000;
    } catch (const pictura::PictureError&) {
    }
    tryAll(memory, small);
    // The same bytes with only their first 100 in memory.
    const std::size_t head = std::min<std::size_t>(size, 100);
    tryAll(pictura::Source::pieces(
               std::make_shared<const std::vector<unsigned char>>(data, data + head), size,
               [bytes](std::size_t offset, unsigned char* buffer, std::size_t count) {
                   const std::size_t n = offset < bytes->size() ? std::min(count, bytes->size() - offset) : 0;
                   std::memcpy(buffer, bytes->data() + offset, n);
                   return n;
               },
               "fuzz pieces"),
           small);
    return 0;
}
