// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "Exif.h"
#include "Files.h"
#include "JpegWriter.h"
#include "TempDir.h"

using namespace pictura;
using pictura::sample::Bytes;
using pictura::sample::ExifBuilder;

namespace {

// Indexes of the five IFDs as ExifBuilder takes them; the loop in ListGrowsPastEightyRows relies
// on 0 to 4 covering all five.
constexpr int kIfd0 = 0, kIfd1 = 1, kIfdExif = 2, kIfdGps = 3, kIfdInterop = 4;

// Encodes a 16x8 single-colour JPEG, so every read goes through a real JPEG. With the default
// empty block it has no EXIF data and serves as a plain picture or as a thumbnail.
Bytes tinyJpeg(const Bytes& exifBlock = {})
{
    QImage image(16, 8, QImage::Format_RGB888);
    image.fill(QColor(40, 120, 200));
    sample::JpegOptions options;
    options.exifBlock = exifBlock;
    return sample::encodeJpeg(image, options);
}

// The return code is checked with EXPECT rather than ASSERT, because a fatal assertion cannot be
// used in a function returning a value. The caller still gets the info to inspect.
ExifInfo readBlock(const Bytes& block)
{
    const Bytes jpeg = tinyJpeg(block);
    ExifInfo info;
    EXPECT_EQ(ReadExifFromMemory(jpeg.data(), jpeg.size(), info), 0);
    return info;
}

// build adds the case's entries to the builder, and tag picks the row whose value text is compared
// with value.
struct ValueCase {
    const char* name;
    std::function<void(ExifBuilder&)> build;
    std::uint16_t tag;
    std::string value;
};

// Gives gtest the case name to print instead of the raw bytes of a struct holding a std::function.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// Little-endian, low byte first: le16(5) gives {5, 0}.
Bytes le16(std::uint16_t v) { return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}; }

