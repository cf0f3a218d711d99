// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures through Qt's reader (8 and 16 bits, palette, grey, alpha,
// interlaced). The chunks are walked here first: the header's size is
// checked before the reader allocates anything, and the EXIF block (eXIf)
// and the ICC profile (iCCP) are read without decoding pixels.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <zlib.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include "Common.h"
#include "Exif.h"
#include "DecoderSupport.h"
#include "FormatDecoders.h"

namespace pictura::picture {

namespace {

constexpr const char* kKind = "PNG";
// 4 MiB cap on an inflated ICC profile.
constexpr std::size_t kMaxIccBytes = std::size_t(4) << 20;

// PNG stores its integers big-endian.
std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
           | std::uint32_t(p[3]);
}

// An iCCP chunk's profile: a name, its terminator, the method byte, then
// zlib data. Empty when it cannot be read or would pass kMaxIccBytes.
QByteArray inflateProfile(const unsigned char* data, std::size_t size)
{
    // A profile name is at most 79 bytes plus its terminator, so the terminator is sought in the
    // first 80 bytes only.
    const auto* end = static_cast<const unsigned char*>(std::memchr(data, 0, std::min<std::size_t>(size, 80)));
    // The terminator and the method byte must both lie inside the chunk, and the method must be 0
    // (deflate).
    if (!end || static_cast<std::size_t>(end - data) + 2 > size || end[1] != 0)
        return {};
    const unsigned char* in = end + 2;
    const std::size_t inSize = size - static_cast<std::size_t>(in - data);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(inSize);
    int result = Z_OK;
    unsigned char buffer[16384];
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(reinterpret_cast<const char*>(buffer),
                   static_cast<qsizetype>(sizeof buffer - z.avail_out));
        // Exceeding the cap leaves result at Z_OK, so the profile is returned empty.
        if (static_cast<std::size_t>(out.size()) > kMaxIccBytes)
            break;
        // Input used up and output space left over without Z_STREAM_END means the data is cut
        // short; the loop stops instead of spinning.
        if (z.avail_in == 0 && result == Z_OK && z.avail_out != 0)
            break;
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

class PngDecoder final : public Decoder {
public:
    explicit PngDecoder(const Source& source) : m_source(source)
    {
        m_data = allBytes(kKind, m_source, m_holder);
        m_size = m_source.size();
        readChunks();
        m_facts.format = Format::Png;
        m_facts.orientation = exifOrientation(m_facts.exif);
        // The size is checked against the limits from the header alone, before Qt's reader
        // allocates anything.
        checkPictureSize(kKind, m_source, m_facts.size, decodeBytes());
    }

    Facts facts() override { return m_facts; }

    QImage storedThumbnail() override { return exifThumbnail(m_facts.exif); }

    Decoded decode(const DecodeRequest& request) override
    {
        const ScreenShare share(request.forScreen, decodeBytes());
        // fromRawData wraps m_data without copying, so m_data must stay valid while the reader
        // runs.
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(m_data),
                                                   static_cast<qsizetype>(m_size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // Orientation is left to the pipeline, so turning the picture here as well would turn it
        // twice.
        reader.setAutoTransform(false);
        QImage image;
        if (!reader.read(&image) || image.isNull())
            failDecode(kKind, m_source, reader.errorString().toStdString());
        // The size was checked against the limits from the header; a decode of any other size is
        // refused.
        if (image.size() != m_facts.size)
            failDecode(kKind, m_source, "the picture's size differs from its header's");
        // The colour space is taken before the image is moved into the conversion and set again on
        // the result.
        const QColorSpace space = image.colorSpace();
        Decoded decoded;
        decoded.image = toDeliveredFormat(std::move(image), m_facts.hasAlpha);
        if (space.isValid())
            decoded.image.setColorSpace(space);
        return decoded;
    }

private:
    // The decode's peak: Qt's picture (8 bytes a pixel at 16 bits) and the
    // delivered 8-bit one.
    std::size_t decodeBytes() const
    {
        const std::size_t pixels = static_cast<std::size_t>(std::max(m_facts.size.width(), 0))
                                   * static_cast<std::size_t>(std::max(m_facts.size.height(), 0));
        // A 1000 x 1000 picture needs 12 MB at 16 bits (8 + 4 bytes a pixel) and 8 MB at 8 bits.
        return pixels * ((m_bitDepth > 8 ? 8 : 4) + 4);
    }

    void readChunks()
    {
        // Signature (8 bytes), then IHDR's length (must be 13), type and 13-byte body ending at
        // 29, and its CRC up to byte 33.
        if (m_size < 8 + 25 || std::memcmp(m_data + 12, "IHDR", 4) != 0 || be32(m_data + 8) != 13)
            failDecode(kKind, m_source, "the file has no PNG header");
        const unsigned char* ihdr = m_data + 16;
        const std::uint32_t w = be32(ihdr);
        const std::uint32_t h = be32(ihdr + 4);
        // Widths and heights past INT_MAX are clamped so they stay positive as int and fail the
        // size check.
        m_facts.size = QSize(static_cast<int>(std::min<std::uint32_t>(w, 0x7fffffff)),
                             static_cast<int>(std::min<std::uint32_t>(h, 0x7fffffff)));
        m_bitDepth = ihdr[8];
        const int colourType = ihdr[9];
        // Colour types 4 and 6 carry alpha; a tRNS chunk adds it to the others.
        bool transparency = colourType == 4 || colourType == 6;
        std::size_t at = 8;
        // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence the 12.
        while (at + 12 <= m_size) {
            const std::size_t length = be32(m_data + at);
            const unsigned char* type = m_data + at + 4;
            // Written as a subtraction so a huge stated length cannot overflow; the loop condition
            // keeps m_size - at - 12 from going below zero.
            if (length > m_size - at - 12) {
                // The picture data of a file cut short decodes as far as it
                // goes; any other chunk would make the PNG library allocate
                // its stated length before finding the end.
                if (std::memcmp(type, "IDAT", 4) == 0)
                    break;
                // Non-letters become '?' so the message stays printable.
                std::string name(reinterpret_cast<const char*>(type), 4);
                for (char& c : name)
                    if (!std::isalpha(static_cast<unsigned char>(c)))
                        c = '?';
                failDecode(kKind, m_source, "the file ends inside its " + name + " chunk");
            }
            const unsigned char* body = m_data + at + 8;
            if (std::memcmp(type, "tRNS", 4) == 0)
                transparency = true;
            else if (std::memcmp(type, "eXIf", 4) == 0 && m_facts.exif.isEmpty()
                     && length <= pictura::kMaxExifBlock)
                m_facts.exif = exifBlock(body, length);
            else if (std::memcmp(type, "iCCP", 4) == 0 && m_facts.icc.isEmpty())
                m_facts.icc = inflateProfile(body, length);
            else if (std::memcmp(type, "IEND", 4) == 0)
                break;
            // The length check above keeps this within the file.
            at += 12 + length;
        }
        m_facts.hasAlpha = transparency;
    }

    Source m_source;
    std::vector<unsigned char> m_holder;
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    int m_bitDepth = 8;
    Facts m_facts;
};

} // namespace

std::unique_ptr<Decoder> openPngDecoder(const Source& source)
{
    return std::make_unique<PngDecoder>(source);
}

} // namespace pictura::picture
