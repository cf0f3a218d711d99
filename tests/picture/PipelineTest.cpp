// SPDX-License-Identifier: GPL-3.0-or-later
// The pipeline's common steps for every format: sources, colour profiles,
// alpha over the entry's background.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>

#include "Common.h"
#include "JpegWriter.h"
#include "PictureSamples.h"
#include "Pipeline.h"
#include "PipelineCalls.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::test;
using pictura::sample::Bytes;

namespace {

// A 32-bit Windows bitmap with an alpha mask (BITMAPV4HEADER, bit fields),
// bottom-up rows of B, G, R, A.
Bytes alphaBitmap(const QImage& picture)
{
    // The bytes are built little-endian. A 14-byte file header comes first, then the 108-byte info
    // header, then the pixels, so the offsets below depend on exactly this order of pushes.
    Bytes b;
    // u16 writes the low byte first, so 0x0102 becomes 0x02, 0x01. u32 is two u16 calls, low half
    // first.
    auto u16 = [&](unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // Pixel data starts after both headers, at 14 + 108 = 122 bytes.
    const std::uint32_t bits = 14 + 108;
    // Four bytes per pixel means each row is a multiple of four bytes, so no row padding is
    // needed. For example, 20×10 gives 800 bytes.
    const std::uint32_t pixels = static_cast<std::uint32_t>(picture.width() * picture.height() * 4);
    b.push_back('B');
    b.push_back('M');
    // The whole file's size, for example 122 + 800 = 922 for 20×10.
    u32(bits + pixels);
    u32(0);
    // The offset of the pixel data from the start of the file.
    u32(bits);
    // The info header's own size, 108, marks it as a V4 header with masks and a colour space.
    u32(108);
    u32(static_cast<std::uint32_t>(picture.width()));
    // A positive height means rows are stored bottom-up, which the loop below honours.
    u32(static_cast<std::uint32_t>(picture.height()));
    u16(1);
    // One plane, 32 bits per pixel.
    u16(32);
    u32(3);  // BI_BITFIELDS
    u32(pixels);
    // 2835 pixels per metre, horizontally and vertically.
    u32(2835);
    u32(2835);
    // No palette: zero colours used and zero important.
    u32(0);
    u32(0);
    // The masks are given in red, green, blue, alpha order. A little-endian 32-bit read of bytes
    // B, G, R, A puts blue in the lowest byte and alpha in the highest, matching these masks.
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        u32(mask);
    u32(0x73524742);  // "sRGB"
    // These 48 zero bytes fill the endpoints and the three gamma fields, bringing the header to
    // its 108 bytes: 40 basic, 16 masks, 4 type, 48 here.
    for (int i = 0; i < 12; ++i)
        u32(0);
    // The last row is written first, because positive-height bitmaps are bottom-up.
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            for (int v : {qBlue(p), qGreen(p), qRed(p), qAlpha(p)})
                b.push_back(static_cast<unsigned char>(v));
        }
    return b;
}

// A JPEG with an ICC profile in an APP2 segment right after its start.
Bytes withProfile(const Bytes& jpeg, const QByteArray& icc)
{
    // Only the two start-of-image bytes are kept, so the new APP2 segment comes right after them.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    // The segment length counts its own two length bytes, the 12-byte tag with its NUL, the two
    // chunk bytes and the profile. It must fit in two bytes, so the profile has to stay under
    // 65520 bytes.
    const std::size_t length = 2 + 14 + static_cast<std::size_t>(icc.size());
    const unsigned char header[] = {0xFF, 0xE2, static_cast<unsigned char>(length >> 8),
                                    static_cast<unsigned char>(length & 0xFF)};
    out.insert(out.end(), header, header + 4);
    const char tag[] = "ICC_PROFILE";
    // Twelve bytes, so the terminating NUL of the tag is written too.
    out.insert(out.end(), tag, tag + 12);
    // This is chunk 1 of 1 chunks: the whole profile is in one segment.
    out.push_back(1);
    out.push_back(1);
    out.insert(out.end(), icc.begin(), icc.end());
    // Everything after the start-of-image marker follows unchanged.
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(Source, FileMemoryAndPiecesReadTheSameBytes)
{
    TempDir dir;
    const Bytes bytes = jpegOf(pattern(40, 30));
    writeFile(dir / "p.jpg", str(bytes));
    auto all = std::make_shared<const std::vector<unsigned char>>(bytes);
    // The pieces source holds only the first 100 bytes in memory. The read of 50 at offset 90
    // therefore crosses into the callback.
    auto head = std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.begin() + 100);
    const Source sources[] = {
        Source::file(dir / "p.jpg"),
        Source::memory(all, "p.jpg"),
        Source::pieces(head, bytes.size(),
                       [all](std::size_t offset, unsigned char* buffer, std::size_t count) {
                           // The callback clamps to the bytes left and returns 0 at or past the
                           // end.
                           const std::size_t n = offset < all->size() ? std::min(count, all->size() - offset) : 0;
                           std::memcpy(buffer, all->data() + offset, n);
                           return n;
                       },
                       "p.jpg"),
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name());
        EXPECT_EQ(source.size(), bytes.size());
        // Ten spare bytes let a read ask for more than remains without writing outside the buffer.
        std::vector<unsigned char> read(bytes.size() + 10);
        EXPECT_EQ(source.read(0, read.data(), 60), 60u);
        EXPECT_EQ(source.read(90, read.data() + 90, 50), 50u);
        // At size − 5, asking for 10 yields only the 5 bytes that exist. At size itself, it yields
        // 0.
        EXPECT_EQ(source.read(bytes.size() - 5, read.data(), 10), 5u);
        EXPECT_EQ(source.read(bytes.size(), read.data(), 10), 0u);
        const picture::Facts facts = ReadPictureFacts(source);
        EXPECT_EQ(facts.format, picture::Format::Jpeg);
        EXPECT_EQ(facts.size, QSize(40, 30));
    }
    EXPECT_EQ(Source::file(dir / "p.jpg").path(), dir / "p.jpg");
    // The memory source hands out the shared vector's own data pointer.
    EXPECT_EQ(Source::memory(all, "m").data(), all->data());
    // A missing file is refused when the source is made, not when it is first read.
    EXPECT_THROW(Source::file(dir / "missing.jpg"), PictureError);
}