// Value texts: one entry per case, the row's text exactly.
const ValueCase kValueCases[] = {
    {"ExposureTimeFraction", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829A, 1, 250); }, 0x829A, "1/250 秒"},
    {"ExposureTimeWhole", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829A, 2, 1); }, 0x829A, "2 秒"},
    {"ExposureTimeTruncated", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829A, 25, 10); }, 0x829A, "2 秒"},
    {"ExposureTimeZero", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829A, 0, 1); }, 0x829A, "0 秒"},
    {"ExposureTimeZeroDenominator", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829A, 1, 0); }, 0x829A, "1/0"},
    {"ShutterFromList", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, 8, 1); }, 0x9201, "1/250秒"},
    {"ShutterListFirst", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, -5, 1); }, 0x9201, "30秒"},
    {"ShutterListLast", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, 22, 2); }, 0x9201, "1/2000秒"},
    {"ShutterNotWhole", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, 65, 10); }, 0x9201, "1/91秒"},
    {"ShutterWholeAboveList", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, 12, 1); }, 0x9201, "1/4096秒"},
    {"ShutterWholeBelowList", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, -6, 1); }, 0x9201, "64秒"},
    {"ShutterLongNotWhole", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, -3, 2); }, 0x9201, "3秒"},
    {"ShutterZeroDenominator", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9201, 5, 0); }, 0x9201, "5/0"},
    {"BiasNegative", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9204, -1, 3); }, 0x9204, "-0.3"},
    {"BiasPositive", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9204, 1, 3); }, 0x9204, "+0.3"},
    {"BiasZero", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9204, 0, 1); }, 0x9204, "0.0"},
    {"BiasNegativeDenominator", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9204, 2, -3); }, 0x9204, "-0.7"},
    {"FNumber", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829D, 28, 10); }, 0x829D, "f/2.8"},
    {"FNumberZeroDenominator", [](ExifBuilder& b) { b.rational(kIfdExif, 0x829D, 28, 0); }, 0x829D, "28/0"},
    {"FocalLength", [](ExifBuilder& b) { b.rational(kIfdExif, 0x920A, 70, 10); }, 0x920A, "7.0 mm"},
    {"FocalLengthDimage7", [](ExifBuilder& b) {
         // With this maker and model, 7.0 mm gains a 35 mm equivalent of 27 mm. The maker matches
         // in its long form here and its short form in the next case.
         b.ascii(kIfd0, 0x010F, "Minolta Co., Ltd.").ascii(kIfd0, 0x0110, "DiMAGE 7i");
         b.rational(kIfdExif, 0x920A, 70, 10); }, 0x920A, "7.0 mm (35 equivalent: 27 mm)"},
    {"FocalLengthDimage5", [](ExifBuilder& b) {
         b.ascii(kIfd0, 0x010F, "Minolta").ascii(kIfd0, 0x0110, "DiMAGE 5");
         // The next model gives 34 mm for the same 7.0 mm, while the third case, same maker with
         // another model, gets no equivalent.
         b.rational(kIfdExif, 0x920A, 70, 10); }, 0x920A, "7.0 mm (35 equivalent: 34 mm)"},
    {"FocalLengthOtherMinolta", [](ExifBuilder& b) {
         b.ascii(kIfd0, 0x010F, "Minolta").ascii(kIfd0, 0x0110, "DiMAGE A1");
         b.rational(kIfdExif, 0x920A, 70, 10); }, 0x920A, "7.0 mm"},
    {"SubjectDistance", [](ExifBuilder& b) { b.rational(kIfdExif, 0x9206, 35, 10); }, 0x9206, "3.5 m"},
    {"DigitalZoom", [](ExifBuilder& b) { b.rational(kIfdExif, 0xA404, 15, 10); }, 0xA404, "1.5"},
    {"Brightness", [](ExifBuilder& b) { b.srational(kIfdExif, 0x9203, -5, 10); }, 0x9203, "-5/10"},
    {"FlashAuto", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9209, {25}); }, 0x9209, "是(自动)"},
    {"FlashForcedOff", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9209, {16}); }, 0x9209, "未闪光(强制)"},
    {"FlashUnlisted", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9209, {2}); }, 0x9209, "2"},
    {"FlashRedEye", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9209, {95}); }, 0x9209, "是(自动模式、消除红眼模式)"},
    {"Compression", [](ExifBuilder& b) { b.shorts(kIfd1, 0x0103, {6}); }, 0x0103, "JPEG压缩"},
    {"Orientation", [](ExifBuilder& b) { b.shorts(kIfd0, 0x0112, {6}); }, 0x0112, "right - top"},
    {"OrientationUnlisted", [](ExifBuilder& b) { b.shorts(kIfd0, 0x0112, {9}); }, 0x0112, "9"},
    {"ExposureProgram", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x8822, {3}); }, 0x8822, "光圈先决"},
    {"MeteringMode", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9207, {255}); }, 0x9207, "其他"},
    {"LightSource", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9208, {21}); }, 0x9208, "D65"},
    {"ColorSpace", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA001, {65535}); }, 0xA001, "Uncalibrated"},
    {"ExposureMode", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA402, {2}); }, 0xA402, "自动包围曝光"},
    {"WhiteBalance", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA403, {1}); }, 0xA403, "手动"},
    {"SceneCaptureType", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA406, {3}); }, 0xA406, "夜景"},
    {"GainControl", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA407, {4}); }, 0xA407, "High gain down"},
    {"Contrast", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA408, {1}); }, 0xA408, "Soft"},
    {"Sharpness", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA40A, {7}); }, 0xA40A, "7"},
    {"Saturation", [](ExifBuilder& b) { b.shorts(kIfdExif, 0xA409, {2}); }, 0xA409, "High saturation"},
    {"ExifVersion22", [](ExifBuilder& b) { b.undefined(kIfdExif, 0x9000, {'0', '2', '2', '0'}); }, 0x9000, "Exif Version 2.2"},
    {"ExifVersionUnknown", [](ExifBuilder& b) { b.undefined(kIfdExif, 0x9000, {'0', '3', '0', '0'}); }, 0x9000, "Unknown Exif Version"},
    {"CopyrightPhotographerOnly", [](ExifBuilder& b) { b.ascii(kIfd0, 0x8298, "Ann Lee"); }, 0x8298,
     "Ann Lee (Photographer) - [None] (Editor)"},
    {"CopyrightBoth", [](ExifBuilder& b) { b.ascii(kIfd0, 0x8298, std::string("Ann Lee\0Bo Chen", 15)); }, 0x8298,
     "Ann Lee (Photographer) - Bo Chen (Editor)"},
    {"CopyrightSpaces", [](ExifBuilder& b) { b.ascii(kIfd0, 0x8298, std::string("   \0Bo", 6)); }, 0x8298,
     "[None] (Photographer) - [None] (Editor)"},
    {"SubjectAreaPoint", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9214, {10, 20}); }, 0x9214, "(x,y) = (10,20)"},
    {"SubjectAreaCircle", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9214, {10, 20, 5}); }, 0x9214,
     "Within distance 5 of (x,y) = (10,20)"},
    {"SubjectAreaRectangle", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9214, {10, 20, 30, 40}); }, 0x9214,
     "Within rectangle (width 30, height 40) around (x,y) = (10,20)"},
    {"SubjectAreaOddCount", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9214, {1, 2, 3, 4, 5}); }, 0x9214,
     "Unexpected number of components (5, expected 2, 3, or 4)."},
    {"GenericAscii", [](ExifBuilder& b) { b.ascii(kIfd0, 0x010F, "Canon"); }, 0x010F, "Canon"},
    {"GenericShorts", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x8827, {100, 200}); }, 0x8827, "100, 200"},
    {"GenericBytes", [](ExifBuilder& b) { b.bytes(kIfd0, 0x828F, {1, 255}); }, 0x828F, "0x01, 0xff"},
    {"GenericLongUnsigned", [](ExifBuilder& b) { b.longs(kIfd0, 0x0100, {3000000000u, 7}); }, 0x0100, "3000000000, 7"},
    {"GenericSLong", [](ExifBuilder& b) { b.slongs(kIfd0, 0x0101, {-1}); }, 0x0101, "-1"},
    {"GenericRationals", [](ExifBuilder& b) {
         // Format 5 is the EXIF rational type, and the count is 2. Each rational is a
         // little-endian 4-byte numerator then denominator: 0x139 is 313, 0x149 is 329 and 0x3E8
         // is 1000, hence "313/1000, 329/1000".
         b.raw(kIfd0, 0x013E, 5, 2, {0x39, 1, 0, 0, 0xE8, 3, 0, 0, 0x49, 1, 0, 0, 0xE8, 3, 0, 0}); }, 0x013E,
     "313/1000, 329/1000"},
    {"GenericSRational", [](ExifBuilder& b) { b.srational(kIfdExif, 0xA20B, -3, 2); }, 0xA20B, "-3/2"},
    {"GenericUndefinedIsEmpty", [](ExifBuilder& b) { b.undefined(kIfdExif, 0xA214, {1, 2}); }, 0xA214, ""},
    {"WrongFormat", [](ExifBuilder& b) { b.longs(kIfdExif, 0x9209, {1}); }, 0x9209,
     "Invalid format 'Long', expected 'Short'."},
    {"WrongCount", [](ExifBuilder& b) { b.shorts(kIfdExif, 0x9209, {1, 2}); }, 0x9209,
     "Invalid number of components (2, expected 1)."},
    {"FormatWithoutSize", [](ExifBuilder& b) { b.raw(kIfd0, 0x0100, 8, 1, le16(5)); }, 0x0100,
     "Invalid size of entry (2, expected 1 x 0)."},
};

