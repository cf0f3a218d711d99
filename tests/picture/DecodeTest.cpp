// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pictures through the pipeline: files, bytes, stored thumbnails,
// cell thumbnails.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include "Common.h"
#include "Exif.h"
#include "JpegWriter.h"
#include "LongPictures.h"
#include "PictureBombs.h"
#include "PictureSamples.h"
#include "PipelineCalls.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::test;
using pictura::sample::Bytes;

namespace {

// Checks the picture loading path from files and from bytes in memory. Each test draws a picture
// with the test helpers, encodes it, decodes it again and checks the bitmap's size, format and
// pixels, plus the full size the loader reports. Several cases store the same bytes under many
// names, so the content must pick the decoder, while the name-only helpers are checked on their
// own. Failure cases catch PictureError and need both the file path and a reason phrase in its
// message. Thumbnail cases compare the fast path with a full decode passed through ScaleToFit and
// check when an EXIF thumbnail is used.
TEST_F(LoadPictureTest, TheBytesChooseTheDecoderWhateverTheName)
{
    const QImage picture = pattern(64, 48);
    const std::string jpeg = str(jpegOf(picture));
    // A JPEG is a JPEG by its first bytes, whatever its name says.
    for (const char* name : {"a.jpg", "b.JPG", "c.Jpg", "d.JPEG", "e.jpeg", "f.x.JpEg", "g.jpe", "h.bmp",
                             "noextension", "i.jpg.bak", "j.jpgx"}) {
        SCOPED_TRACE(name);
        QImage bitmap;
        // Each name gets the same JPEG bytes. Expecting kPictureFormat shows the result is
        // converted to the pipeline's working format whatever the name says.
        test::loadPicture(write(name, jpeg), bitmap);
        EXPECT_EQ(bitmap.size(), QSize(64, 48));
        EXPECT_EQ(bitmap.format(), kPictureFormat);
        EXPECT_LT(meanDifference(bitmap, picture), 3.0);
    }
    // Listed by name: the JPEG extensions in any letter case, nothing else.
    for (const char* name : {"a.jpg", "b.JPG", "c.Jpg", "d.JPEG", "e.jpeg", "f.x.JpEg", "folder.bmp/picture.jpg"})
        EXPECT_TRUE(isPictureName(name)) << name;
    // Look-alike names are refused: '.jpe', text after the extension, a bare '.jpg' with no stem
    // and the empty string. Only the last path component counts, since 'folder.jpg/picture' is
    // refused while 'folder.bmp/picture.jpg' above is accepted.
    for (const char* name : {"g.jpe", "h.bmp", "noextension", "i.jpg.bak", "j.jpgx", "folder.jpg/picture", ".jpg",
                             "jpg", ""})
        EXPECT_FALSE(isPictureName(name)) << name;
    // A folder lists all ".jpg" pictures first, then all ".jpeg" ones.
    EXPECT_EQ(pictureExtensionIndex("IMG_1000.JPG"), 0);
    // '.jpeg' in mixed case gives index 1. Because a folder sorts by this index, every '.jpg' file
    // comes before every '.jpeg' one.
    EXPECT_EQ(pictureExtensionIndex("Flower.JpEg"), 1);
    // Any other extension only has to rank after both JPEG forms; no exact value is asserted.
    EXPECT_GT(pictureExtensionIndex("shot.png"), 1);
}

// Calls picture::sniffFormat directly on fixed header bytes. Heads with zero bytes inside are
// built with an explicit length, because a plain C string would stop at the first zero. An ISO
// container must be classed by its brands, and a generic ISO file, plain text, empty input and a
// single byte must all give Unknown.
TEST(SniffFormat, KnowsEachFormatByItsFirstBytes)
{
    struct Case {
        std::string head;
        picture::Format format;
    };
    const Case cases[] = {
        {std::string("\xFF\xD8\xFF\xE0", 4), picture::Format::Jpeg},
        {"BM\x36\0\0\0", picture::Format::Bmp},
        {std::string("\x89PNG\r\n\x1a\n", 8), picture::Format::Png},
        {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), picture::Format::Webp},
        {std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24), picture::Format::Heif},
        {std::string("\0\0\0\x1c" "ftypavif\0\0\0\0avifmif1miaf", 28), picture::Format::Avif},
        {std::string("\0\0\0\x18" "ftypmif1\0\0\0\0mif1avif", 24), picture::Format::Avif},
        {std::string("\0\0\0\x14" "ftypisom\0\0\0\0isom", 20), picture::Format::Unknown},
        {"hello, not a picture", picture::Format::Unknown},
        {"", picture::Format::Unknown},
        {"\xFF", picture::Format::Unknown},
    };
    // The head is streamed into the failure message so a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(picture::sniffFormat(reinterpret_cast<const unsigned char*>(c.head.data()), c.head.size()),
                  c.format)
            << c.head;
}

