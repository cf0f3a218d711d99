// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatWriter.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <QBuffer>
#include <QColorSpace>

namespace pictura::sample {

namespace {

// Turns a failed libheif result into a std::runtime_error that names the step. The library's
// message can be null, so an empty text stands in for it.
void check(const heif_error& error, const char* what)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string(what) + ": " + (error.message ? error.message : ""));
}

// Serves as the heif_writer callback. libheif hands over the finished file, and userdata is the
// Bytes that encodeHeif passes to heif_context_write, so the data is appended to that vector. A
// status of heif_error_Ok tells libheif the write succeeded.
heif_error writeBytes(heif_context*, const void* data, std::size_t size, void* userdata)
{
    auto* out = static_cast<Bytes*>(userdata);
    const auto* p = static_cast<const unsigned char*>(data);
    out->insert(out->end(), p, p + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Gives the offset of the TIFF data inside an EXIF block. It is 6 when the block opens with the
// "Exif\0\0" header that ExifBuilder::save writes, and 0 otherwise, when the block is taken to be
// bare TIFF. For example, a 120-byte block with the header gives 6, so 114 bytes are stored. The
// HEIF item, the WebP EXIF chunk and the PNG eXIf chunk all receive the data from this offset on.
std::uint32_t tiffStart(const Bytes& exif)
{
    return exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0 ? 6u : 0u;
}

// Writes the value big-endian, as PNG wants its lengths, sizes and CRCs. For example, 13 becomes
// 00 00 00 0D.
void putBe32(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// Builds one PNG chunk: the body length, the 4-byte type, the body, then a CRC-32 over the type
// and body but not the length. `type` must have at least 4 characters. An empty body, as for IEND,
// gives a 12-byte chunk.
Bytes pngChunk(const char* type, const Bytes& body)
{
    Bytes chunk;
    putBe32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // crc32 starts over when given no buffer: an empty body adds nothing.
    if (!body.empty())
        crc = crc32(crc, body.data(), static_cast<uInt>(body.size()));
    putBe32(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

} // namespace

// Converts the picture to 8-bit interleaved RGB or RGBA, then copies it into a libheif image. It
// encodes that image as the primary item, optionally adds a thumbnail item and an EXIF item linked
// to it, and serialises the context into memory. Each libheif object is held by a unique_ptr, so a
// throwing check() releases everything already made.
Bytes encodeHeif(const QImage& source, const FormatOptions& options, bool avif)
{
    heif_init(nullptr);
    // Alpha is kept only when the caller asks for it and the source actually has an alpha channel.
    // Both conditions pick the Qt format and the libheif chroma, so the two always agree.
    const bool alpha = options.alpha && source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888
                                                      : QImage::Format_RGB888);
    std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(),
                                                              heif_context_free);
    heif_image* raw = nullptr;
    check(heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            &raw),
          "heif_image_create");
    std::unique_ptr<heif_image, void (*)(const heif_image*)> img(raw, heif_image_release);
    check(heif_image_add_plane(raw, heif_channel_interleaved, image.width(), image.height(), 8),
          "heif_image_add_plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    // libheif's stride and Qt's bytesPerLine can both be wider than the pixels, so the copy goes
    // row by row, moving only the pixel bytes. For example, a 5-pixel RGB row is 15 bytes, while
    // Qt pads it to 16.
    const int rowBytes = image.width() * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(plane + static_cast<std::ptrdiff_t>(y) * stride, image.constScanLine(y),
                    static_cast<std::size_t>(rowBytes));
    // The profile is attached as raw ICC bytes of type "prof".
    if (!options.icc.isEmpty())
        check(heif_image_set_raw_color_profile(raw, "prof", options.icc.constData(),
                                               static_cast<std::size_t>(options.icc.size())),
              "heif_image_set_raw_color_profile");

    heif_encoder* encoder = nullptr;
    // This throws when the libheif build has no encoder for the chosen compression, HEVC or AV1.
    check(heif_context_get_encoder_for_format(ctx.get(), avif ? heif_compression_AV1
                                                              : heif_compression_HEVC,
                                              &encoder),
          "no encoder");
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> enc(encoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, options.quality);
    // These encoder parameters favour encoding speed over size.
    if (avif)
        heif_encoder_set_parameter(encoder, "speed", "9");
    else
        heif_encoder_set_parameter(encoder, "preset", "ultrafast");

    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> encOptions(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    // EXIF orientation values 1 to 8 share their numbering with heif_orientation, so the cast
    // keeps the meaning. libheif records the turn in the container rather than turning the pixels.
    encOptions->image_orientation = static_cast<heif_orientation>(options.containerOrientation);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(ctx.get(), raw, encoder, encOptions.get(), &handle),
          "heif_context_encode_image");
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> h(
        handle, heif_image_handle_release);
    // The thumbnail comes from the same pixels and encoder. libheif may return no handle, which is
    // why `thumb` is checked before it is released.
    if (options.thumbnailSide > 0) {
        heif_image_handle* thumb = nullptr;
        check(heif_context_encode_thumbnail(ctx.get(), raw, handle, encoder, encOptions.get(),
                                            options.thumbnailSide, &thumb),
              "heif_context_encode_thumbnail");
        if (thumb)
            heif_image_handle_release(thumb);
    }
    // The EXIF item is tied to the primary image's handle, so it must be added after encoding.
    if (!options.exifBlock.empty()) {
        const std::uint32_t at = tiffStart(options.exifBlock);
        check(heif_context_add_exif_metadata(ctx.get(), handle, options.exifBlock.data() + at,
                                             static_cast<int>(options.exifBlock.size() - at)),
              "heif_context_add_exif_metadata");
    }
    Bytes out;
    // The 1 is the heif_writer struct version. `out` reaches writeBytes as its userdata.
    heif_writer writer{1, writeBytes};
    check(heif_context_write(ctx.get(), &writer, &out), "heif_context_write");
    return out;
}

// Encodes through libwebp's one-call API, passing Qt's padded line length as the stride. The
// output goes through libwebpmux only when EXIF or ICC data has to be added.
Bytes encodeWebp(const QImage& source, const FormatOptions& options)
{
    const bool alpha = options.alpha && source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888
                                                      : QImage::Format_RGB888);
    uint8_t* encoded = nullptr;
    std::size_t size = 0;
    const int stride = static_cast<int>(image.bytesPerLine());
    if (options.lossless)
        size = alpha ? WebPEncodeLosslessRGBA(image.constBits(), image.width(), image.height(), stride, &encoded)
                     : WebPEncodeLosslessRGB(image.constBits(), image.width(), image.height(), stride, &encoded);
    else
        size = alpha ? WebPEncodeRGBA(image.constBits(), image.width(), image.height(), stride,
                                      static_cast<float>(options.quality), &encoded)
                     : WebPEncodeRGB(image.constBits(), image.width(), image.height(), stride,
                                     static_cast<float>(options.quality), &encoded);
    // libwebp's one-call encoders report failure by returning a size of 0.
    if (size == 0)
        throw std::runtime_error("WebP encoding failed");
    // The result is copied into a vector so that libwebp's buffer is freed before any later step
    // can throw.
    Bytes plain(encoded, encoded + size);
    WebPFree(encoded);
    if (options.exifBlock.empty() && options.icc.isEmpty())
        return plain;

    const WebPData input{plain.data(), plain.size()};
    // A copy_data of 1 makes the mux keep its own copies of the chunks.
    std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxCreate(&input, 1), WebPMuxDelete);
    if (!mux)
        throw std::runtime_error("WebPMuxCreate failed");
    if (!options.exifBlock.empty()) {
        // As with HEIF, the EXIF chunk gets the TIFF data without the "Exif\0\0" header.
        const std::uint32_t at = tiffStart(options.exifBlock);
        const WebPData exif{options.exifBlock.data() + at, options.exifBlock.size() - at};
        if (WebPMuxSetChunk(mux.get(), "EXIF", &exif, 1) != WEBP_MUX_OK)
            throw std::runtime_error("EXIF chunk");
    }
    if (!options.icc.isEmpty()) {
        const WebPData icc{reinterpret_cast<const uint8_t*>(options.icc.constData()),
                           static_cast<std::size_t>(options.icc.size())};
        if (WebPMuxSetChunk(mux.get(), "ICCP", &icc, 1) != WEBP_MUX_OK)
            throw std::runtime_error("ICCP chunk");
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    // Assembling writes the extended file layout that holds the added chunks, into a buffer that
    // must be released with WebPDataClear.
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK)
        throw std::runtime_error("WebPMuxAssemble failed");
    Bytes out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return out;
}