// Exposure time 25/10 shows only its whole part, 2 秒. Whole shutter values 8, -5 and 22/2 take
// list texts: 1/250, 30 and 1/2000 seconds. Whole values past the list, 12 and -6, give the powers
// of two 1/4096 and 64 seconds.
class ExifValue : public testing::TestWithParam<ValueCase> {};

// Non-whole shutter values are rounded: 6.5 gives 2^6.5 ≈ 90.5, shown as 1/91, and -1.5 gives
// 2^1.5 ≈ 2.83, shown as 3 seconds. Bias has one decimal and an explicit sign (1/3 is +0.3, 2/-3
// is -0.7), with zero shown as 0.0. Any rational with a zero denominator shows its raw n/0 text.
TEST_P(ExifValue, GivesItsText)
{
    const ValueCase& c = GetParam();
    ExifBuilder builder;
    c.build(builder);
    // An entry whose format or count differs from what its tag expects gives a message in place of
    // a value. In FormatWithoutSize, format 8 with 2 data bytes reports an expected size of 1 x 0.
    const ExifInfo info = readBlock(builder.save());
    // Tags without a rule list their components comma-separated: bytes as two-digit hex, longs
    // unsigned (3000000000) and slongs signed. Undefined data without a rule shows an empty text.
    const auto& rows = GetExifRows(info);
    const ExifRow* found = nullptr;
    // If a tag appeared twice the last matching row would win; each case adds its tag once.
    for (const auto& row : rows)
        if (row.tag == c.tag)
            found = &row;
    // Stops before found is dereferenced when no row carries the tag.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->value, c.value);
}

