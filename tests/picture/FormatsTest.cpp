// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIF/AVIF, WebP and PNG decoders through the decoder interface, on
// pictures made here by the formats' own encoders: known by content, their
// facts (size, turn, EXIF, profile, alpha, stored thumbnail), their pixels,
// and damaged and hostile files.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <QTransform>

#include "Common.h"
#include "Decoder.h"
#include "Exif.h"
#include "FormatWriter.h"
#include "JpegWriter.h"
#include "PictureSamples.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::picture;
using pictura::sample::Bytes;
using pictura::test::meanDifference;
using pictura::test::pattern;
using pictura::sample::FormatOptions;

namespace {

// Tests the decoder interface directly: openDecoder takes a Source, facts() describes the picture
// from its headers, storedThumbnail() gives any embedded thumbnail, and decode() returns the
// pixels with a damaged flag. Pictures are made here by the formats' encoders through encode(),
// with FormatOptions adding EXIF, a turn, an ICC profile, alpha or a thumbnail, and most are
// passed from memory through memorySource. Parameterised tests repeat over kFormats with a loss
// tolerance for each format. The plain tests cover matters of one format, and the last group edits
// encoded bytes in place so headers claim huge sizes or grids, which openDecoder must refuse.
enum class Kind { Heic, Avif, WebpLossy, WebpLossless, Png };

struct FormatCase {
    const char* name;
    Kind kind;
    Format format;
    int tolerance;  // the encoder's loss on the pattern
};

// A tolerance of 0 still allows a worst difference of 4 and a mean of 1 in the plain-picture test.
// The lossy codecs' 24 allows a worst of 48 and a mean of 7.
const FormatCase kFormats[] = {
    {"heic", Kind::Heic, Format::Heif, 24},
    {"avif", Kind::Avif, Format::Avif, 24},
    {"webp_lossy", Kind::WebpLossy, Format::Webp, 24},
    {"webp_lossless", Kind::WebpLossless, Format::Webp, 0},
    {"png", Kind::Png, Format::Png, 0},
};

// options is taken by value, so the lossless case can set its flag without changing the caller's
// options.
Bytes encode(Kind kind, const QImage& image, FormatOptions options = {})
{
    switch (kind) {
    case Kind::Heic: return sample::encodeHeif(image, options, false);
    case Kind::Avif: return sample::encodeHeif(image, options, true);
    case Kind::WebpLossy: return sample::encodeWebp(image, options);
    case Kind::WebpLossless: options.lossless = true; return sample::encodeWebp(image, options);
    case Kind::Png: return sample::encodePng(image, options);
    }
    return {};
}

// Puts the bytes in a shared read-only vector that the Source keeps. The name given here is what
// errors will quote.
Source memorySource(Bytes bytes, std::string name = "picture")
{
    return Source::memory(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)),
                          std::move(name));
}

// Returns the largest per-channel RGB difference over all pixels, ignoring alpha. Images of
// different sizes give 1000, far above any tolerance, so a size mismatch always fails the bound.
int maxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1000;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Builds an EXIF block with a fixed Make entry and the given orientation (tag 0x0112). The
// thumbnail is added only when it is not empty.
Bytes exifWith(int orientation, const Bytes& thumbnail = {})
{
    sample::ExifBuilder exif;
    exif.ascii(0, 0x010f, "Phonemaker");
    exif.shorts(0, 0x0112, {static_cast<std::uint16_t>(orientation)});
    if (!thumbnail.empty())
        exif.thumbnail(thumbnail);
    return exif.save();
}

// Parses a block with ReadExifBlock and returns the first Make value, or an empty string if there
// is none. Tests use it to check that a decoder passed the EXIF block through.
std::string exifMake(const QByteArray& exif)
{
    ExifInfo info;
    ReadExifBlock(reinterpret_cast<const unsigned char*>(exif.constData()),
                  static_cast<std::size_t>(exif.size()), info);
    for (const ExifRow& row : info.rows)
        if (row.tag == 0x010f)
            return row.value;
    return {};
}

// A parameterised fixture with no state of its own; each test reads its FormatCase through
// GetParam().
class Formats : public ::testing::TestWithParam<FormatCase> {};

std::string caseName(const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; }

} // namespace