TEST(Pipeline, AProfileOtherThanSrgbIsConvertedToSrgb)
{
    const QColor colour(40, 160, 90);
    const Bytes plain = jpegOf(solid(32, 16, colour));
    const QByteArray linear = QColorSpace(QColorSpace::SRgbLinear).iccProfile();
    ASSERT_FALSE(linear.isEmpty());
    const Bytes tagged = withProfile(plain, linear);

    // The decoder reports the APP2 profile as stored and tags its image with it, leaving the
    // pixels unconverted.
    const auto decoder = picture::openDecoder(memorySource(tagged.data(), tagged.size(), "linear.jpg"));
    EXPECT_EQ(decoder->facts().icc, linear);
    EXPECT_EQ(decoder->decode({}).image.colorSpace(), QColorSpace(QColorSpace::SRgbLinear));

    QImage asStored, converted;
    loadPicture(plain.data(), plain.size(), "plain.jpg", asStored);
    loadPicture(tagged.data(), tagged.size(), "linear.jpg", converted);
    ASSERT_EQ(converted.size(), QSize(32, 16));
    EXPECT_EQ(converted.format(), kPictureFormat);
    // The expected colour comes from the untagged pixels treated as linear and converted to sRGB
    // by Qt.
    QImage expected = asStored.convertToFormat(QImage::Format_RGB32);
    expected.setColorSpace(QColorSpace(QColorSpace::SRgbLinear));
    expected.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QColor want = expected.pixelColor(8, 8);
    const QColor got = converted.pixelColor(8, 8);
    // A difference of 2 allows for rounding between the pipeline's conversion and Qt's.
    EXPECT_NEAR(got.red(), want.red(), 2);
    EXPECT_NEAR(got.green(), want.green(), 2);
    EXPECT_NEAR(got.blue(), want.blue(), 2);
    // The green channel must move by more than 5, so an unconverted picture cannot pass by
    // matching the plain one.
    EXPECT_GT(std::abs(got.green() - asStored.pixelColor(8, 8).green()), 5);
}

TEST(Pipeline, AlphaIsComposedOverTheEntrysBackground)
{
    // The left half is opaque red and the right half fully transparent.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixelColor(x, y, QColor(255, 0, 0));
    const Bytes bytes = alphaBitmap(picture);
    const Source source = memorySource(bytes.data(), bytes.size(), "alpha.bmp");
    // The bitmap's alpha mask has to be read as alpha, otherwise the transparent half would not
    // test anything.
    ASSERT_TRUE(picture::openDecoder(source)->facts().hasAlpha);

    // Two backgrounds are used, so a result that ignores the entry's background cannot pass both
    // times.
    const QColor backgrounds[] = {Qt::black, QColor(0, 0, 255)};
    for (const QColor& background : backgrounds) {
        SCOPED_TRACE(background.name().toStdString());
        const CoveringDecode decoded = DecodePicture(source, {.background = background});
        ASSERT_EQ(decoded.bitmap.format(), kPictureFormat);
        EXPECT_EQ(decoded.bitmap.pixelColor(2, 2), QColor(255, 0, 0));
        // At (15, 5) the pixel lies in the transparent half, which must come out as the
        // background.
        EXPECT_EQ(decoded.bitmap.pixelColor(15, 5), background);

        // The cell thumbnail and the screen frame each take the background as an argument and must
        // compose with it in the same way.
        const CellThumbnail cell = MakeCellThumbnail(source, QSize(20, 20), background);
        EXPECT_EQ(cell.image.pixelColor(15, 5), background);
        QImage frame, reuse;
        QSize full;
        ScreenFrameDecoder(source)(QSize(40, 20), ShowOriginalSize, background, reuse, frame, full);
        EXPECT_EQ(frame.pixelColor(15, 5), background);
    }
}

TEST(Pipeline, BytesNoDecoderKnowsAreRefusedNamingTheSource)
{
    // The name alone is checked in the error: the test needs the refusal to say which source
    // failed.
    const std::string text = "GIF89a, no decoder for it";
    const Bytes bytes(text.begin(), text.end());
    try {
        picture::openDecoder(memorySource(bytes.data(), bytes.size(), "anim.gif"));
        ADD_FAILURE() << "opened";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("anim.gif"), std::string::npos) << e.what();
    }
}

} // namespace