// Each instance is named after its case, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(Rules, ExifValue, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& i) { return std::string(i.param.name); });

TEST(ExifRead, RowsFollowIfdOrderWithLabelsAndColours)
{
    ExifBuilder b;
    // Added out of reading order on purpose: EXIF IFD first, then IFD 0.
    b.shorts(kIfdExif, 0x9209, {25});
    b.longs(kIfdExif, 0xA002, {4000});
    b.ascii(kIfd0, 0x013B, "Ann Lee");
    b.longs(kIfd0, 0x0100, {4000});
    b.shorts(kIfdExif, 0x9207, {5});
    b.shorts(kIfdExif, 0x9208, {1});
    b.rational(kIfdExif, 0x829A, 1, 60);
    b.shorts(kIfdInterop, 0x0001, {1});       // interoperability index: no label
    b.rational(kIfdGps, 0x0002, 48, 1);        // GPS latitude: no label
    b.undefined(kIfdExif, 0x927C, {1, 2, 3});  // maker note: no label
    // Only labelled tags give rows: the interoperability, GPS and maker-note entries are dropped,
    // leaving the seven rows expected below.
    const ExifInfo info = readBlock(b.save());

    struct Expected {
        std::uint16_t tag;
        const char* label;
        ExifRowColour colour;
    };
    // IFD 0 before the EXIF IFD (libexif's writer stores each IFD by tag).
    const Expected expected[] = {{0x0100, "图像宽度", ExifRowColour::MoneyGreen},
                                 {0x013B, "作者", ExifRowColour::Yellow},
                                 {0x829A, "曝光时间", ExifRowColour::InfoBackground},
                                 {0x9207, "测光方式", ExifRowColour::Cream},
                                 {0x9208, "光源", ExifRowColour::Silver},
                                 {0x9209, "闪光", ExifRowColour::MoneyGreen},
                                 {0xA002, "图像宽度", ExifRowColour::Background}};
    const auto& rows = GetExifRows(info);
    // Checked fatally so the loop never indexes expected past its end.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].tag, expected[i].tag);
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].colour, expected[i].colour);
    }
    EXPECT_EQ(info.pixelWidth, 4000);
    EXPECT_EQ(info.pixelHeight, 0);  // no PixelYDimension entry: not recorded
    // The colour values are checked as exact numbers. exifRowColour gives a tag's colour, and a
    // tag without one gets Background.
    EXPECT_EQ(exifColourValue(ExifRowColour::MoneyGreen), 12639424u);
    EXPECT_EQ(exifColourValue(ExifRowColour::Yellow), 65535u);
    EXPECT_EQ(exifColourValue(ExifRowColour::Cream), 15793151u);
    EXPECT_EQ(exifColourValue(ExifRowColour::Silver), 12632256u);
    EXPECT_EQ(exifRowColour(0x013B), ExifRowColour::Yellow);
    EXPECT_EQ(exifRowColour(0x1234), ExifRowColour::Background);
}

TEST(ExifRead, EntriesKeepFileOrderWithinAnIfd)
{
    // libexif's writer sorts entries by tag, so this block is written by hand
    // with Model stored before Make.
    const Bytes block{
        'E', 'x', 'i', 'f', 0, 0,
        'I', 'I', 0x2A, 0, 8, 0, 0, 0,                 // TIFF header, IFD 0 at 8
        2, 0,                                          // two entries
        0x10, 0x01, 2, 0, 3, 0, 0, 0, 'M', '1', 0, 0,  // Model "M1"
        0x0F, 0x01, 2, 0, 2, 0, 0, 0, 'K', 0, 0, 0,    // Make "K"
        0, 0, 0, 0,                                    // no IFD 1
    };
    ExifInfo info;
    // ReadExifBlock takes the raw block starting at the Exif header, with no JPEG around it.
    ASSERT_EQ(ReadExifBlock(block.data(), block.size(), info), 0);
    const auto& rows = GetExifRows(info);
    ASSERT_EQ(rows.size(), 2u);
    // Model comes first because it is stored first, so the reader does not sort entries within an
    // IFD.
    EXPECT_EQ(rows[0].label, "相机型号");
    EXPECT_EQ(rows[0].value, "M1");
    EXPECT_EQ(rows[1].label, "相机厂家");
    EXPECT_EQ(rows[1].value, "K");
}