// Heads with zero bytes inside are built with explicit lengths or by joining strings. The ISO
// heads share one box prefix and differ only in their brand text: HEIF brands give Heif, an avif
// major or compatible brand gives Avif, and a video brand gives Unknown. A RIFF head that is not
// WEBP, a GIF head and empty input are also Unknown.
TEST(Sniff, KnowsFormatsByTheirFirstBytes)
{
    struct Head {
        std::string bytes;
        Format format;
    };
    const std::string box = std::string("\0\0\0\x1c", 4) + "ftyp";
    const Head heads[] = {
        {"\xFF\xD8\xFF\xE0", Format::Jpeg},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", Format::Png},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), Format::Webp},
        {box + "heic" + std::string(4, '\0') + "mif1heic", Format::Heif},
        {box + "mif1" + std::string(4, '\0') + "mif1heix", Format::Heif},
        {box + "mif1" + std::string(4, '\0') + "mif1avif", Format::Avif},
        {box + "avif" + std::string(4, '\0') + "mif1miaf", Format::Avif},
        {box + "mp42" + std::string(4, '\0') + "isommp41", Format::Unknown},
        {"BM\x36\0\0\0", Format::Bmp},
        {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), Format::Unknown},
        {"GIF89a", Format::Unknown},
        {"", Format::Unknown},
    };
    for (const Head& head : heads)
        EXPECT_EQ(sniffFormat(reinterpret_cast<const unsigned char*>(head.bytes.data()),
                              head.bytes.size()),
                  head.format)
            << head.bytes;
}

// The file is named holiday.jpg whatever its format, so facts().format must come from the content.
// A plain encode carries no EXIF, turn, alpha or thumbnail, so the facts must show exactly that,
// and decode({}) must give an undamaged RGB888 image close to the pattern.
TEST_P(Formats, PlainPictureDecodesByContentWhateverItsName)
{
    const FormatCase& c = GetParam();
    const QImage picture = pattern(64, 48);
    test::TempDir dir;
    const auto path = dir / "holiday.jpg";
    const Bytes bytes = encode(c.kind, picture);
    test::writeFile(path, std::string(bytes.begin(), bytes.end()));

    const auto decoder = openDecoder(Source::file(path));
    const Facts facts = decoder->facts();
    EXPECT_EQ(facts.format, c.format);
    EXPECT_EQ(facts.size, QSize(64, 48));
    EXPECT_EQ(facts.orientation, 1);
    EXPECT_FALSE(facts.hasAlpha);
    EXPECT_TRUE(facts.exif.isEmpty());
    EXPECT_TRUE(decoder->storedThumbnail().isNull());
    const Decoded decoded = decoder->decode({});
    EXPECT_FALSE(decoded.damaged);
    EXPECT_EQ(decoded.image.format(), QImage::Format_RGB888);
    // With tolerance 24 the worst channel may be off by 48; the lossless formats still get 4,
    // because max(0, 2) * 2 is 4. The mean bound below is 24 / 4 + 1 = 7 for lossy and 1 for
    // lossless.
    EXPECT_LE(maxDifference(decoded.image, picture), std::max(c.tolerance, 2) * 2);
    EXPECT_LE(meanDifference(decoded.image, picture), c.tolerance / 4.0 + 1);
}

// Every format gets the same EXIF orientation 6; the HEIF kinds also set the container's turn.
TEST_P(Formats, TurnIsTheContainersForHeifAndTheExifOrientationElse)
{
    const FormatCase& c = GetParam();
    const QImage stored = pattern(64, 48);
    const bool heif = c.kind == Kind::Heic || c.kind == Kind::Avif;
    FormatOptions options;
    options.exifBlock = exifWith(6);
    if (heif)
        options.containerOrientation = 6;
    const auto decoder = openDecoder(memorySource(encode(c.kind, stored, options)));
    const Facts facts = decoder->facts();
    const Decoded decoded = decoder->decode({});
    if (heif) {
        // Turned by the container; the EXIF orientation is not applied again.
        EXPECT_EQ(facts.orientation, 1);
        // The decoder has already applied the container's turn, so the reported size is the turned
        // 48 x 64.
        EXPECT_EQ(facts.size, QSize(48, 64));
        EXPECT_LE(meanDifference(decoded.image, stored.transformed(QTransform().rotate(90))),
                  c.tolerance / 4.0 + 1);
    } else {
        // The other formats leave the pixels as stored and report orientation 6 for the caller to
        // apply.
        EXPECT_EQ(facts.orientation, 6);
        EXPECT_EQ(facts.size, QSize(64, 48));
        EXPECT_LE(meanDifference(decoded.image, stored), c.tolerance / 4.0 + 1);
    }
    // Either way, the EXIF block reaches facts.exif with its Make entry intact.
    EXPECT_EQ(exifMake(facts.exif), "Phonemaker");
}

