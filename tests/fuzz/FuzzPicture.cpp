// SPDX-License-Identifier: GPL-3.0-or-later
// Picture decoding on arbitrary bytes: full JPEG decode, the thumbnail path
// (EXIF thumbnail or DCT-scaled decode) and the bitmap reader.
#include <cstddef>
#include <cstdint>

#include <QImage>

#include "Common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Large frames are legal and only cost time and memory; keep runs quick.
    const QSize frame = pictura::JpegFrameSize(data, size);
    const bool small = !frame.isValid() || (long long)frame.width() * frame.height() <= 4000000;
    QImage bitmap;
    QSize pictureSize;
    if (small) {
        try {
            pictura::LoadPictureFromMemory(data, size, "fuzz.jpg", bitmap);
        } catch (const pictura::PictureError&) {
        }
        try {
            pictura::LoadThumbnailFromMemory(data, size, "fuzz.JPEG", 80, 80, bitmap, pictureSize);
        } catch (const pictura::PictureError&) {
        }
    }
    try {
        pictura::LoadPictureFromMemory(data, size, "fuzz.bmp", bitmap);
    } catch (const pictura::PictureError&) {
    }
    return 0;
}
