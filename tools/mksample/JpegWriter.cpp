// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <QImage>

#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace pictura::sample {

namespace {

// `pub` must stay the first member. libjpeg only knows the jpeg_error_mgr, and onError casts that
// pointer back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's error_exit, which would end the process. The error is formatted into
// `message`, and control jumps back to the setjmp in compress, which then returns false.
void onError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// encodeJpeg zeroes this struct, so `out` starts null and `outSize` starts at 0. jpeg_mem_dest
// then allocates the output buffer itself, and the caller frees it with free().
struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager error;
    unsigned char* out;
    unsigned long outSize;
};

// The whole libjpeg conversation in one function whose locals are plain data.
bool compress(Encoder& e, const QImage& rgb, const JpegOptions& o, unsigned char* cmykRow)
{
    // A libjpeg error lands here a second time with a nonzero value, and the function returns
    // false.
    if (setjmp(e.error.jump))
        return false;
    jpeg_create_compress(&e.cinfo);
    jpeg_mem_dest(&e.cinfo, &e.out, &e.outSize);
    e.cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    e.cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    e.cinfo.input_components = o.adobeCmyk ? 4 : 3;
    e.cinfo.in_color_space = o.adobeCmyk ? JCS_CMYK : JCS_RGB;
    // Settings made after jpeg_set_defaults override its choices. That includes the JFIF flag
    // below, which the defaults would set.
    jpeg_set_defaults(&e.cinfo);
    if (o.grayscale)
        jpeg_set_colorspace(&e.cinfo, JCS_GRAYSCALE);
    // With TRUE, the quantisation tables are kept to baseline 8-bit values. optimize_coding
    // computes Huffman tables fitted to this image.
    jpeg_set_quality(&e.cinfo, o.quality, TRUE);
    e.cinfo.optimize_coding = TRUE;
    if (o.progressive)
        jpeg_simple_progression(&e.cinfo);
    // An EXIF file carries APP1 in place of the JFIF APP0.
    e.cinfo.write_JFIF_header = o.exifBlock.empty() ? TRUE : FALSE;
    jpeg_start_compress(&e.cinfo, TRUE);
    // A marker must be written after jpeg_start_compress and before the first scanline. Since JFIF
    // is off, the APP1 segment is the first thing after SOI.
    if (!o.exifBlock.empty())
        jpeg_write_marker(&e.cinfo, JPEG_APP0 + 1, o.exifBlock.data(),
                          static_cast<unsigned>(o.exifBlock.size()));
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        // Qt's RGB888 rows are R, G, B bytes, matching JCS_RGB. libjpeg only reads the row despite
        // the const_cast.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(e.cinfo.next_scanline)));
        if (o.adobeCmyk) {
            // Inverted CMYK without black: the stored C, M, Y are R, G, B.
            for (JDIMENSION x = 0; x < e.cinfo.image_width; ++x) {
                // For example, a red pixel (255, 0, 0) is stored as (255, 0, 0, 255).
                cmykRow[4 * x] = row[3 * x];
                cmykRow[4 * x + 1] = row[3 * x + 1];
                cmykRow[4 * x + 2] = row[3 * x + 2];
                cmykRow[4 * x + 3] = 255;
            }
            row = cmykRow;
        }
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}

} // namespace

// A JPEG segment length is 16 bits and counts its own 2 bytes, so APP1 data can be at most 65533
// bytes. The result is copied out of libjpeg's buffer before the compressor is destroyed. The
// buffer is freed whether or not encoding succeeded.
Bytes encodeJpeg(const QImage& image, const JpegOptions& options)
{
    if (options.exifBlock.size() > 65533)
        throw std::runtime_error("EXIF block too large for one APP1 segment");
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Encoder e;
    std::memset(&e, 0, sizeof e);
    e.cinfo.err = jpeg_std_error(&e.error.pub);
    e.error.pub.error_exit = onError;
    // The conversion row holds 4 bytes per pixel and is only allocated for Adobe CMYK output.
    std::vector<unsigned char> cmykRow(options.adobeCmyk ? 4u * static_cast<unsigned>(rgb.width()) : 0u);
    const bool ok = compress(e, rgb, options, cmykRow.data());
    Bytes result;
    if (ok)
        result.assign(e.out, e.out + e.outSize);
    jpeg_destroy_compress(&e.cinfo);
    std::free(e.out);
    if (!ok)
        throw std::runtime_error(std::string("JPEG encoding failed: ") + e.error.message);
    return result;
}