// HEIF files get a thumbnail item with a 40-pixel side; the other formats get a 40 x 30 JPEG
// inside their EXIF block. storedThumbnail must return it at 40 x 30 while facts().size stays the
// main picture's 160 x 120.
TEST_P(Formats, StoredThumbnailIsHeifsItemOrTheExifThumbnail)
{
    const FormatCase& c = GetParam();
    const QImage picture = pattern(160, 120);
    FormatOptions options;
    if (c.kind == Kind::Heic || c.kind == Kind::Avif)
        options.thumbnailSide = 40;
    else
        options.exifBlock = exifWith(1, sample::encodeJpeg(pattern(40, 30)));
    const auto decoder = openDecoder(memorySource(encode(c.kind, picture, options)));
    const QImage thumbnail = decoder->storedThumbnail();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(40, 30));
    EXPECT_LE(meanDifference(thumbnail, pattern(40, 30)), 8);
    EXPECT_EQ(decoder->facts().size, QSize(160, 120));
}

TEST_P(Formats, DisplayP3ProfileGivesTheSrgbColour)
{
    // A P3 colour inside sRGB's gamut, so that clipping hides nothing:
    // P3 (204, 77, 77) is sRGB (221, 64, 71).
    const FormatCase& c = GetParam();
    QImage patch(32, 32, QImage::Format_RGB888);
    patch.fill(QColor(204, 77, 77));
    FormatOptions options;
    options.quality = 98;
    options.icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const auto decoder = openDecoder(memorySource(encode(c.kind, patch, options)));
    EXPECT_FALSE(decoder->facts().icc.isEmpty());
    QImage image = decoder->decode({}).image;
    // The profile reaches the caller as the image's colour space; converting to sRGB here is what
    // must produce the expected values.
    ASSERT_TRUE(image.colorSpace().isValid());
    image.convertToColorSpace(QColorSpace::SRgb);
    const QColor centre = image.pixelColor(16, 16);
    EXPECT_NEAR(centre.red(), 221, 5);
    EXPECT_NEAR(centre.green(), 64, 5);
    EXPECT_NEAR(centre.blue(), 71, 5);
}

// The left half keeps the same colour at zero alpha. Decoding must return ARGB32 with alpha at
// most 8 on the left and at least 247 on the right, and blue near 220 on the right.
TEST_P(Formats, AlphaIsDeliveredUnpremultiplied)
{
    const FormatCase& c = GetParam();
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(40, 160, 220, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgba(40, 160, 220, 0));
    FormatOptions options;
    options.alpha = true;
    options.quality = 98;
    const auto decoder = openDecoder(memorySource(encode(c.kind, picture, options)));
    EXPECT_TRUE(decoder->facts().hasAlpha);
    const QImage image = decoder->decode({}).image;
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_LE(qAlpha(image.pixel(4, 16)), 8);
    EXPECT_GE(qAlpha(image.pixel(28, 16)), 247);
    EXPECT_NEAR(qBlue(image.pixel(28, 16)), 220, 8);
}

TEST_P(Formats, TruncatedFileNamesTheFileAndNeverCrashes)
{
    const FormatCase& c = GetParam();
    const Bytes whole = encode(c.kind, pattern(96, 64));
    // Lengths run from three quarters down to 12 bytes. Each cut must either open and decode with
    // damaged set at the full 96 x 64, or throw a PictureError that names the memory source; any
    // other exception fails the test.
    for (const std::size_t keep : {whole.size() * 3 / 4, whole.size() / 2, std::size_t(40),
                                   std::size_t(12)}) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        try {
            const auto decoder = openDecoder(memorySource(cut, "cut-short.pic"));
            const Decoded decoded = decoder->decode({});
            // What decodes of a file that ends early is as far as it goes.
            EXPECT_TRUE(decoded.damaged) << keep;
            EXPECT_EQ(decoded.image.size(), QSize(96, 64));
        } catch (const PictureError& error) {
            EXPECT_NE(std::string(error.what()).find("cut-short.pic"), std::string::npos)
                << error.what();
        }
    }
}

// Instantiates every Formats test once per kFormats entry.
INSTANTIATE_TEST_SUITE_P(Decoders, Formats, ::testing::ValuesIn(kFormats), caseName);