// The canvas takes the first frame's size. Each frame is encoded losslessly and shown for 100 ms:
// frame i starts at 100·i milliseconds.
Bytes encodeAnimatedWebp(const std::vector<QImage>& frames)
{
    if (frames.empty())
        throw std::runtime_error("no frames");
    const QSize size = frames.front().size();
    WebPAnimEncoderOptions animOptions;
    WebPAnimEncoderOptionsInit(&animOptions);
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> enc(
        WebPAnimEncoderNew(size.width(), size.height(), &animOptions), WebPAnimEncoderDelete);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    for (const QImage& frame : frames) {
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Lossless WebP encoding works on ARGB pictures, and importing RGBA fills that form.
        picture.use_argb = 1;
        picture.width = size.width();
        picture.height = size.height();
        WebPPictureImportRGBA(&picture, rgba.constBits(), static_cast<int>(rgba.bytesPerLine()));
        const bool ok = WebPAnimEncoderAdd(enc.get(), &picture, timestamp, &config);
        // The picture is freed before the result is checked, so a throw does not leak it.
        WebPPictureFree(&picture);
        if (!ok)
            throw std::runtime_error("WebPAnimEncoderAdd failed");
        timestamp += 100;
    }
    // A null frame at the end time closes the animation and fixes the last frame's length. With 3
    // frames it comes at 300 ms, so the last frame runs from 200 to 300.
    WebPAnimEncoderAdd(enc.get(), nullptr, timestamp, nullptr);
    WebPData assembled;
    WebPDataInit(&assembled);
    if (!WebPAnimEncoderAssemble(enc.get(), &assembled))
        throw std::runtime_error("WebPAnimEncoderAssemble failed");
    Bytes out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    return out;
}

