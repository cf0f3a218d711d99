// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF (HEVC, single images and grids) and AVIF pictures through libheif.
// The container's turn (irot, imir) and crop are applied by the library, so
// the picture's EXIF orientation is not applied again; its colour is told
// by an ICC profile or an nclx description; 10 and 12 bit pictures come
// down to 8 bits in the library's conversion.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <QColorSpace>
#include <QPointF>
#include <QTransform>

#include "Common.h"
#include "Exif.h"
#include "DecoderSupport.h"
#include "FormatDecoders.h"
#include "Heiflib.h"

namespace pictura::picture {

namespace {

// The library's functions; called only once a decoder has opened it.
const HeifLibrary& api()
{
    std::string unused;
    return *heifLibrary(unused);
}

struct ContextDeleter {
    void operator()(heif_context* c) const { api().heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { api().heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { api().heif_image_release(i); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* o) const { api().heif_decoding_options_free(o); }
};
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using ImagePtr = std::unique_ptr<heif_image, ImageDeleter>;

// Reads the source for the library as it asks, without holding it whole.
struct Reader {
    const Source* source = nullptr;
    std::int64_t position = 0;

    static std::int64_t getPosition(void* self) { return static_cast<Reader*>(self)->position; }
    static int read(void* data, std::size_t size, void* self)
    {
        auto* r = static_cast<Reader*>(self);
        if (r->position < 0)
            return -1;
        const std::size_t got = r->source->read(static_cast<std::size_t>(r->position),
                                                static_cast<unsigned char*>(data), size);
        r->position += static_cast<std::int64_t>(got);
        return got == size ? 0 : -1;
    }
    static int seek(std::int64_t position, void* self)
    {
        auto* r = static_cast<Reader*>(self);
        if (position < 0 || static_cast<std::uint64_t>(position) > r->source->size())
            return -1;
        r->position = position;
        return 0;
    }
    static heif_reader_grow_status waitForFileSize(std::int64_t target, void* self)
    {
        auto* r = static_cast<Reader*>(self);
        return target >= 0 && static_cast<std::uint64_t>(target) <= r->source->size()
                   ? heif_reader_grow_status_size_reached
                   : heif_reader_grow_status_size_beyond_eof;
    }
};

// The most tiles any grid item of the file is made of (its 'dimg'
// references in the meta box's iref): read from the boxes themselves, as the
// library decodes every tile it is given. 0 when there is no grid; -1 when
// the boxes cannot be walked (the library then says what is wrong).
long long largestGrid(const Source& source)
{
    auto be = [](const unsigned char* p, int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    };
    // The top-level boxes, up to the meta box.
    std::uint64_t at = 0;
    const std::uint64_t end = source.size();
    unsigned char head[16];
    std::uint64_t metaStart = 0, metaEnd = 0;
    for (int boxes = 0; at + 8 <= end && boxes < 64; ++boxes) {
        if (source.read(at, head, 16) < 8)
            return -1;
        std::uint64_t size = be(head, 4);
        std::uint64_t body = 8;
        if (size == 1) {
            if (at + 16 > end)
                return -1;
            size = be(head + 8, 8);
            body = 16;
        } else if (size == 0) {
            size = end - at;
        }
        if (size < body || size > end - at)
            return -1;
        if (std::memcmp(head + 4, "meta", 4) == 0) {
            metaStart = at + body + 4;  // after version and flags
            metaEnd = at + size;
            break;
        }
        at += size;
    }
    if (metaEnd == 0)
        return -1;
    // The meta box's children, up to its iref box.
    constexpr std::uint64_t kMaxIref = std::uint64_t(4) << 20;
    for (at = metaStart; at + 8 <= metaEnd;) {
        if (source.read(at, head, 8) < 8)
            return -1;
        const std::uint64_t size = be(head, 4);
        if (size < 8 || size > metaEnd - at)
            return -1;
        if (std::memcmp(head + 4, "iref", 4) != 0) {
            at += size;
            continue;
        }
        if (size < 12 || size > kMaxIref)
            return -1;
        std::vector<unsigned char> iref(static_cast<std::size_t>(size));
        if (source.read(at, iref.data(), iref.size()) != iref.size())
            return -1;
        const int idBytes = iref[8] == 0 ? 2 : 4;
        long long largest = 0;
        for (std::size_t ref = 12; ref + 8 <= iref.size();) {
            const std::size_t refSize = static_cast<std::size_t>(be(iref.data() + ref, 4));
            if (refSize < 8 || refSize > iref.size() - ref)
                return -1;
            if (std::memcmp(iref.data() + ref + 4, "dimg", 4) == 0
                && refSize >= 8 + std::size_t(idBytes) + 2)
                largest = std::max<long long>(
                    largest,
                    static_cast<long long>(be(iref.data() + ref + 8 + idBytes, 2)));
            ref += refSize;
        }
        return largest;
    }
    return 0;
}

// The colour space an nclx description names, as far as Qt knows its
// primaries; an invalid one for sRGB (and for what it cannot tell).
QColorSpace nclxColourSpace(const heif_color_profile_nclx& nclx)
{
    QColorSpace::TransferFunction transfer = QColorSpace::TransferFunction::SRgb;
    float gamma = 0.0f;
    switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_linear:
        transfer = QColorSpace::TransferFunction::Linear;
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        transfer = QColorSpace::TransferFunction::Gamma;
        gamma = 2.2f;
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        transfer = QColorSpace::TransferFunction::Gamma;
        gamma = 2.8f;
        break;
    default:
        // sRGB, BT.709 and its kin; PQ and HLG are shown as if sRGB.
        break;
    }
    const QPointF d65(0.3127, 0.3290);
    switch (nclx.color_primaries) {
    case heif_color_primaries_SMPTE_EG_432_1:
        return QColorSpace(QColorSpace::Primaries::DciP3D65, transfer, gamma);
    case heif_color_primaries_SMPTE_RP_431_2:
        return QColorSpace(QPointF(0.314, 0.351), QPointF(0.680, 0.320), QPointF(0.265, 0.690),
                           QPointF(0.150, 0.060), transfer, gamma);
    case heif_color_primaries_ITU_R_BT_2020_2_and_2100_0:
        return QColorSpace(d65, QPointF(0.708, 0.292), QPointF(0.170, 0.797),
                           QPointF(0.131, 0.046), transfer, gamma);
    case heif_color_primaries_ITU_R_BT_709_5:
    case heif_color_primaries_unspecified:
        if (transfer == QColorSpace::TransferFunction::SRgb)
            return {};
        return QColorSpace(QColorSpace::Primaries::SRgb, transfer, gamma);
    default:
        return {};
    }
}

class HeifDecoder final : public Decoder {
public:
    explicit HeifDecoder(const Source& source, Format format)
        : m_source(source), m_format(format), m_kind(format == Format::Avif ? "AVIF" : "HEIF")
    {
        std::string why;
        if (!heifLibrary(why))
            fail(why);
        m_reader.source = &m_source;
        m_readerApi.reader_api_version = 1;
        m_readerApi.get_position = &Reader::getPosition;
        m_readerApi.read = &Reader::read;
        m_readerApi.seek = &Reader::seek;
        m_readerApi.wait_for_file_size = &Reader::waitForFileSize;

        m_context.reset(api().heif_context_alloc());
        if (!m_context)
            fail("not enough memory");
        // The library refuses larger images itself, before it allocates.
        api().heif_context_set_maximum_image_size_limit(m_context.get(), kMaxPictureSide);
        // Each tile costs a decoder's start: a few hundred bytes must not
        // ask for ten thousand of them.
        if (largestGrid(m_source) > kMaxGridTiles)
            fail("the picture is made of too many tiles");
        check(api().heif_context_read_from_reader(m_context.get(), &m_readerApi, &m_reader, nullptr));
        heif_image_handle* handle = nullptr;
        check(api().heif_context_get_primary_image_handle(m_context.get(), &handle));
        m_handle.reset(handle);
        readFacts();
    }