// Starts an empty EXIF structure in the chosen byte order: Intel for little-endian, Motorola
// otherwise. Unknown tags are kept, and libexif is told not to follow the specification, so
// entries are stored as the caller gives them. The typed helpers encode their values in this byte
// order.
ExifBuilder::ExifBuilder(bool littleEndian) : m_data(exif_data_new())
{
    if (!m_data)
        throw std::bad_alloc();
    exif_data_unset_option(m_data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(m_data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(m_data, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_set_byte_order(m_data, littleEndian ? EXIF_BYTE_ORDER_INTEL : EXIF_BYTE_ORDER_MOTOROLA);
}

ExifBuilder::~ExifBuilder()
{
    exif_data_unref(m_data);
}

// Every typed helper ends up here. `ifd` must name one of libexif's IFDs. The entry gets its own
// copy of the data, at least one byte so the pointer is never null even for empty data. After
// exif_content_add_entry holds the entry, dropping this function's reference leaves the IFD as its
// only owner.
ExifBuilder& ExifBuilder::raw(int ifd, std::uint16_t tag, int format, unsigned components,
                              const Bytes& data)
{
    if (ifd < 0 || ifd >= EXIF_IFD_COUNT)
        throw std::invalid_argument("no such IFD");
    ExifEntry* e = exif_entry_new();
    e->tag = static_cast<ExifTag>(tag);
    e->format = static_cast<ExifFormat>(format);
    e->components = components;
    e->size = static_cast<unsigned>(data.size());
    e->data = static_cast<unsigned char*>(std::calloc(data.size() ? data.size() : 1, 1));
    if (!data.empty())
        std::memcpy(e->data, data.data(), data.size());
    exif_content_add_entry(m_data->ifd[ifd], e);
    exif_entry_unref(e);
    return *this;
}

// The count includes the terminating NUL, so "abc" is stored as 4 ASCII components.
ExifBuilder& ExifBuilder::ascii(int ifd, std::uint16_t tag, const std::string& text)
{
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    return raw(ifd, tag, EXIF_FORMAT_ASCII, static_cast<unsigned>(data.size()), data);
}

// Each value takes 2 bytes in the builder's byte order. {1, 2} in little-endian becomes 01 00 02
// 00, with a count of 2.
ExifBuilder& ExifBuilder::shorts(int ifd, std::uint16_t tag, const std::vector<std::uint16_t>& values)
{
    Bytes data(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i)
        exif_set_short(data.data() + 2 * i, exif_data_get_byte_order(m_data), values[i]);
    return raw(ifd, tag, EXIF_FORMAT_SHORT, static_cast<unsigned>(values.size()), data);
}

ExifBuilder& ExifBuilder::longs(int ifd, std::uint16_t tag, const std::vector<std::uint32_t>& values)
{
    Bytes data(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        exif_set_long(data.data() + 4 * i, exif_data_get_byte_order(m_data), values[i]);
    return raw(ifd, tag, EXIF_FORMAT_LONG, static_cast<unsigned>(values.size()), data);
}

ExifBuilder& ExifBuilder::slongs(int ifd, std::uint16_t tag, const std::vector<std::int32_t>& values)
{
    Bytes data(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        exif_set_slong(data.data() + 4 * i, exif_data_get_byte_order(m_data), values[i]);
    return raw(ifd, tag, EXIF_FORMAT_SLONG, static_cast<unsigned>(values.size()), data);
}

// One component of 8 bytes: the numerator, then the denominator, each 4 bytes.
ExifBuilder& ExifBuilder::rational(int ifd, std::uint16_t tag, std::uint32_t num, std::uint32_t den)
{
    Bytes data(8);
    exif_set_rational(data.data(), exif_data_get_byte_order(m_data), ExifRational{num, den});
    return raw(ifd, tag, EXIF_FORMAT_RATIONAL, 1, data);
}

ExifBuilder& ExifBuilder::srational(int ifd, std::uint16_t tag, std::int32_t num, std::int32_t den)
{
    Bytes data(8);
    exif_set_srational(data.data(), exif_data_get_byte_order(m_data), ExifSRational{num, den});
    return raw(ifd, tag, EXIF_FORMAT_SRATIONAL, 1, data);
}

// For BYTE and UNDEFINED entries, the component count equals the byte count.
ExifBuilder& ExifBuilder::bytes(int ifd, std::uint16_t tag, const Bytes& values)
{
    return raw(ifd, tag, EXIF_FORMAT_BYTE, static_cast<unsigned>(values.size()), values);
}

ExifBuilder& ExifBuilder::undefined(int ifd, std::uint16_t tag, const Bytes& values)
{
    return raw(ifd, tag, EXIF_FORMAT_UNDEFINED, static_cast<unsigned>(values.size()), values);
}

// Replaces the thumbnail buffer that libexif writes with the EXIF data on save. Any earlier buffer
// is freed first.
ExifBuilder& ExifBuilder::thumbnail(const Bytes& jpeg)
{
    std::free(m_data->data);
    m_data->data = static_cast<unsigned char*>(std::malloc(jpeg.size()));
    if (!m_data->data)
        throw std::bad_alloc();
    std::memcpy(m_data->data, jpeg.data(), jpeg.size());
    m_data->size = static_cast<unsigned>(jpeg.size());
    return *this;
}

// libexif allocates the output, which starts with the "Exif\0\0" header that tiffStart and the
// JPEG APP1 segment expect. It is copied, then freed with free().
Bytes ExifBuilder::save() const
{
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    exif_data_save_data(m_data, &buffer, &size);
    if (!buffer)
        throw std::runtime_error("libexif could not write the EXIF block");
    Bytes block(buffer, buffer + size);
    std::free(buffer);
    return block;
}

} // namespace pictura::sample
