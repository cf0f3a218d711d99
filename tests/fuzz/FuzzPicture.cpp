// SPDX-License-Identifier: GPL-3.0-or-later
// Picture decoding on arbitrary bytes: full JPEG decode, the thumbnail path
// (EXIF thumbnail or DCT-scaled decode) and the bitmap reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QImage>

#include "Common.h"
#include "FuzzOutcome.h"

namespace {

// Runs one decoding step and notes "<step>: decodes" or its error's message.
template <typename Decode>
void step(const char* name, Decode decode)
{
    try {
        decode();
        pictura::fuzz::note(std::string(name) + ": decodes");
    } catch (const pictura::PictureError& e) {
        pictura::fuzz::note(std::string(name) + ": " + e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Large frames are legal and only cost time and memory; keep runs quick.
    const QSize frame = pictura::JpegFrameSize(data, size);
    const bool small = !frame.isValid() || (long long)frame.width() * frame.height() <= 4000000;
    QImage bitmap;
    QSize pictureSize;
    if (small) {
        step("picture", [&] { pictura::LoadPictureFromMemory(data, size, "fuzz.jpg", bitmap); });
        step("thumbnail", [&] {
            pictura::LoadThumbnailFromMemory(data, size, "fuzz.JPEG", 80, 80, bitmap, pictureSize);
        });
    } else {
        pictura::fuzz::note("large frame: not decoded");
    }
    step("bitmap", [&] { pictura::LoadPictureFromMemory(data, size, "fuzz.bmp", bitmap); });
    return 0;
}
