// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing JPEG files and EXIF blocks for our own sample pictures, the test
// fixtures and the benchmark set. Not used by the programs.

#include <cstdint>
#include <string>
#include <vector>

class QImage;
typedef struct _ExifData ExifData;

namespace pictura::sample {

using Bytes = std::vector<unsigned char>;

struct JpegOptions {
    int quality = 85;
    bool progressive = false;
    bool grayscale = false;
    // Four-channel CMYK with an Adobe marker, stored inverted as Adobe
    // applications write it.
    bool adobeCmyk = false;
    Bytes exifBlock;  // APP1 payload ("Exif\0\0" + TIFF data); written after SOI when not empty
};

// Encodes an image (any QImage format; converted to 24-bit RGB) as a JFIF or
// EXIF JPEG. Throws std::runtime_error when the encoder fails.
Bytes encodeJpeg(const QImage& image, const JpegOptions& options = {});

// Builds an EXIF block entry by entry with libexif, exactly as given: no
// entries are added or fixed. IFD numbers are libexif's (0 = IFD 0, 1 = IFD 1,
// 2 = EXIF, 3 = GPS, 4 = interoperability).
class ExifBuilder {
public:
    explicit ExifBuilder(bool littleEndian = true);
    ~ExifBuilder();
    ExifBuilder(const ExifBuilder&) = delete;
    ExifBuilder& operator=(const ExifBuilder&) = delete;

    // Text with its terminating zero (embedded zeros are kept).
    ExifBuilder& ascii(int ifd, std::uint16_t tag, const std::string& text);
    ExifBuilder& shorts(int ifd, std::uint16_t tag, const std::vector<std::uint16_t>& values);
    ExifBuilder& longs(int ifd, std::uint16_t tag, const std::vector<std::uint32_t>& values);
    ExifBuilder& slongs(int ifd, std::uint16_t tag, const std::vector<std::int32_t>& values);
    ExifBuilder& rational(int ifd, std::uint16_t tag, std::uint32_t num, std::uint32_t den);
    ExifBuilder& srational(int ifd, std::uint16_t tag, std::int32_t num, std::int32_t den);
    ExifBuilder& bytes(int ifd, std::uint16_t tag, const Bytes& values);
    ExifBuilder& undefined(int ifd, std::uint16_t tag, const Bytes& values);
    // Any format (libexif's number) with raw data in the block's byte order.
    ExifBuilder& raw(int ifd, std::uint16_t tag, int format, unsigned components, const Bytes& data);
    // The embedded JPEG thumbnail.
    ExifBuilder& thumbnail(const Bytes& jpeg);

    // The block: "Exif\0\0" followed by the TIFF data.
    Bytes save() const;

private:
    ExifData* m_data;
};

} // namespace pictura::sample