    Facts facts() override { return m_facts; }

    QImage storedThumbnail() override
    {
        const int count = api().heif_image_handle_get_number_of_thumbnails(m_handle.get());
        if (count > 0) {
            heif_item_id id = 0;
            api().heif_image_handle_get_list_of_thumbnail_IDs(m_handle.get(), &id, 1);
            heif_image_handle* thumb = nullptr;
            if (api().heif_image_handle_get_thumbnail(m_handle.get(), id, &thumb).code == heif_error_Ok) {
                HandlePtr owner(thumb);
                try {
                    return decodeHandle(thumb, false).image;
                } catch (const PictureError&) {
                }
            }
        }
        // The camera's EXIF thumbnail is stored as the sensor saw it: turned
        // here by the EXIF orientation, which the container's turn replaces
        // for the picture itself.
        QImage exif = exifThumbnail(m_facts.exif);
        if (!exif.isNull())
            exif = turned(exif, exifOrientation(m_facts.exif));
        return exif;
    }

    Decoded decode(const DecodeRequest& request) override
    {
        const ScreenShare share(request.forScreen, decodeBytes(m_handle.get()));
        Decoded decoded;
        decoded.image = decodeHandle(m_handle.get(), true).image;
        return decoded;
    }

private:
    [[noreturn]] void fail(const std::string& reason) const { failDecode(m_kind, m_source, reason); }