TEST(ExifRead, PixelSizeAndThumbnail)
{
    const Bytes thumb = tinyJpeg();
    ExifBuilder b(false);  // big-endian data reads the same
    // The size tags are a long and a short, showing both integer formats are read for the pixel
    // size.
    b.longs(kIfdExif, 0xA002, {4000}).shorts(kIfdExif, 0xA003, {3000}).thumbnail(thumb);
    const ExifInfo info = readBlock(b.save());
    EXPECT_EQ(info.pixelWidth, 4000);
    EXPECT_EQ(info.pixelHeight, 3000);
    // The thumbnail comes back byte for byte as it was stored.
    EXPECT_EQ(GetExifThumbnail(info), thumb);
}

TEST(ExifRead, PictureFactsAndAnOpenFileReadLikeTheFullRead)
{
    const Bytes thumb = tinyJpeg();
    ExifBuilder b;
    b.ascii(kIfd0, 0x010F, "Canon").shorts(kIfd0, 0x0112, {6}).longs(kIfdExif, 0xA002, {4000});
    b.shorts(kIfdExif, 0xA003, {3000}).thumbnail(thumb);
    const Bytes jpeg = tinyJpeg(b.save());
    test::TempDir dir;
    test::writeFile(dir / "a.jpg", std::string(jpeg.begin(), jpeg.end()));

    ExifInfo full;
    ASSERT_EQ(ReadExif(dir / "a.jpg", full), 0);
    ASSERT_GE(full.rows.size(), 4u);
    const auto sameFacts = [&](const ExifInfo& info) {
        EXPECT_EQ(info.thumbnail, thumb);
        EXPECT_EQ(info.orientation, 6);
        EXPECT_EQ(info.pixelWidth, 4000);
        EXPECT_EQ(info.pixelHeight, 3000);
    };
    sameFacts(full);

    ExifInfo facts;
    // PictureFacts fills the thumbnail, orientation and pixel size but builds no rows.
    ASSERT_EQ(ReadExifFromMemory(jpeg.data(), jpeg.size(), facts, ExifParts::PictureFacts), 0);
    sameFacts(facts);
    EXPECT_TRUE(facts.rows.empty());

    // From a file already open: the same read, whatever the stream held before.
    const platform::files::Stream stream = platform::files::openReadStream((dir / "a.jpg").string());
    ASSERT_TRUE(stream);
    // The stream read starts from a copy of facts, whose rows are empty. The row comparison below
    // therefore proves the stream read built rows of its own.
    ExifInfo fromStream = facts;
    ASSERT_EQ(ReadExif(stream.get(), fromStream), 0);
    sameFacts(fromStream);
    ASSERT_EQ(fromStream.rows.size(), full.rows.size());
    // Every row's value must match the read by path, in the same order.
    for (std::size_t i = 0; i < full.rows.size(); ++i)
        EXPECT_EQ(fromStream.rows[i].value, full.rows[i].value);
}

TEST(ExifRead, OnlyUnknownTagsGiveNoRows)
{
    ExifBuilder b;
    // Tag 0x9999 in IFD 0 has no label, and GPS tags get none, so neither yields a row.
    b.ascii(kIfd0, 0x9999, "x").rational(kIfdGps, 0x0004, 11, 1);
    const ExifInfo info = readBlock(b.save());
    EXPECT_TRUE(GetExifRows(info).empty());
}