// Asked to cover 50 x 20, a 200 x 100 WebP comes back 50 x 25. The scale is the larger of 50/200
// and 20/100, which is 0.25, so both sides reach the request. This holds for lossy and lossless
// alike.
TEST(Formats, WebpDecodesReducedToCoverTheAskedSize)
{
    for (const bool lossless : {false, true}) {
        FormatOptions options;
        options.lossless = lossless;
        const auto decoder = openDecoder(memorySource(sample::encodeWebp(pattern(200, 100), options)));
        DecodeRequest request;
        request.cover = QSize(50, 20);
        const QImage image = decoder->decode(request).image;
        EXPECT_EQ(image.size(), QSize(50, 25));
        EXPECT_LE(meanDifference(image, pattern(200, 100).scaled(50, 25, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation)),
                  8);
    }
}

// Two frames, red then blue. facts() gives the 24 x 16 canvas, and decode must return the first
// frame, so the centre's RGB is pure red.
TEST(Formats, AnimatedWebpShowsItsFirstFrame)
{
    QImage red(24, 16, QImage::Format_RGB888);
    red.fill(Qt::red);
    QImage blue(24, 16, QImage::Format_RGB888);
    blue.fill(Qt::blue);
    const auto decoder = openDecoder(memorySource(sample::encodeAnimatedWebp({red, blue})));
    EXPECT_EQ(decoder->facts().size, QSize(24, 16));
    const QImage image = decoder->decode({}).image;
    ASSERT_EQ(image.size(), QSize(24, 16));
    EXPECT_EQ(image.pixel(12, 8) & 0xffffff, 0xff0000u);
}

// PNGs with 16-bit colour, 16-bit colour with alpha, 8- and 16-bit grey and a palette must all
// decode to RGB888, or to ARGB32 when alpha is present. hasAlpha must match each variant.
TEST(Formats, PngOfEveryDepthAndKindComesDownTo8Bits)
{
    const QImage base = pattern(40, 30);
    struct Variant {
        const char* name;
        QImage image;
        bool alpha;
    };
    QImage alpha16 = base.convertToFormat(QImage::Format_RGBA64);
    // One transparent pixel gives the 16-bit RGBA variant real alpha to report.
    alpha16.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    const Variant variants[] = {
        {"rgb16", base.convertToFormat(QImage::Format_RGBX64), false},
        {"rgba16", alpha16, true},
        {"grey8", base.convertToFormat(QImage::Format_Grayscale8), false},
        {"grey16", base.convertToFormat(QImage::Format_Grayscale16), false},
        {"palette", base.convertToFormat(QImage::Format_Indexed8), false},
    };
    for (const Variant& v : variants) {
        FormatOptions options;
        options.alpha = v.alpha;
        const auto decoder = openDecoder(memorySource(sample::encodePng(v.image, options)));
        EXPECT_EQ(decoder->facts().hasAlpha, v.alpha) << v.name;
        const QImage image = decoder->decode({}).image;
        EXPECT_EQ(image.format(), v.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888) << v.name;
        EXPECT_LE(meanDifference(image, v.image.convertToFormat(QImage::Format_RGB888)), 2) << v.name;
    }
}

TEST(Formats, InterlacedPngShowsWhole)
{
    // 13 x 11: every pass of the seven has lines, some of them short.
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        QImage base = pattern(13, 11);
        if (alpha) {
            base = base.convertToFormat(QImage::Format_ARGB32);
            base.setPixelColor(3, 2, QColor(0, 0, 0, 0));
        }
        FormatOptions options;
        options.alpha = alpha;
        const auto decoder = openDecoder(memorySource(sample::encodeInterlacedPng(base, options)));
        ASSERT_EQ(decoder->facts().format, Format::Png);
        EXPECT_EQ(decoder->facts().size, QSize(13, 11));
        const QImage image = decoder->decode({}).image;
        ASSERT_EQ(image.size(), QSize(13, 11));
        // Every pixel is compared through rgba(), so alpha must also come back exact from all
        // seven interlace passes.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(image.pixelColor(x, y).rgba(), base.pixelColor(x, y).rgba()) << x << "," << y;
    }
}