    void check(const heif_error& error) const
    {
        if (error.code != heif_error_Ok)
            fail(error.message && *error.message ? error.message : "the data is damaged");
    }

    static QImage turned(const QImage& image, int orientation)
    {
        QTransform t;
        switch (orientation) {
        case 2: return image.mirrored(true, false);
        case 3: t.rotate(180); break;
        case 4: return image.mirrored(false, true);
        case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
        case 6: t.rotate(90); break;
        case 7: return image.transformed(QTransform().rotate(270)).mirrored(true, false);
        case 8: t.rotate(270); break;
        default: return image;
        }
        return image.transformed(t);
    }

    // The decode's peak: the decoder's planes (two bytes a sample above 8
    // bits, at most 4:4:4), the converted interleaved picture, the alpha plane.
    static std::size_t decodeBytes(const heif_image_handle* handle)
    {
        const std::size_t pixels = static_cast<std::size_t>(api().heif_image_handle_get_width(handle))
                                   * static_cast<std::size_t>(api().heif_image_handle_get_height(handle));
        const bool deep = api().heif_image_handle_get_luma_bits_per_pixel(handle) > 8;
        const bool alpha = api().heif_image_handle_has_alpha_channel(handle) != 0;
        return pixels * ((deep ? 6 : 3) + (alpha ? 4 : 3) + (alpha ? (deep ? 2 : 1) : 0));
    }

    void checkHandle(const heif_image_handle* handle) const
    {
        const QSize size(api().heif_image_handle_get_width(handle), api().heif_image_handle_get_height(handle));
        checkPictureSize(m_kind, m_source, size, decodeBytes(handle));
        // The stored size before the turn counts as much.
        const QSize stored(api().heif_image_handle_get_ispe_width(handle),
                           api().heif_image_handle_get_ispe_height(handle));
        if (stored.width() > 0 && stored.height() > 0)
            checkPictureSize(m_kind, m_source, stored, decodeBytes(handle));
    }

    void readFacts()
    {
        const heif_image_handle* h = m_handle.get();
        m_facts.format = m_format;
        m_facts.size = QSize(api().heif_image_handle_get_width(h), api().heif_image_handle_get_height(h));
        checkHandle(h);
        m_facts.hasAlpha = api().heif_image_handle_has_alpha_channel(h) != 0;
        m_facts.orientation = 1;

        const std::size_t iccSize = api().heif_image_handle_get_raw_color_profile_size(h);
        if (iccSize > 0 && iccSize <= kMaxIccBytes) {
            QByteArray icc(static_cast<qsizetype>(iccSize), '\0');
            if (api().heif_image_handle_get_raw_color_profile(h, icc.data()).code == heif_error_Ok)
                m_facts.icc = icc;
        }
        if (m_facts.icc.isEmpty()) {
            heif_color_profile_nclx* nclx = nullptr;
            if (api().heif_image_handle_get_nclx_color_profile(h, &nclx).code == heif_error_Ok && nclx) {
                m_nclx = nclxColourSpace(*nclx);
                api().heif_nclx_color_profile_free(nclx);
            }
        }

        heif_item_id exifId = 0;
        if (api().heif_image_handle_get_list_of_metadata_block_IDs(h, "Exif", &exifId, 1) == 1) {
            const std::size_t size = api().heif_image_handle_get_metadata_size(h, exifId);
            if (size >= 4 && size <= pictura::kMaxExifBlock) {
                std::vector<unsigned char> block(size);
                if (api().heif_image_handle_get_metadata(h, exifId, block.data()).code == heif_error_Ok) {
                    // The item starts with the offset of the TIFF header
                    // from the end of these 4 bytes.
                    const std::size_t offset = (std::size_t(block[0]) << 24)
                                               | (std::size_t(block[1]) << 16)
                                               | (std::size_t(block[2]) << 8) | block[3];
                    if (offset <= size - 4) {
                        // Some writers put "Exif\0\0" before the TIFF header
                        // without counting it.
                        m_facts.exif = exifBlock(block.data() + 4 + offset, size - 4 - offset);
                        if (m_facts.exif.isEmpty())
                            m_facts.exif = exifBlock(block.data() + 4, size - 4);
                    }
                }
            }
        }
    }

