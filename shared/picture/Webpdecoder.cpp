// SPDX-License-Identifier: GPL-3.0-or-later
// WebP pictures through libwebp: lossy, lossless, with alpha; an animation
// shows its first frame. Still pictures decode at a reduced size with the
// library's scaling, and a file that ends early decodes as far as it goes.
#include <algorithm>
#include <cstring>

#include <QSysInfo>

#include "Common.h"
#include "Exif.h"
#include "DecoderSupport.h"
#include "FormatDecoders.h"
#include "Webplib.h"

namespace pictura::picture {

namespace {

// The kind of picture that each failDecode message names.
constexpr const char* kKind = "WebP";

// ARGB32's bytes in memory.
constexpr WEBP_CSP_MODE kArgbMode =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_BGRA : MODE_ARGB;

// The library, once a decoder has found it there.
const WebpLibrary& api()
{
    // The reason is thrown away and the pointer is used unchecked. Call this only after a
    // decoder's constructor has passed its own webpLibrary check; the libraries are opened once,
    // so every later call returns the same pointer.
    std::string unused;
    return *webpLibrary(unused);
}

// Each deleter frees its libwebp object through the function resolved at run time, so a unique_ptr
// can own it.
struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { api().WebPDemuxDelete(d); }
};
struct IdecDeleter {
    void operator()(WebPIDecoder* d) const { api().WebPIDelete(d); }
};
struct AnimDeleter {
    void operator()(WebPAnimDecoder* d) const { api().WebPAnimDecoderDelete(d); }
};

class WebpDecoder final : public Decoder {
public:
    explicit WebpDecoder(const Source& source) : m_source(source)
    {
        // The library is checked first because every api() call below relies on it.
        std::string why;
        if (!webpLibrary(why))
            failDecode(kKind, m_source, why);
        // The pointer and size stay valid for this decoder's life; m_holder can keep the bytes
        // when the source does not.
        m_data = allBytes(kKind, m_source, m_holder);
        m_size = m_source.size();
        WebPBitstreamFeatures features;
        const VP8StatusCode status = api().getFeatures(m_data, m_size, &features);
        // NOT_ENOUGH_DATA means the bytes stop inside the header; any other status means the
        // header is damaged.
        if (status != VP8_STATUS_OK)
            failDecode(kKind, m_source,
                       status == VP8_STATUS_NOT_ENOUGH_DATA ? "the file ends before its header"
                                                            : "the header is damaged");
        m_animated = features.has_animation != 0;
        // In libwebp's features, 2 means lossless, 1 lossy and 0 mixed (as in an animation).
        m_lossless = features.format == 2;
        m_facts.format = Format::Webp;
        m_facts.size = QSize(features.width, features.height);
        // An animation always counts as having alpha, because firstFrame delivers its canvas as
        // ARGB32.
        m_facts.hasAlpha = features.has_alpha != 0 || m_animated;

        const WebPData data{m_data, m_size};
        // The flag 1 lets the demuxer accept a file that ends early, keeping the chunks found
        // before the end; with no demuxer the header's size stays and there is no ICC or EXIF.
        std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(api().demuxPartial(&data));
        if (demux) {
            // The canvas size is capped at 1 << 30 before it becomes an int. For example, a stored
            // width of 3,000,000,000 would otherwise turn negative; capped, it is 1,073,741,824,
            // which checkPictureSize then judges.
            if (m_animated)
                m_facts.size = QSize(static_cast<int>(std::min<uint32_t>(
                                         api().WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH), 1u << 30)),
                                     static_cast<int>(std::min<uint32_t>(
                                         api().WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT), 1u << 30)));
            WebPChunkIterator chunk;
            // Chunk numbers start at 1, so this asks for the first ICCP chunk. The iterator must
            // be released after its bytes are copied.
            if (api().WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) {
                m_facts.icc = QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes),
                                         static_cast<qsizetype>(chunk.chunk.size));
                api().WebPDemuxReleaseChunkIterator(&chunk);
            }
            if (api().WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) {
                // An EXIF chunk above the limit is ignored, so the orientation is read from an
                // empty block.
                if (chunk.chunk.size <= pictura::kMaxExifBlock)
                    m_facts.exif = exifBlock(chunk.chunk.bytes, chunk.chunk.size);
                api().WebPDemuxReleaseChunkIterator(&chunk);
            }
        }
        m_facts.orientation = exifOrientation(m_facts.exif);
        // The full-size peak estimate is checked here, before any pixel is decoded.
        checkPictureSize(kKind, m_source, m_facts.size, decodeBytes(m_facts.size));
    }

    Facts facts() override { return m_facts; }

    QImage storedThumbnail() override { return exifThumbnail(m_facts.exif); }

    Decoded decode(const DecodeRequest& request) override
    {
        // An animation ignores cover, reuse and fast, and always decodes its whole first canvas.
        if (m_animated)
            return firstFrame(request);
        const QSize out = coveringSize(m_facts.size, request.cover);
        const ScreenShare share(request.forScreen, decodeBytes(out));
        const bool alpha = m_facts.hasAlpha;
        // RGB888 is 3 bytes per pixel and matches MODE_RGB; ARGB32 matches kArgbMode's byte order.
        const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888;
        QImage image;
        // The caller's image is reused only when its size and format match and nothing else shares
        // its pixels, because the decoder writes straight into its bits.
        if (request.reuse && request.reuse->size() == out && request.reuse->format() == format
            && request.reuse->isDetached())
            image = std::move(*request.reuse);
        else
            image = QImage(out, format);
        if (image.isNull())
            failDecode(kKind, m_source, "not enough memory for the picture");

        WebPDecoderConfig config;
        if (!api().initDecoderConfig(&config))
            failDecode(kKind, m_source, "the library cannot be used");
        // A fast decode skips fancy upsampling and in-loop filtering.
        config.options.no_fancy_upsampling = request.fast ? 1 : 0;
        config.options.bypass_filtering = request.fast ? 1 : 0;
        // The library's scaling is switched on only when the covering size differs from the stored
        // size.
        if (out != m_facts.size) {
            config.options.use_scaling = 1;
            config.options.scaled_width = out.width();
            config.options.scaled_height = out.height();
        }
        config.output.colorspace = alpha ? kArgbMode : MODE_RGB;
        // With external memory, the decoder writes into the image's own rows, using its stride and
        // byte count.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = image.bits();
        config.output.u.RGBA.stride = static_cast<int>(image.bytesPerLine());
        config.output.u.RGBA.size = static_cast<std::size_t>(image.sizeInBytes());

        // An incremental decoder given every byte in one update reports SUSPENDED, not an error,
        // for a file that ends early, and it can still say how many rows it finished.
        std::unique_ptr<WebPIDecoder, IdecDeleter> idec(api().WebPIDecode(nullptr, 0, &config));
        if (!idec)
            failDecode(kKind, m_source, "not enough memory");
        const VP8StatusCode status = api().WebPIUpdate(idec.get(), m_data, m_size);
        int lastRow = 0;
        int w = 0, h = 0, stride = 0;
        api().WebPIDecGetRGB(idec.get(), &lastRow, &w, &h, &stride);
        Decoded decoded;
        // A truncated file with some rows decoded is kept as damaged. For example, lastRow 300 of
        // 600 keeps rows 0 to 299, and rows 300 to 599 turn grey. Zero rows is a failure.
        if (status == VP8_STATUS_SUSPENDED && lastRow > 0) {
            decoded.damaged = true;
        } else if (status != VP8_STATUS_OK) {
            failDecode(kKind, m_source,
                       status == VP8_STATUS_SUSPENDED ? "the file ends before the picture"
                                                      : "the picture data is damaged");
        }
        // Rows the decoder never delivered stay grey, not uninitialised memory.
        for (int y = std::max(lastRow, 0); y < image.height(); ++y)
            std::memset(image.scanLine(y), 0x80, static_cast<std::size_t>(image.bytesPerLine()));
        // The decoder is freed before the image is handed on, because it was set to write into the
        // image's pixels.
        idec.reset();
        setColourSpace(image, m_facts.icc);
        // The reuse slot gets the result back, but it shares pixels with decoded.image. It only
        // passes the isDetached test again once that copy is dropped.
        if (request.reuse)
            *request.reuse = image;
        decoded.image = std::move(image);
        return decoded;
    }