// Round-trips a BMP written by Qt. BMP is lossless, so the decoded bitmap must equal the source
// exactly, and the reported size must be the stored 33 x 17.
TEST_F(LoadPictureTest, WindowsBitmapKeepsItsFormatAndReportsItsSize)
{
    QImage picture = pattern(33, 17).convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    QImage bitmap;
    QSize size;
    test::loadPicture(write("p.BMP", bytes.toStdString()), bitmap, size);
    EXPECT_EQ(size, QSize(33, 17));
    // Both sides are compared in RGB32 because only the pixels must match, not the format the
    // decoder returns.
    EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB32), picture);

    // The memory overload takes a pointer, a byte count and a name. Here the name is lower-case
    // '.bmp' while the file was '.BMP', and both must give the same pixels.
    QImage fromMemory;
    test::loadPicture(reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()), "p.bmp", fromMemory);
    EXPECT_EQ(fromMemory.convertToFormat(QImage::Format_RGB32), picture);
}

// Each bad input must throw PictureError, and the message must hold the full path in the test's
// folder and a reason phrase. A load that returns normally is recorded with ADD_FAILURE, so the
// loop still goes on to the next case.
TEST_F(LoadPictureTest, BadFilesThrowWithTheFileNameAndReason)
{
    const Bytes good = jpegOf(pattern(64, 48));
    std::string hugeHeader = str(good);
    // The frame header's height and width (SOF0 after the marker and length,
    // precision byte): claim 60000 x 60000.
    const std::size_t sof = hugeHeader.find("\xff\xc0");
    // The edit below depends on a baseline frame header being present; without one the test stops
    // here.
    ASSERT_NE(sof, std::string::npos);
    // After the marker come a 2-byte length and the precision byte, so the height sits at +5 and
    // +6 and the width at +7 and +8, big-endian. 0xEA 0x60 is 60000, so the small file claims 3.6
    // billion pixels.
    hugeHeader[sof + 5] = hugeHeader[sof + 7] = static_cast<char>(0xEA);
    hugeHeader[sof + 6] = hugeHeader[sof + 8] = static_cast<char>(0x60);

    struct BadCase {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The header-only case keeps 30 bytes of a valid JPEG, enough to be known as a JPEG but with
    // no image data. 'text.bmp' starts with 'BM', so it is taken as a bitmap and its error must
    // mention 'bitmap'.
    const BadCase cases[] = {
        {"text.jpg", "hello, not a picture", "not a picture of a known format"},
        {"empty.jpg", "", "the file is empty"},
        {"header-only.jpg", str(good).substr(0, 30), "contains no image"},
        {"huge.jpg", hugeHeader, "too large (60000 x 60000 pixels)"},
        {"text.bmp", "BM not really", "bitmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bitmap;
        try {
            test::loadPicture(write(c.name, c.bytes), bitmap);
            ADD_FAILURE() << "no error";
        } catch (const PictureError& e) {
            const std::string message = e.what();
            // dir / c.name is the path write() stored the bytes under, so the message must hold
            // the full path, not only the base name.
            EXPECT_NE(message.find((dir / c.name).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    QImage bitmap;
    try {
        // A path that does not exist must also throw PictureError, carrying the operating system's
        // text for a missing file.
        test::loadPicture(dir / "missing.jpg", bitmap);
        ADD_FAILURE() << "no error";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
}

// Keeps two thirds of a 256 x 256 JPEG. The frame header survives, so loading must not throw and
// the bitmap keeps the declared size; only the size is asserted.
TEST_F(LoadPictureTest, TruncatedPictureDecodesAsFarAsItGoes)
{
    const std::string full = str(jpegOf(pattern(256, 256)));
    QImage bitmap;
    test::loadPicture(write("cut.jpg", full.substr(0, full.size() * 2 / 3)), bitmap);
    EXPECT_EQ(bitmap.size(), QSize(256, 256));
}

// When a size report is asked for, a JPEG with an EXIF thumbnail is answered from that thumbnail.
// The reported size comes from the EXIF pixel-dimension entries if present, otherwise from the
// main frame header.
TEST_F(LoadPictureTest, SizeReportUsesTheExifThumbnail)
{
    // A blue picture and a red thumbnail let one sampled pixel tell which of the two was decoded.
    const QImage picture = solid(320, 240, QColor(0, 0, 255));
    const Bytes thumbnail = jpegOf(solid(160, 120, QColor(255, 0, 0)));
    sample::ExifBuilder withSize;
    // Tags 0xA002 and 0xA003 are the EXIF pixel width and height. They claim 4000 x 3000 against a
    // real 320 x 240 frame, so the reported size shows which source was used.
    withSize.longs(2, 0xA002, {4000}).longs(2, 0xA003, {3000}).thumbnail(thumbnail);
    sample::ExifBuilder withoutSize;
    withoutSize.ascii(0, 0x010F, "Cam").thumbnail(thumbnail);
    sample::ExifBuilder brokenThumbnail;
    // 100 bytes of 0x55 are not a JPEG, so this thumbnail cannot decode.
    brokenThumbnail.longs(2, 0xA002, {4000}).longs(2, 0xA003, {3000}).thumbnail(Bytes(100, 0x55));

    struct SizeCase {
        const char* name;
        Bytes exif;
        QSize bitmapSize;
        QRgb colour;
        QSize reported;
    };
    const SizeCase cases[] = {
        {"recorded size", withSize.save(), QSize(160, 120), qRgb(255, 0, 0), QSize(4000, 3000)},
        // No pixel-dimension entries: the size in the JPEG frame header.
        {"frame size", withoutSize.save(), QSize(160, 120), qRgb(255, 0, 0), QSize(320, 240)},
        // A thumbnail that does not decode: the picture itself.
        {"broken thumbnail", brokenThumbnail.save(), QSize(320, 240), qRgb(0, 0, 255), QSize(320, 240)},
        {"no exif", Bytes(), QSize(320, 240), qRgb(0, 0, 255), QSize(320, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write("camera.jpg", str(jpegOf(picture, c.exif)));
        QImage bitmap;
        QSize size;
        test::loadPicture(path, bitmap, size);
        EXPECT_EQ(bitmap.size(), c.bitmapSize);
        EXPECT_EQ(size, c.reported);
        // Pixel (5, 5) lies inside both the 160 x 120 thumbnail and the full picture. Red and blue
        // within 4 decide which one was decoded; green is not checked because neither colour has
        // any.
        const QColor got = bitmap.pixelColor(5, 5);
        EXPECT_NEAR(got.red(), qRed(c.colour), 4);
        EXPECT_NEAR(got.blue(), qBlue(c.colour), 4);

        // Without a size report the whole picture is decoded.
        test::loadPicture(path, bitmap);
        EXPECT_EQ(bitmap.size(), QSize(320, 240));
    }
}

// loadThumbnail must give exactly the size that ScaleToFit gives for a full decode fitted in a box
// x box square, with nearly the same pixels. Its reported size must always be the full picture's.
TEST_F(LoadPictureTest, FastThumbnailHasTheExactSizeAndLooksTheSame)
{
    struct ThumbCase {
        int w, h, box;
        double tolerance;  // a one-row thumbnail of a reduced picture averages 8 rows
    };
    // The cases are a 4:3 picture reduced by 20, a wide 1000 x 333, a 640 x 480 in a 200 box, a
    // picture smaller than its box (70 x 50 in 80), and a 2000 x 16 strip whose thumbnail is a
    // single row, hence the looser 40.
    const ThumbCase cases[] = {{1600, 1200, 80, 6}, {1000, 333, 80, 6}, {640, 480, 200, 6},
                               {70, 50, 80, 6}, {2000, 16, 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.box);
        const QImage picture = pattern(c.w, c.h);
        const Bytes bytes = jpegOf(picture);
        const auto path = write("p.jpg", str(bytes));
        QImage fast;
        QSize size;
        test::loadThumbnail(path, c.box, fast, size);
        EXPECT_EQ(size, QSize(c.w, c.h));
        QImage full, exact;
        test::loadPicture(path, full);
        // The reference is the full decode passed through ScaleToFit, so the fast path is held to
        // the same rounding of width and height.
        ScaleToFit(full, exact, c.box, c.box);
        ASSERT_EQ(fast.size(), exact.size());
        EXPECT_EQ(fast.format(), kPictureFormat);
        EXPECT_LT(meanDifference(fast, exact), c.tolerance);

        QImage fromMemory;
        QSize memorySize;
        // The same bytes from memory under an upper-case name must give the same reported size and
        // an identical image, so the source of the bytes does not change the result.
        test::loadThumbnail(bytes.data(), bytes.size(), "p.JPG", c.box, fromMemory,
                                memorySize);
        EXPECT_EQ(memorySize, size);
        EXPECT_EQ(fromMemory, fast);
    }
}

// The red 160 x 120 EXIF thumbnail is big enough for an 80 box, so it is used: fitted in 80 it
// becomes 80 x 60 and its centre is red, though the picture is blue. The reported size is still
// the EXIF 1600 x 1200.
TEST_F(LoadPictureTest, ThumbnailPrefersTheExifThumbnail)
{
    sample::ExifBuilder exif;
    exif.longs(2, 0xA002, {1600}).longs(2, 0xA003, {1200})
        .thumbnail(jpegOf(solid(160, 120, QColor(255, 0, 0))));
    const auto path = write("camera.jpg", str(jpegOf(solid(1600, 1200, Qt::blue), exif.save())));
    QImage thumb;
    QSize size;
    test::loadThumbnail(path, 80, thumb, size);
    EXPECT_EQ(size, QSize(1600, 1200));
    EXPECT_EQ(thumb.size(), QSize(80, 60));
    EXPECT_GT(thumb.pixelColor(40, 30).red(), 240);
}

TEST_F(LoadPictureTest, AnExifThumbnailSmallerThanTheCellGivesWayToThePicture)
{
    // The camera's 160 x 120 would be enlarged into a 200 pixel cell: the
    // picture (blue) itself is reduced instead.
    sample::ExifBuilder exif;
    exif.longs(2, 0xA002, {1600}).longs(2, 0xA003, {1200})
        .thumbnail(jpegOf(solid(160, 120, QColor(255, 0, 0))));
    const auto path = write("camera.jpg", str(jpegOf(solid(1600, 1200, Qt::blue), exif.save())));
    QImage thumb;
    QSize size;
    // 200 x 150 is 1600 x 1200 fitted in 200. A blue centre with almost no red shows the main
    // picture was reduced.
    test::loadThumbnail(path, 200, thumb, size);
    EXPECT_EQ(size, QSize(1600, 1200));
    EXPECT_EQ(thumb.size(), QSize(200, 150));
    EXPECT_GT(thumb.pixelColor(100, 75).blue(), 240);
    EXPECT_LT(thumb.pixelColor(100, 75).red(), 16);
}

// decodeStored must turn an Adobe CMYK JPEG and a grey JPEG into the working format. The CMYK case
// must come back within 4 of the original colour; the grey case only needs its three channels
// equal.
TEST(DecodeJpegBuffer, ConvertsGreyAndAdobeCmykToRgb)
{
    const QColor colour(200, 120, 40);
    sample::JpegOptions cmyk;
    cmyk.adobeCmyk = true;
    sample::JpegOptions grey;
    grey.grayscale = true;
    // The address of each options object tells the two cases apart inside the loop.
    for (const auto* options : {&cmyk, &grey}) {
        SCOPED_TRACE(options == &cmyk ? "cmyk" : "grey");
        const Bytes bytes = sample::encodeJpeg(solid(32, 16, colour), *options);
        QImage bitmap;
        test::decodeStored(bytes.data(), bytes.size(), bitmap, "c.jpg");
        ASSERT_EQ(bitmap.size(), QSize(32, 16));
        EXPECT_EQ(bitmap.format(), kPictureFormat);
        const QColor got = bitmap.pixelColor(8, 8);
        if (options == &cmyk) {
            EXPECT_NEAR(got.red(), colour.red(), 4);
            EXPECT_NEAR(got.green(), colour.green(), 4);
            EXPECT_NEAR(got.blue(), colour.blue(), 4);
        } else {
            EXPECT_EQ(got.red(), got.green());
            EXPECT_EQ(got.green(), got.blue());
        }
    }
}

// headSize reads only the header. The full bytes give 30 x 20, while 3 bytes give an invalid QSize
// rather than an exception.
TEST(DecodeJpegBuffer, DecodesBytesAndNamesTheFileInErrors)
{
    const Bytes bytes = jpegOf(pattern(30, 20));
    QImage bitmap;
    test::decodeStored(bytes.data(), bytes.size(), bitmap, "x.jpg");
    EXPECT_EQ(bitmap.size(), QSize(30, 20));
    EXPECT_EQ(test::headSize(bytes.data(), bytes.size()), QSize(30, 20));
    EXPECT_FALSE(test::headSize(bytes.data(), 3).isValid());
    try {
        // Only the first 100 bytes are passed, under a name no file has. The error must quote that
        // name, so a memory source's errors name what the caller passed.
        test::loadPicture(bytes.data(), 100, "holiday.JPG", bitmap);
        ADD_FAILURE() << "no error";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("holiday.JPG"), std::string::npos);
    }
}


} // namespace