    struct Pixels {
        QImage image;
    };

    Pixels decodeHandle(heif_image_handle* handle, bool main) const
    {
        checkHandle(handle);
        const bool alpha = api().heif_image_handle_has_alpha_channel(handle) != 0;
        std::unique_ptr<heif_decoding_options, OptionsDeleter> options(api().heif_decoding_options_alloc());
        if (!options)
            fail("not enough memory");
        options->convert_hdr_to_8bit = 1;
        heif_image* raw = nullptr;
        check(api().heif_decode_image(handle, &raw, heif_colorspace_RGB,
                                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                options.get()));
        ImagePtr image(raw);
        const int w = api().heif_image_get_width(raw, heif_channel_interleaved);
        const int h = api().heif_image_get_height(raw, heif_channel_interleaved);
        int stride = 0;
        std::uint8_t* plane = api().heif_image_get_plane(raw, heif_channel_interleaved, &stride);
        if (!plane || w < 1 || h < 1 || stride < w * (alpha ? 4 : 3)
            || api().heif_image_get_bits_per_pixel_range(raw, heif_channel_interleaved) != 8)
            fail("the library delivered no picture");

        QImage result;
        if (alpha) {
            // R, G, B, A bytes to the B, G, R, A of ARGB32 in place.
            for (int y = 0; y < h; ++y) {
                std::uint8_t* p = plane + static_cast<std::ptrdiff_t>(y) * stride;
                for (int x = 0; x < w; ++x, p += 4)
                    std::swap(p[0], p[2]);
            }
            const bool premultiplied = api().heif_image_is_premultiplied_alpha(raw) != 0;
            result = QImage(plane, w, h, stride,
                            premultiplied ? QImage::Format_ARGB32_Premultiplied
                                          : QImage::Format_ARGB32,
                            [](void* i) { api().heif_image_release(static_cast<heif_image*>(i)); },
                            image.release());
            if (premultiplied)
                result = result.convertToFormat(QImage::Format_ARGB32);
        } else {
            result = QImage(plane, w, h, stride, QImage::Format_RGB888,
                            [](void* i) { api().heif_image_release(static_cast<heif_image*>(i)); },
                            image.release());
        }
        if (result.isNull())
            fail("not enough memory for the picture");
        if (main) {
            if (!m_facts.icc.isEmpty())
                setColourSpace(result, m_facts.icc);
            else if (m_nclx.isValid())
                result.setColorSpace(m_nclx);
        }
        return {result};
    }

    static constexpr std::size_t kMaxIccBytes = std::size_t(4) << 20;
    // A grid of 256 x 256 tiles at the pixel limit (kMaxPicturePixels) has
    // 2048; phones write 48 to 192.
    static constexpr long long kMaxGridTiles = 4096;

    Source m_source;
    Format m_format;
    const char* m_kind;
    Reader m_reader;
    heif_reader m_readerApi {};
    std::unique_ptr<heif_context, ContextDeleter> m_context;
    HandlePtr m_handle;
    Facts m_facts;
    QColorSpace m_nclx;
};

} // namespace

std::unique_ptr<Decoder> openHeifDecoder(const Source& source)
{
    unsigned char head[kSniffBytes] = {};
    const std::size_t got = source.read(0, head, std::min(kSniffBytes, source.size()));
    const Format format = sniffFormat(head, got) == Format::Avif ? Format::Avif : Format::Heif;
    return std::make_unique<HeifDecoder>(source, format);
}

} // namespace pictura::picture