namespace {

// Writes a big-endian 32-bit value.
void put32(Bytes& bytes, std::size_t at, std::uint32_t v)
{
    bytes[at] = static_cast<unsigned char>(v >> 24);
    bytes[at + 1] = static_cast<unsigned char>(v >> 16);
    bytes[at + 2] = static_cast<unsigned char>(v >> 8);
    bytes[at + 3] = static_cast<unsigned char>(v);
}

// A plain search for the first match of text at or after from. It returns npos when there is none,
// including when from is past the end.
std::size_t find(const Bytes& bytes, const char* text, std::size_t from = 0)
{
    const std::size_t n = std::strlen(text);
    for (std::size_t i = from; i + n <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, text, n) == 0)
            return i;
    return std::string::npos;
}

// A small file that claims a large picture.
Bytes claimingSize(Kind kind, std::uint32_t w, std::uint32_t h)
{
    // Starts from a real 16 x 16 file, so everything except the size fields stays valid. Lossless
    // WebP is chosen for the VP8L layout edited below.
    Bytes bytes = encode(kind, pattern(16, 16), [&] {
        FormatOptions o;
        o.lossless = kind == Kind::WebpLossless;
        return o;
    }());
    // The IHDR width and height follow the 8-byte signature and the chunk's length and type, at
    // offsets 16 and 20, big-endian.
    if (kind == Kind::Png) {
        put32(bytes, 16, w);
        put32(bytes, 20, h);
    } else if (kind == Kind::Heic || kind == Kind::Avif) {
        // Every item's: a picture made of a grid of tiles has its own.
        for (std::size_t at = find(bytes, "ispe"); at != std::string::npos;
             at = find(bytes, "ispe", at + 4)) {
            // After the 4-byte type and the version and flags, an ispe box holds its width at +8
            // and its height at +12.
            put32(bytes, at + 8, w);
            put32(bytes, at + 12, h);
        }
    } else if (kind == Kind::WebpLossless) {
        // VP8L: the signature byte, then 14 bits each of width - 1 and
        // height - 1, the alpha bit, 3 version bits.
        const std::size_t at = find(bytes, "VP8L") + 8;
        // Width - 1 fills bits 0 to 13 and height - 1 fills bits 14 to 27; for 11000 x 11000 both
        // fields hold 10999.
        const std::uint32_t bits = ((w - 1) & 0x3fff) | (((h - 1) & 0x3fff) << 14);
        // The four bytes after the signature are written little-endian. The top byte keeps the
        // original upper four bits, read from bytes[at + 4] before it is overwritten.
        for (int i = 0; i < 4; ++i)
            bytes[at + 1 + i] = static_cast<unsigned char>(
                (bits >> (8 * i)) | (i == 3 ? bytes[at + 4] & 0xf0 : 0));
    }
    return bytes;
}

} // namespace

// Every file is under 1 MiB yet claims a huge picture. openDecoder itself must throw, with 'too
// large' or 'far too short' in the message.
TEST(Formats, SmallFilesClaimingHugePicturesAreRefusedBeforeDecoding)
{
    struct Bomb {
        const char* name;
        Kind kind;
        std::uint32_t w, h;
    };
    // The PNG 2^31 wide case gives a width with only its top bit set.
    const Bomb bombs[] = {
        {"avif 16000 x 16000", Kind::Avif, 16000, 16000},
        {"heic 12000 x 10000", Kind::Heic, 12000, 10000},
        {"png 60000 x 60000", Kind::Png, 60000, 60000},
        {"png 10000 x 10000", Kind::Png, 10000, 10000},
        {"png 2^31 wide", Kind::Png, 0x80000000u, 1},
        {"webp 11000 x 11000", Kind::WebpLossless, 11000, 11000},
        {"webp 16384 x 9000", Kind::WebpLossless, 16384, 9000},
    };
    for (const Bomb& bomb : bombs) {
        const Bytes bytes = claimingSize(bomb.kind, bomb.w, bomb.h);
        // Confirms that the files really are small, so only the claimed size can cause a refusal.
        ASSERT_LT(bytes.size(), 1u << 20);
        // Refused for its size, from the header, not by a failing decode.
        try {
            openDecoder(memorySource(bytes, "bomb.pic"));
            ADD_FAILURE() << bomb.name << " was opened";
        } catch (const PictureError& error) {
            const std::string text = error.what();
            EXPECT_TRUE(text.find("too large") != std::string::npos
                        || text.find("far too short") != std::string::npos)
                << bomb.name << ": " << text;
        }
    }
}