// Qt's PNG writer produces the file in memory. The EXIF data is then spliced in as an eXIf chunk
// directly after IHDR, so it sits ahead of IDAT.
Bytes encodePng(const QImage& source, const FormatOptions& options)
{
    QImage image = source;
    // When alpha is not wanted, it is dropped while the depth is kept: a 64-bit image becomes
    // RGBX64 and stays 16-bit, and anything else becomes 8-bit RGB888.
    if (!options.alpha && image.hasAlphaChannel())
        image = image.convertToFormat(image.depth() == 64 ? QImage::Format_RGBX64
                                                          : QImage::Format_RGB888);
    // The ICC profile reaches Qt's writer through the image's colour space.
    if (!options.icc.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(options.icc));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "png"))
        throw std::runtime_error("PNG writing failed");
    Bytes out(bytes.begin(), bytes.end());
    // PNG requires IHDR as the first chunk, so the fixed offset of 33 always lands right after it.
    if (!options.exifBlock.empty()) {
        const std::uint32_t at = tiffStart(options.exifBlock);
        const Bytes chunk = pngChunk("eXIf", Bytes(options.exifBlock.begin() + at,
                                                   options.exifBlock.end()));
        // After the signature (8) and IHDR (25).
        out.insert(out.begin() + 33, chunk.begin(), chunk.end());
    }
    return out;
}

// Writes the PNG by hand. The seven Adam7 sub-images are laid out in order, each row carrying a
// filter byte of 0. All of it is deflated into one IDAT chunk, between IHDR and IEND. When
// options.alpha is set, the output is RGBA even if the source has no alpha channel, in which case
// every pixel is opaque.
Bytes encodeInterlacedPng(const QImage& source, const FormatOptions& options)
{
    const bool alpha = options.alpha;
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int channels = alpha ? 4 : 3;
    // Adam7: each pass's first column and row, and its steps.
    struct Pass {
        int x0, y0, dx, dy;
    };
    // For example, a 3×3 image gets 1, 1, 2, 2 and 3 pixels from passes 1, 4, 5, 6 and 7. Passes 2
    // and 3 start beyond the image and are skipped, and the total is all 9 pixels.
    constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes raw;
    for (const Pass& p : kPasses) {
        if (p.x0 >= image.width() || p.y0 >= image.height())
            continue;  // an empty pass has no lines at all
        // Each reduced row starts with its own filter-type byte. Its pixels are every dx-th column
        // from x0, in the same R, G, B(, A) byte order that Qt's RGB888 and RGBA8888 rows already
        // use.
        for (int y = p.y0; y < image.height(); y += p.dy) {
            raw.push_back(0);  // filter: none
            const uchar* line = image.constScanLine(y);
            for (int x = p.x0; x < image.width(); x += p.dx)
                raw.insert(raw.end(), line + x * channels, line + (x + 1) * channels);
        }
    }
    // compressBound gives a buffer big enough for any input, and the buffer is then trimmed to the
    // real size. compress2 writes the zlib stream that IDAT holds, at level 6.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    packed.resize(packedSize);

    Bytes header;
    // The IHDR body is 13 bytes: the width, the height, the bit depth, the colour type, and the
    // compression, filter and interlace methods.
    putBe32(header, static_cast<std::uint32_t>(image.width()));
    putBe32(header, static_cast<std::uint32_t>(image.height()));
    header.push_back(8);                      // bits per sample
    header.push_back(alpha ? 6 : 2);          // colour type: RGBA or RGB
    header.insert(header.end(), {0, 0, 1});  // deflate, adaptive filters, Adam7
    // This is the fixed 8-byte PNG signature.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Bytes& chunk : {pngChunk("IHDR", header), pngChunk("IDAT", packed), pngChunk("IEND", {})})
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

} // namespace pictura::sample
