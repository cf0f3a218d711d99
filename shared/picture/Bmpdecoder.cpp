// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows bitmap decoder: Qt's reader.
#include <limits>
#include <optional>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "Common.h"
#include "Decoder.h"
#include "Jpeglib.h"

namespace pictura::picture {

namespace {

// A bitmap decoded by Qt takes up to 4 bytes a pixel, and 3 more when it is
// turned into the format the decoder delivers.
constexpr std::size_t kBitmapBytesPerPixel = 7;

// Decodes Format::Bmp through a QImageReader fixed to "bmp" over a device the constructor opens;
// facts() reads the header once and caches it, and decode() reads the pixels at full size.
class BmpDecoder : public Decoder {
public:
    // open() runs here, so the reader has its device before facts() or decode() can be called.
    explicit BmpDecoder(Source source) : m_source(std::move(source)) { open(); }

    Facts facts() override
    {
        if (m_facts)
            return *m_facts;
        Facts facts;
        facts.format = Format::Bmp;
        facts.size = m_reader.size();
        // An invalid size means the header could not be read; fail() throws with the reader's own
        // error text.
        if (!facts.size.isValid())
            fail();
        // hasAlpha comes from the pixel format the reader reports for the file, without reading
        // pixels.
        facts.hasAlpha = QImage::toPixelFormat(m_reader.imageFormat()).alphaUsage()
                         == QPixelFormat::UsesAlpha;
        m_facts = facts;
        return facts;
    }

    QImage storedThumbnail() override { return {}; }

    Decoded decode(const DecodeRequest& request) override
    {
        // facts() has already thrown for an invalid size, so the size used below is always a valid
        // one.
        const QSize declared = facts().size;
        std::optional<jpeg::ScreenDecodeShare> share;
        if (request.forScreen) {
            // Run-length coding lets a small file declare a huge picture.
            const std::size_t need = declared.isValid() ? static_cast<std::size_t>(declared.width())
                                                              * static_cast<std::size_t>(declared.height())
                                                              * kBitmapBytesPerPixel
                                                        : 0;
            // The check uses only the declared size, before Qt allocates anything: a 10000 x 10000
            // bitmap needs 10000 * 10000 * 7 = 700,000,000 bytes and is refused with its size when
            // that passes the screen-decode limit.
            if (need > jpeg::kMaxScreenDecodeBytes)
                throw PictureError("Cannot read the bitmap picture \"" + m_source.name()
                                   + "\": the picture is too large to be shown ("
                                   + std::to_string(declared.width()) + " x "
                                   + std::to_string(declared.height()) + " pixels)");
            // share holds need bytes of the screen-decode budget for as long as it lives, which is
            // the rest of this call.
            share.emplace(need);
        }
        QImage image;
        if (!m_reader.read(&image) || image.isNull())
            fail();
        Decoded out;
        // Conversion gives ARGB32 for a picture with alpha and kPictureFormat otherwise, the two
        // formats Decoded promises; the copy it makes is why kBitmapBytesPerPixel counts 3 more
        // bytes a pixel.
        out.image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : kPictureFormat);
        // convertToFormat returns a null image when it cannot allocate the copy.
        if (out.image.isNull())
            throw PictureError("Cannot read the bitmap picture \"" + m_source.name() + "\": not enough memory");
        return out;
    }

private:
    void open()
    {
        if (!m_source.path().empty()) {
            m_device = std::make_unique<QFile>(QFile::decodeName(QByteArray::fromStdString(m_source.path().native())));
        } else {
            if (m_source.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
                throw PictureError("Cannot read the bitmap picture \"" + m_source.name() + "\": too large");
            if (m_source.data()) {
                // fromRawData does not copy; m_bytes points into the source's bytes, which stay
                // alive because m_source shares them.
                m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(m_source.data()),
                                                  static_cast<qsizetype>(m_source.size()));
            } else {
                // Other sources are read whole; the second resize trims m_bytes to the count
                // actually read, so a short read leaves a shorter buffer, not trailing zeros.
                m_bytes.resize(static_cast<qsizetype>(m_source.size()));
                m_bytes.resize(static_cast<qsizetype>(
                    m_source.read(0, reinterpret_cast<unsigned char*>(m_bytes.data()), m_source.size())));
            }
            m_device = std::make_unique<QBuffer>(&m_bytes);
        }
        m_device->open(QIODevice::ReadOnly);
        m_reader.setDevice(m_device.get());
        // With detection off, only Qt's bmp reader is ever used on these bytes.
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setFormat("bmp");
    }

    // Being noreturn lets facts() and decode() carry on after the call as if the read had
    // succeeded.
    [[noreturn]] void fail()
    {
        throw PictureError("Cannot read the bitmap picture \"" + m_source.name() + "\": "
                           + m_reader.errorString().toStdString());
    }

    // Members are destroyed in reverse order: the reader goes before its device, the QBuffer
    // before m_bytes, and m_bytes before the source whose bytes it may point into.
    Source m_source;
    QByteArray m_bytes;
    std::unique_ptr<QIODevice> m_device;
    QImageReader m_reader;
    std::optional<Facts> m_facts;
};

} // namespace

std::unique_ptr<Decoder> openBmpDecoder(const Source& source)
{
    return std::make_unique<BmpDecoder>(source);
}

} // namespace pictura::picture