private:
    // The decode's peak: the lossless decoder keeps every pixel of the full
    // picture, an animation two canvases; then the delivered pixels.
    std::size_t decodeBytes(QSize out) const
    {
        // Example: a 1000x800 lossless picture with alpha, delivered at 500x400, gives 4 × 800,000
        // + 800,000 + 200,000 × 4 = 4,800,000 bytes. An animation counts 8 × full instead, with no
        // alpha term.
        const std::size_t full = static_cast<std::size_t>(std::max(m_facts.size.width(), 0))
                                 * static_cast<std::size_t>(std::max(m_facts.size.height(), 0));
        const std::size_t delivered = static_cast<std::size_t>(std::max(out.width(), 0))
                                      * static_cast<std::size_t>(std::max(out.height(), 0));
        std::size_t work = m_lossless ? 4 * full : 0;
        if (m_animated)
            work = 8 * full;
        else if (m_facts.hasAlpha)
            work += full;
        return work + delivered * 4;
    }

    Decoded firstFrame(const DecodeRequest& request)
    {
        const ScreenShare share(request.forScreen, decodeBytes(m_facts.size));
        WebPAnimDecoderOptions options;
        if (!api().animDecoderOptionsInit(&options))
            failDecode(kKind, m_source, "the library cannot be used");
        options.color_mode = kArgbMode;
        options.use_threads = 0;
        const WebPData data{m_data, m_size};
        std::unique_ptr<WebPAnimDecoder, AnimDeleter> anim(api().animDecoderNew(&data, &options));
        if (!anim)
            failDecode(kKind, m_source, "the animation is damaged or ends early");
        WebPAnimInfo info;
        // The canvas must match the size found when opening, because the frame below is read with
        // that width, height and a stride of width × 4. A demuxer that failed when opening leaves
        // the header's size, and a mismatch fails here.
        if (!api().WebPAnimDecoderGetInfo(anim.get(), &info)
            || QSize(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height))
                   != m_facts.size)
            failDecode(kKind, m_source, "the animation is damaged");
        uint8_t* canvas = nullptr;
        int timestamp = 0;
        // The canvas belongs to the animation decoder and is only valid while it lives.
        if (!api().WebPAnimDecoderGetNext(anim.get(), &canvas, &timestamp) || !canvas)
            failDecode(kKind, m_source, "the first frame is damaged or ends early");
        const QImage frame(canvas, m_facts.size.width(), m_facts.size.height(),
                           static_cast<qsizetype>(m_facts.size.width()) * 4, QImage::Format_ARGB32);
        Decoded decoded;
        // A deep copy is made because the canvas is freed when anim is destroyed at return.
        decoded.image = frame.copy();
        if (decoded.image.isNull())
            failDecode(kKind, m_source, "not enough memory for the picture");
        setColourSpace(decoded.image, m_facts.icc);
        return decoded;
    }

    Source m_source;
    std::vector<unsigned char> m_holder;
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_animated = false;
    bool m_lossless = false;
    Facts m_facts;
};

} // namespace

// Opening reads the header, canvas size, ICC and EXIF at once; the pixels are decoded only in
// decode.
std::unique_ptr<Decoder> openWebpDecoder(const Source& source)
{
    return std::make_unique<WebpDecoder>(source);
}

} // namespace pictura::picture