namespace {

// Reads a big-endian 32-bit value; it is the inverse of put32.
std::uint32_t get32(const Bytes& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16)
           | (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

// A small HEIC whose picture is a grid of `tiles` x `tiles` tiles, every one
// the same coded tile: the encoder's one-tile grid (its crop of the padded
// picture) with the grid's reference repeated. Relies on the encoder's
// layout: the iref box last in the meta box, right before the picture data,
// a version 1 iloc with 4-byte offsets and the tile's data in the file.
Bytes heicGridOf(int tiles)
{
    Bytes bytes = sample::encodeHeif(pattern(48, 32));
    // The iref box begins 4 bytes before its type. Its first reference, 12 bytes in, must be
    // 'dimg', which the next line checks.
    const std::size_t iref = find(bytes, "iref") - 4;
    const std::size_t dimg = iref + 12;
    EXPECT_EQ(std::memcmp(bytes.data() + dimg + 4, "dimg", 4), 0);
    const std::uint32_t count = static_cast<std::uint32_t>(tiles) * static_cast<std::uint32_t>(tiles);
    // Each added reference is a 2-byte item id, so the reference, the iref box and the meta box
    // each grow by 2 * (count - 1). For 100 x 100 tiles that is 19998 bytes.
    const std::size_t grow = 2 * (count - 1);
    // The single tile's 2-byte item id, copied so it can be repeated.
    const Bytes tile(bytes.begin() + static_cast<std::ptrdiff_t>(dimg + 12),
                     bytes.begin() + static_cast<std::ptrdiff_t>(dimg + 14));
    // The 16-bit reference count at dimg + 10 holds the 10000 tiles of the 100 x 100 case.
    bytes[dimg + 10] = static_cast<unsigned char>(count >> 8);
    bytes[dimg + 11] = static_cast<unsigned char>(count);
    for (std::uint32_t i = 1; i < count; ++i)
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(dimg + 14), tile.begin(), tile.end());
    put32(bytes, dimg, get32(bytes, dimg) + static_cast<std::uint32_t>(grow));
    put32(bytes, iref, get32(bytes, iref) + static_cast<std::uint32_t>(grow));
    const std::size_t meta = find(bytes, "meta") - 4;
    put32(bytes, meta, get32(bytes, meta) + static_cast<std::uint32_t>(grow));
    // iloc items: id, construction method, data reference, base offset,
    // extent count, extent offset, extent length.
    const std::size_t iloc = find(bytes, "iloc") - 4;
    // The item count at iloc + 14 and the 20 bytes per entry follow from the version 1 layout with
    // 4-byte offsets described above.
    const unsigned items = (unsigned(bytes[iloc + 14]) << 8) | bytes[iloc + 15];
    for (unsigned i = 0; i < items; ++i) {
        const std::size_t item = iloc + 16 + 20 * i;
        // Construction method 0 means the item's data sits at a file offset. That data lies after
        // the meta box, so it moved by grow; items stored in idat keep their offsets.
        if ((bytes[item + 3] & 0x0f) == 0)
            put32(bytes, item + 12, get32(bytes, item + 12) + static_cast<std::uint32_t>(grow));
    }
    // After the version and flags bytes, bytes 2 and 3 of the grid item's data are rows - 1 and
    // columns - 1.
    const std::size_t grid = find(bytes, "idat") + 4;
    bytes[grid + 2] = static_cast<unsigned char>(tiles - 1);
    bytes[grid + 3] = static_cast<unsigned char>(tiles - 1);
    return bytes;
}

} // namespace

TEST(Formats, HeifGridOfTenThousandTilesIsRefused)
{
    // The crafted layout holds: a grid of 2 x 2 still decodes.
    const auto small = openDecoder(memorySource(heicGridOf(2)));
    EXPECT_EQ(small->decode({}).image.size(), QSize(48, 32));
    // A 100 x 100 grid of the same tile must be refused when opened, with 'too many tiles' in the
    // message.
    try {
        openDecoder(memorySource(heicGridOf(100), "tiles.heic"));
        ADD_FAILURE() << "opened";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("too many tiles"), std::string::npos) << error.what();
    }
}

// Bytes of no known format must throw at open, with the source's name in the message; FAIL() ends
// the test if the decoder opens.
TEST(Formats, UnknownBytesAreRefusedNamingTheSource)
{
    const Bytes bytes = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    try {
        openDecoder(memorySource(bytes, "odd.gif"));
        FAIL();
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("odd.gif"), std::string::npos);
    }
}