TEST(ExifRead, ListGrowsPastEightyRows)
{
    // 40 known tags in each of five IFDs: 200 entries, each shown.
    ExifBuilder b;
    // Counts the entries added and doubles as each entry's short value, so the 200 entries hold 0
    // to 199.
    int added = 0;
    const std::uint16_t tags[] = {0x0100, 0x0101, 0x0103, 0x010E, 0x010F, 0x0110, 0x0112, 0x0131,
                                  0x0132, 0x013B, 0x013E, 0x828F, 0x8298, 0x829A, 0x829D, 0x8822,
                                  0x8827, 0x9000, 0x9003, 0x9004, 0x9201, 0x9203, 0x9204, 0x9206,
                                  0x9207, 0x9208, 0x9209, 0x920A, 0xA001, 0xA004, 0xA20B, 0xA214,
                                  0x9214, 0xA402, 0xA403, 0xA404, 0xA405, 0xA406, 0xA407, 0xA408};
    // The same 40 tags go into each of the five IFDs, and each gives a row in every IFD.
    for (int ifd = 0; ifd < 5; ++ifd)
        for (std::uint16_t tag : tags) {
            b.shorts(ifd, tag, {static_cast<std::uint16_t>(added)});
            ++added;
        }
    ASSERT_EQ(added, 200);
    const ExifInfo info = readBlock(b.save());
    // All 200 rows appear: the list is not capped at eighty.
    EXPECT_EQ(GetExifRows(info).size(), 200u);
}

TEST(ExifRead, LongValuesAreCutWithoutSplittingCharacters)
{
    std::string text;
    // 300 two-byte characters make 600 bytes.
    for (int i = 0; i < 300; ++i)
        text += "é";  // two bytes each
    ExifBuilder b;
    b.ascii(kIfd0, 0x010E, text);
    const ExifInfo info = readBlock(b.save());
    ASSERT_EQ(GetExifRows(info).size(), 1u);
    // The value keeps 254 bytes, 127 whole characters, ending on a character boundary.
    EXPECT_EQ(GetExifRows(info)[0].value.size(), 254u);
    EXPECT_EQ(GetExifRows(info)[0].value, text.substr(0, 254));
}

TEST(ExifRead, FilesWithoutExifGiveNoRowsAndNoError)
{
    test::TempDir dir;
    ExifBuilder b;
    b.ascii(kIfd0, 0x010F, "Canon");
    const Bytes withExif = tinyJpeg(b.save());
    const Bytes plain = tinyJpeg();
    const std::string noise = "\xff\xd8\xff\xe1\x00\x04\x45\x78";  // APP1 too short for EXIF

    struct FileCase {
        const char* name;
        std::string bytes;
        std::size_t rows;
    };
    // The truncated file keeps only the first 40 bytes of a JPEG carrying EXIF, so no row can be
    // read. Even so ReadExif returns 0.
    const FileCase cases[] = {
        {"exif.jpg", std::string(withExif.begin(), withExif.end()), 1},
        {"plain.jpg", std::string(plain.begin(), plain.end()), 0},
        {"text.jpg", "not a picture at all", 0},
        {"empty.jpg", "", 0},
        {"short-app1.jpg", noise, 0},
        {"truncated.jpg", std::string(withExif.begin(), withExif.begin() + 40), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / c.name, c.bytes);
        ExifInfo info;
        EXPECT_EQ(ReadExif(dir / c.name, info), 0);
        EXPECT_EQ(GetExifRows(info).size(), c.rows);
        // ReleaseExif empties both rows and thumbnail, leaving the info ready for reuse.
        ReleaseExif(info);
        EXPECT_TRUE(GetExifRows(info).empty());
        EXPECT_TRUE(GetExifThumbnail(info).empty());
    }
    ExifInfo info;
    // A file that does not exist also returns 0, with no rows.
    EXPECT_EQ(ReadExif(dir / "missing.jpg", info), 0);
    EXPECT_TRUE(GetExifRows(info).empty());
}

TEST(ExifRead, BlockSizesAreCheckedBeforeParsing)
{
    ExifInfo info;
    const unsigned char tiny[3] = {'E', 'x', 'i'};
    // A three-byte block, shorter than the six-byte Exif header, returns 0 and leaves no rows.
    EXPECT_EQ(ReadExifBlock(tiny, sizeof tiny, info), 0);
    EXPECT_TRUE(info.rows.empty());
    // Over the limit: refused without reading the bytes (a null-backed size
    // would crash if they were read).
    std::vector<unsigned char> big(kMaxExifBlock + 1, 0);
    EXPECT_EQ(ReadExifBlock(big.data(), big.size(), info), 0);
    EXPECT_TRUE(info.rows.empty());
}

} // namespace
