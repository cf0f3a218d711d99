// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG decoder: libjpeg-turbo's DCT-scaled decode (Jpeglib), the EXIF
// block and its camera thumbnail, the ICC profile of the APP2 segments.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>

#include <QColorSpace>

#include "Common.h"
#include "Decoder.h"
#include "DecoderSupport.h"
#include "Exif.h"
#include "Jpeglib.h"
#include "Orientation.h"

namespace pictura::picture {

namespace {

// What the segments before the picture data hold.
struct Head {
    QByteArray exif;                      // the first APP1 "Exif\0\0" payload
    std::map<int, QByteArray> iccChunks;  // APP2 "ICC_PROFILE\0" by sequence number
    QSize frame;                          // the first frame header's size
};

// SOF0 ... SOF15 but DHT, JPG and DAC.
bool frameMarker(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Reads the segment payload of `length` bytes at `at`.
QByteArray readPayload(const Source& source, std::size_t at, std::size_t length)
{
    QByteArray payload(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (source.read(at, reinterpret_cast<unsigned char*>(payload.data()), length) != length)
        return {};
    return payload;
}

// Walks the segments before the picture data (as far as they can be read).
Head readHead(const Source& source)
{
    Head head;
    std::size_t at = 2;
    for (int segments = 0; segments < 4096; ++segments) {
        unsigned char marker[4];
        if (source.read(at, marker, 2) != 2 || marker[0] != 0xFF)
            break;
        if (marker[1] == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker[1] == 0xD9 || marker[1] == 0xDA)
            break;
        if ((marker[1] >= 0xD0 && marker[1] <= 0xD7) || marker[1] == 0x01 || marker[1] == 0x00)
            continue;
        if (source.read(at, marker + 2, 2) != 2)
            break;
        const std::size_t length = (std::size_t(marker[2]) << 8) | marker[3];
        if (length < 2)
            break;
        const std::size_t body = length - 2;
        if (frameMarker(marker[1]) && body >= 5 && !head.frame.isValid()) {
            const QByteArray payload = readPayload(source, at + 2, 5);
            auto side = [&](int i) { return (int(static_cast<unsigned char>(payload[i])) << 8) | static_cast<unsigned char>(payload[i + 1]); };
            if (payload.size() == 5)
                head.frame = QSize(side(3), side(1));
        } else if (marker[1] == 0xE1 && body >= 6 && head.exif.isEmpty()) {
            const QByteArray payload = readPayload(source, at + 2, body);
            if (payload.startsWith(QByteArray("Exif\0\0", 6)))
                head.exif = payload;
        } else if (marker[1] == 0xE2 && body > 14) {
            const QByteArray payload = readPayload(source, at + 2, body);
            if (payload.startsWith(QByteArray("ICC_PROFILE\0", 12)))
                head.iccChunks.emplace(static_cast<unsigned char>(payload[12]), payload.mid(14));
        }
        at += length;
    }
    return head;
}

// The profile's chunks in their order; empty when any is missing.
QByteArray joinIcc(const std::map<int, QByteArray>& chunks)
{
    QByteArray icc;
    int expected = 1;
    for (const auto& [sequence, chunk] : chunks) {
        if (sequence != expected++)
            return {};
        icc += chunk;
    }
    return icc;
}

// An RGB profile (bytes 16 to 19 of its header name the data's colour
// space): the decoder always delivers RGB, so a CMYK or grey profile says
// nothing about its pixels.
bool rgbProfile(const QByteArray& icc)
{
    return icc.size() > 20 && icc.mid(16, 4) == "RGB ";
}

class JpegDecoder : public Decoder {
public:
    explicit JpegDecoder(Source source) : m_source(std::move(source)) {}

    Facts facts() override
    {
        if (m_facts)
            return *m_facts;
        Facts facts;
        facts.format = Format::Jpeg;
        const Head head = readHead(m_source);
        // The library reads a header it cannot find a size in, and names
        // what is wrong with it.
        facts.size = head.frame.width() > 0 && head.frame.height() > 0
                         ? head.frame
                         : jpeg::readSize(m_source, m_source.name());
        facts.exif = head.exif;
        facts.icc = joinIcc(head.iccChunks);
        ReadExifBlock(reinterpret_cast<const unsigned char*>(facts.exif.constData()),
                      static_cast<std::size_t>(facts.exif.size()), m_exif, ExifParts::PictureFacts);
        facts.orientation = pictura::ValidOrientation(m_exif.orientation);
        m_facts = facts;
        return facts;
    }

    QImage storedThumbnail() override
    {
        facts();
        return decodeExifThumbnail(m_exif.thumbnail, m_source.name() + " (EXIF thumbnail)");
    }

    Decoded decode(const DecodeRequest& request) override
    {
        const Facts head = facts();
        // The output side for scale n/8 is ceil(side * n / 8).
        auto covers = [&](int n) {
            const long long w = (static_cast<long long>(head.size.width()) * n + 7) / 8;
            const long long h = (static_cast<long long>(head.size.height()) * n + 7) / 8;
            return w >= request.cover.width() && h >= request.cover.height();
        };
        int scaleNum = request.cover.isEmpty() ? 8 : 1;
        while (scaleNum < 8 && !covers(scaleNum))
            ++scaleNum;
        Decoded out;
        out.image = jpeg::decode(m_source, scaleNum, request.fast, m_source.name(), nullptr,
                                 request.reuse, request.forScreen, &out.damaged);
        if (rgbProfile(head.icc)) {
            const QColorSpace space = QColorSpace::fromIccProfile(head.icc);
            if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
                out.image.setColorSpace(space);
        }
        return out;
    }

private:
    Source m_source;
    std::optional<Facts> m_facts;
    ExifInfo m_exif;
};

} // namespace

std::unique_ptr<Decoder> openJpegDecoder(const Source& source)
{
    return std::make_unique<JpegDecoder>(source);
}

} // namespace pictura::picture
