// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
#include "TempDir.h"

using namespace pictura;
using pictura::sample::Bytes;

namespace {

// A smooth, non-symmetric pattern: JPEG keeps it close, and a mirrored or
// shifted decode would show.
QImage pattern(int w, int h)
{
    // Format_RGB888 stores three bytes per pixel along each scan line, so the loop writes red,
    // green and blue at 3*x, 3*x+1 and 3*x+2.
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Red climbs from 0 at the left column to 255 at the right: for w = 64, x = 63 gives
            // 255*63/63 = 255. max(1, w-1) keeps a one-pixel-wide picture from dividing by zero.
            row[3 * x] = static_cast<uchar>(255 * x / std::max(1, w - 1));
            // Green climbs the same way down the rows, so a flip or shift in either direction
            // changes the values.
            row[3 * x + 1] = static_cast<uchar>(255 * y / std::max(1, h - 1));
            // Blue is fixed at 90, so the three channels are never all equal across the picture,
            // and a grey decode would show.
            row[3 * x + 2] = 90;
        }
    }
    return image;
}

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    // Every pixel gets the same colour, converted into RGB888.
    image.fill(colour);
    return image;
}

// Quality 95 keeps decoded pixels within a few levels of the source; the loader tests rely on mean
// differences below 3 or 6.
Bytes jpegOf(const QImage& image, const Bytes& exifBlock = {})
{
    sample::JpegOptions options;
    options.quality = 95;
    // The "no exif" cases pass the default empty block and expect the picture itself and its frame
    // size back.
    options.exifBlock = exifBlock;
    return sample::encodeJpeg(image, options);
}

// Copies the bytes one for one into a std::string, zeros included, since write and test::writeFile
// take strings.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Mean absolute difference per channel of two same-size images.
double meanDifference(const QImage& a, const QImage& b)
{
    // Both images are converted to RGB888 so that any two source formats compare byte by byte,
    // three bytes per pixel.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    // Both images must have the same size, because the loop bounds come from the first image only.
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < 3 * x.width(); ++c)
            sum += std::abs(int(x.constScanLine(r)[c]) - int(y.constScanLine(r)[c]));
    // Divides by the count of channel values: one channel off by 6 in a 1x1 image gives 6 / 3 = 2.
    return sum / (3.0 * x.width() * x.height());
}

// ---- Geometry -------------------------------------------------------------

struct FitCase {
    // w and h are the source size; box is the square bound, passed as both the width and the
    // height.
    int w, h, box;
    int nw, nh;
};

TEST(FitSize, FollowsSinglePrecisionRatiosAndTruncation)
{
    // The cases cover wide, tall, square, fitting and extremely thin sizes. For example, 1024x768
    // in 100 gives r = 100/1024, and 768*r = 75 exactly.
    const FitCase cases[] = {
        {1600, 1200, 80, 80, 60},  // r = 0.05f
        {640, 480, 80, 80, 60},
        {70, 50, 80, 70, 50},      // fits: unchanged
        {1024, 768, 100, 100, 75}, // the viewer's box
        {1200, 1600, 80, 60, 80},
        {80, 80, 80, 80, 80},
        {10000, 10, 80, 80, 1},    // height truncates to 0: one pixel
        {10, 10000, 80, 1, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.box);
        // Both sides of the bound are c.box, so each case fits into a square.
        EXPECT_EQ(FitSize(c.w, c.h, c.box, c.box), QSize(c.nw, c.nh));
    }
}

struct PlaceCase {
    const char* name;
    // W and H are the canvas, w and h the picture. The cases use mode 2 for fit, 0 for original
    // size and 1 for full screen; 7 shows that any other value falls back to fit.
    int W, H, w, h, mode;
    bool preview;
    QRect rect;
};

TEST(PlacementRect, ScaleModes)
{
    // Worked case: 3000x2000 fit on 1024x768 is scaled to 1023 wide, its height 1023*2000/3000 =
    // 682, centred at (768-682)/2 = 43. A scaled picture gives up one column or row, while an
    // unscaled side equal to the canvas keeps its full 1024.
    const PlaceCase cases[] = {
        {"fit 1600x1200 on 1024x768 keeps a free column and row", 1024, 768, 1600, 1200, 2, false, QRect(0, 0, 1023, 767)},
        {"fit 3000x2000 on 1024x768", 1024, 768, 3000, 2000, 2, false, QRect(0, 43, 1023, 682)},
        {"fit 1600x1200 on 800x600 is exact", 800, 600, 1600, 1200, 2, false, QRect(0, 0, 800, 600)},
        {"fit small picture stays unscaled", 1024, 768, 640, 480, 2, false, QRect(192, 144, 640, 480)},
        {"any other mode is fit", 1024, 768, 3000, 2000, 7, false, QRect(0, 43, 1023, 682)},
        {"original size crops on both sides", 1024, 768, 1600, 1200, 0, false, QRect(-288, -216, 1600, 1200)},
        {"original size odd difference truncates", 1024, 768, 101, 99, 0, false, QRect(461, 334, 101, 99)},
        {"full screen ignores aspect", 1024, 768, 300, 1000, 1, false, QRect(0, 0, 1024, 768)},
        {"fit side equal to canvas", 1024, 768, 1024, 500, 2, false, QRect(0, 134, 1024, 500)},
        {"preview side equal to canvas", 1024, 768, 1024, 500, 2, true, QRect(0, 134, 1024, 500)},
        {"preview larger picture scales", 1024, 768, 3000, 2000, 2, true, QRect(0, 43, 1023, 682)},
        {"fit very thin picture keeps one pixel", 1024, 768, 100000, 10, 2, false, QRect(0, 383, 1023, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QRect equality compares position and size together.
        EXPECT_EQ(PlacementRect(c.W, c.H, c.w, c.h, c.mode, c.preview), c.rect);
    }
}

TEST(PlacePicture, DrawsOnlyThePlacedRectangle)
{
    // An RGB32 canvas makes pixel() return opaque values directly comparable with qRgb.
    QImage canvas(1024, 768, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    // This overload takes the canvas size from the canvas itself.
    PlacePicture(canvas, solid(1600, 1200, Qt::white), ShowFitVisible);
    // 1600x1200 fit on 1024x768 gives QRect(0, 0, 1023, 767), so the last white pixel is at (1022,
    // 766).
    EXPECT_EQ(canvas.pixel(1022, 766), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(1023, 0), qRgb(0, 0, 0));   // the free column
    EXPECT_EQ(canvas.pixel(0, 767), qRgb(0, 0, 0));    // the free row

    canvas.fill(Qt::black);
    // The painter overload needs the canvas width and height passed in, and painter.end() finishes
    // drawing before the pixels are read.
    QPainter painter(&canvas);
    PlacePicture(painter, 1024, 768, solid(640, 480, Qt::red), ShowOriginalSize);
    painter.end();
    // Original size centres 640x480 at (192, 144), covering columns 192..831 and rows 144..623;
    // the checks sit on each side of both edges.
    EXPECT_EQ(canvas.pixel(192, 144), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(191, 144), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(831, 623), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(832, 623), qRgb(0, 0, 0));

    canvas.fill(Qt::black);
    // A null picture leaves the canvas as it was, without throwing.
    PlacePicture(canvas, QImage(), ShowFullScreen);  // nothing to draw
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 0));
}

// ---- Resampling ------------------------------------------------------------

TEST(ResampleNearest, SamplesTruncatedSinglePrecisionPositions)
{
    // Each pixel records its own position, red = x*50 and green = y*100, so a sampled value tells
    // which source column and row it came from.
    QImage source(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    QImage destination;
    ResampleNearest(source, destination, 2, 2);
    // ASSERT stops the test here, so the pixel reads below never go out of range.
    ASSERT_EQ(destination.size(), QSize(2, 2));
    // kPictureFormat is the common output format; resampling converts to it.
    EXPECT_EQ(destination.format(), kPictureFormat);
    // fx = 2.5, fy = 1.5: columns 0, 2; rows 0, 1.
    EXPECT_EQ(destination.pixel(0, 0), qRgb(0, 0, 7));
    // Destination column 1 maps to 1*2.5 = 2.5, which truncates to source column 2, red 100.
    EXPECT_EQ(destination.pixel(1, 0), qRgb(100, 0, 7));
    EXPECT_EQ(destination.pixel(1, 1), qRgb(100, 100, 7));

    // Enlarging repeats pixels and never reads past the edge.
    ResampleNearest(source, destination, 11, 7);
    // Enlarging 5x3 to 11x7 maps column 10 to 10*5/11 ≈ 4.55 → 4 (red 200) and row 6 to 6*3/7 ≈
    // 2.57 → 2 (green 200): the last source pixel and no further.
    EXPECT_EQ(destination.pixel(10, 6), qRgb(200, 200, 7));
    EXPECT_EQ(destination.pixel(0, 0), qRgb(0, 0, 7));
}

TEST(ResampleNearest, CopiesConvertsAndLeavesDestinationOnNullSource)
{
    // An ARGB32 source checks that input not in RGB888 is converted into the output while the
    // source object keeps its own format.
    const QImage argb = solid(40, 30, QColor(10, 20, 30)).convertToFormat(QImage::Format_ARGB32);
    QImage destination;
    ResampleNearest(argb, destination, 40, 30);  // same size: a plain copy
    EXPECT_EQ(destination, argb);
    ResampleNearest(argb, destination, 20, 15);
    EXPECT_EQ(destination.format(), kPictureFormat);
    // Halving a flat picture still gives its fill colour in the far corner.
    EXPECT_EQ(destination.pixel(19, 14), qRgb(10, 20, 30));
    EXPECT_EQ(argb.format(), QImage::Format_ARGB32);  // the source is untouched

    const QImage before = destination;
    // A null source returns without touching the destination, and ScaleToFit keeps the same rule.
    ResampleNearest(QImage(), destination, 10, 10);
    EXPECT_EQ(destination, before);
    ScaleToFit(QImage(), destination, 80, 80);
    EXPECT_EQ(destination, before);
    ResampleNearest(argb, destination, 0, -3);  // no empty bitmap: one pixel
    EXPECT_EQ(destination.size(), QSize(1, 1));
}

TEST(ResampleArea, AveragesWhatEachPixelCovers)
{
    // Columns 0, 100, 200, 30 reduced to two: (0 + 100) / 2 and (200 + 30) / 2.
    QImage source(4, 2, QImage::Format_RGB888);
    // Row 0 has green 0 and row 1 green 90, so reducing two rows to one gives green 45 in each
    // output pixel.
    const int values[] = {0, 100, 200, 30};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(values[x], y * 90, 255));
    QImage destination;
    // 4x2 → 2x1 makes each output pixel cover a 2x2 block: red (0+100)/2 = 50 and (200+30)/2 =
    // 115.
    ResampleArea(source, destination, 2, 1);
    ASSERT_EQ(destination.size(), QSize(2, 1));
    EXPECT_EQ(destination.format(), kPictureFormat);
    EXPECT_EQ(destination.pixel(0, 0), qRgb(50, 45, 255));
    EXPECT_EQ(destination.pixel(1, 0), qRgb(115, 45, 255));

    // A third of the way: the middle pixel of 3 -> 2 takes half of column 1
    // for each side.
    QImage three(3, 1, QImage::Format_RGB888);
    three.setPixel(0, 0, qRgb(0, 0, 0));
    three.setPixel(1, 0, qRgb(90, 90, 90));
    three.setPixel(2, 0, qRgb(180, 180, 180));
    // 3 → 2 gives each output pixel 1.5 source columns: (0 + 0.5*90)/1.5 = 30 and (0.5*90 +
    // 180)/1.5 = 150.
    ResampleArea(three, destination, 2, 1);
    EXPECT_EQ(destination.pixel(0, 0), qRgb(30, 30, 30));
    EXPECT_EQ(destination.pixel(1, 0), qRgb(150, 150, 150));

    // A flat colour stays exactly that colour at any size, from any format;
    // a fine checkerboard becomes its mean grey.
    const QImage flat = solid(501, 377, QColor(17, 200, 93)).convertToFormat(QImage::Format_ARGB32);
    // 501x377 → 128x96 has steps that are not whole numbers in either direction, so most output
    // pixels take partial source pixels at their edges.
    ResampleArea(flat, destination, 128, 96);
    EXPECT_EQ(destination.size(), QSize(128, 96));
    for (const QPoint p : {QPoint(0, 0), QPoint(127, 95), QPoint(64, 40)})
        EXPECT_EQ(destination.pixel(p), qRgb(17, 200, 93));
    QImage checker(400, 300, QImage::Format_RGB888);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ResampleArea(checker, destination, 100, 75);
    // A tolerance of 1 accepts 127.5 rounded either way.
    EXPECT_NEAR(qRed(destination.pixel(50, 30)), 128, 1);

    const QImage before = destination;
    // As with ResampleNearest, a null source leaves the destination unchanged.
    ResampleArea(QImage(), destination, 10, 10);
    EXPECT_EQ(destination, before);
}

TEST(ScaleToFit, MakesTheFitSizeAndCopiesSmallPictures)
{
    const QImage big = pattern(1600, 1200);
    QImage thumb;
    // 1600x1200 in 80x80 gives 80x60, as in the FitSize cases.
    ScaleToFit(big, thumb, 80, 80);
    EXPECT_EQ(thumb.size(), QSize(80, 60));
    const QImage small = pattern(70, 50);
    ScaleToFit(small, thumb, 80, 80);
    // 70x50 already fits, so the thumbnail equals the source.
    EXPECT_EQ(thumb, small);
}

// ---- Decoding ----------------------------------------------------------------

class LoadPictureTest : public testing::Test {
protected:
    // gtest builds a new fixture for each TEST_F, so each test gets a fresh TempDir.
    test::TempDir dir;

    // Writes the bytes under dir and returns the full path. The loops below reuse one name for
    // each pass and read it back before the next write.
    std::filesystem::path write(const std::string& name, const std::string& bytes)
    {
        test::writeFile(dir / name, bytes);
        return dir / name;
    }
};

TEST_F(LoadPictureTest, ExtensionChoosesTheDecoderInAnyCase)
{
    const QImage picture = pattern(64, 48);
    const std::string jpeg = str(jpegOf(picture));
    // Only the last extension counts, compared without regard to case: "f.x.JpEg" is JPEG.
    for (const char* name : {"a.jpg", "b.JPG", "c.Jpg", "d.JPEG", "e.jpeg", "f.x.JpEg"}) {
        SCOPED_TRACE(name);
        QImage bitmap;
        LoadPicture(write(name, jpeg), bitmap);
        EXPECT_EQ(bitmap.size(), QSize(64, 48));
        EXPECT_EQ(bitmap.format(), kPictureFormat);
        // At quality 95 the gradient stays within 3 levels on average.
        EXPECT_LT(meanDifference(bitmap, picture), 3.0);
    }
    // Other names go to the bitmap reader, which refuses JPEG contents.
    for (const char* name : {"g.jpe", "h.bmp", "noextension", "i.jpg.bak", "j.jpgx"}) {
        SCOPED_TRACE(name);
        QImage bitmap;
        // Under a bitmap name the JPEG bytes fail, and the output stays null rather than half
        // filled.
        EXPECT_THROW(LoadPicture(write(name, jpeg), bitmap), PictureError);
        EXPECT_TRUE(bitmap.isNull());
    }
    // The extension comes from the last path component: a ".jpg" folder does not make its file a
    // JPEG, and a ".bmp" folder does not hide one.
    EXPECT_FALSE(isJpegName("folder.jpg/picture"));
    EXPECT_TRUE(isJpegName("folder.bmp/picture.jpg"));
}

TEST_F(LoadPictureTest, WindowsBitmapKeepsItsFormatAndReportsItsSize)
{
    // Converted to RGB32 so that the comparison below, after the loaded bitmap is converted the
    // same way, does not depend on the format the loader keeps.
    QImage picture = pattern(33, 17).convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes the BMP into the byte array in memory; the same bytes feed both the file load and
    // the memory load.
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    QImage bitmap;
    QSize size;
    // The overload with a size fills it too, here with the bitmap's own 33x17.
    LoadPicture(write("p.BMP", bytes.toStdString()), bitmap, size);
    EXPECT_EQ(size, QSize(33, 17));
    EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB32), picture);

    QImage fromMemory;
    // The name passed with the bytes chooses the decoder, as the file name does for files.
    LoadPictureFromMemory(reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()), "p.bmp", fromMemory);
    EXPECT_EQ(fromMemory.convertToFormat(QImage::Format_RGB32), picture);
}

TEST_F(LoadPictureTest, BadFilesThrowWithTheFileNameAndReason)
{
    const Bytes good = jpegOf(pattern(64, 48));
    std::string hugeHeader = str(good);
    // The frame header's height and width (SOF0 after the marker and length,
    // precision byte): claim 60000 x 60000.
    const std::size_t sof = hugeHeader.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    // Bytes 5 to 8 after the marker hold height then width, high byte first; EA 60 in both gives
    // the 60000 x 60000 of the comment.
    hugeHeader[sof + 5] = hugeHeader[sof + 7] = static_cast<char>(0xEA);
    hugeHeader[sof + 6] = hugeHeader[sof + 8] = static_cast<char>(0x60);

    struct BadCase {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each reason is matched as a substring, so the message may carry more text around it.
    const BadCase cases[] = {
        {"text.jpg", "hello, not a picture", "Not a JPEG file"},
        {"empty.jpg", "", "Empty input file"},
        {"header-only.jpg", str(good).substr(0, 30), "contains no image"},
        {"huge.jpg", hugeHeader, "too large (60000 x 60000 pixels)"},
        {"text.bmp", "BM not really", "bitmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bitmap;
        try {
            LoadPicture(write(c.name, c.bytes), bitmap);
            ADD_FAILURE() << "no error";
        } catch (const PictureError& e) {
            const std::string message = e.what();
            // The full path, not just the file name, has to appear in the message.
            EXPECT_NE(message.find((dir / c.name).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    QImage bitmap;
    try {
        // For a file that was never written, the message carries the system's text for a missing
        // file.
        LoadPicture(dir / "missing.jpg", bitmap);
        ADD_FAILURE() << "no error";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
}

TEST_F(LoadPictureTest, TruncatedPictureDecodesAsFarAsItGoes)
{
    const std::string full = str(jpegOf(pattern(256, 256)));
    QImage bitmap;
    // The file is cut to two thirds, yet the load returns the full 256x256 frame instead of
    // throwing; only the size is checked, not the lost rows.
    LoadPicture(write("cut.jpg", full.substr(0, full.size() * 2 / 3)), bitmap);
    EXPECT_EQ(bitmap.size(), QSize(256, 256));
}

TEST_F(LoadPictureTest, SizeReportUsesTheExifThumbnail)
{
    const QImage picture = solid(320, 240, QColor(0, 0, 255));
    // A red thumbnail in a blue picture lets the colour at (5, 5) tell which of the two was
    // decoded.
    const Bytes thumbnail = jpegOf(solid(160, 120, QColor(255, 0, 0)));
    sample::ExifBuilder withSize;
    // 0xA002 and 0xA003 are the pixel-dimension entries the case comment below names; they claim
    // 4000x3000, unlike the real 320x240 frame.
    withSize.longs(2, 0xA002, {4000}).longs(2, 0xA003, {3000}).thumbnail(thumbnail);
    sample::ExifBuilder withoutSize;
    // This block has only a 0x010F text entry and no dimensions, so the thumbnail is still used
    // but the size has to come from the frame.
    withoutSize.ascii(0, 0x010F, "Cam").thumbnail(thumbnail);
    sample::ExifBuilder brokenThumbnail;
    // 100 bytes of 0x55 are no JPEG, so the thumbnail fails to decode and the loader falls back to
    // the picture.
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
        // Each pass writes the same picture under the same name, with that case's EXIF block.
        const auto path = write("camera.jpg", str(jpegOf(picture, c.exif)));
        QImage bitmap;
        QSize size;
        LoadPicture(path, bitmap, size);
        EXPECT_EQ(bitmap.size(), c.bitmapSize);
        EXPECT_EQ(size, c.reported);
        const QColor got = bitmap.pixelColor(5, 5);
        // A margin of 4 levels allows for JPEG error; green is not checked.
        EXPECT_NEAR(got.red(), qRed(c.colour), 4);
        EXPECT_NEAR(got.blue(), qBlue(c.colour), 4);

        // Without a size report the whole picture is decoded.
        LoadPicture(path, bitmap);
        EXPECT_EQ(bitmap.size(), QSize(320, 240));
    }
}

TEST_F(LoadPictureTest, FastThumbnailHasTheExactSizeAndLooksTheSame)
{
    struct ThumbCase {
        // box is both sides of the square cell.
        int w, h, box;
        double tolerance;  // a one-row thumbnail of a reduced picture averages 8 rows
    };
    // 2000x16 in 40 gives a height of 16*40/2000 = 0.32, which truncates to the one-pixel minimum:
    // a 40x1 thumbnail, hence its looser tolerance.
    const ThumbCase cases[] = {{1600, 1200, 80, 6}, {1000, 333, 80, 6}, {640, 480, 200, 6},
                               {70, 50, 80, 6}, {2000, 16, 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.box);
        const QImage picture = pattern(c.w, c.h);
        const Bytes bytes = jpegOf(picture);
        const auto path = write("p.jpg", str(bytes));
        QImage fast;
        QSize size;
        // size reports the full picture's size, not the thumbnail's.
        LoadThumbnail(path, c.box, c.box, fast, size);
        EXPECT_EQ(size, QSize(c.w, c.h));
        QImage full, exact;
        LoadPicture(path, full);
        // The reference is a full decode followed by ScaleToFit; the fast path must match its size
        // exactly and its pixels closely.
        ScaleToFit(full, exact, c.box, c.box);
        ASSERT_EQ(fast.size(), exact.size());
        EXPECT_EQ(fast.format(), kPictureFormat);
        EXPECT_LT(meanDifference(fast, exact), c.tolerance);

        QImage fromMemory;
        QSize memorySize;
        // The same bytes in memory, under an upper-case name, must give the same size and the
        // identical bitmap.
        LoadThumbnailFromMemory(bytes.data(), bytes.size(), "p.JPG", c.box, c.box, fromMemory,
                                memorySize);
        EXPECT_EQ(memorySize, size);
        EXPECT_EQ(fromMemory, fast);
    }
}

TEST_F(LoadPictureTest, ThumbnailPrefersTheExifThumbnail)
{
    sample::ExifBuilder exif;
    // EXIF claims 1600x1200, matching the frame, and carries a red 160x120 thumbnail inside a blue
    // picture.
    exif.longs(2, 0xA002, {1600}).longs(2, 0xA003, {1200})
        .thumbnail(jpegOf(solid(160, 120, QColor(255, 0, 0))));
    const auto path = write("camera.jpg", str(jpegOf(solid(1600, 1200, Qt::blue), exif.save())));
    QImage thumb;
    QSize size;
    LoadThumbnail(path, 80, 80, thumb, size);
    EXPECT_EQ(size, QSize(1600, 1200));
    // 160x120 reduced into 80x80 gives 80x60. Red above 240 at its centre shows that the
    // thumbnail, not the picture, was used.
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
    // A 200 cell needs 200x150, larger than the 160x120 thumbnail.
    LoadThumbnail(path, 200, 200, thumb, size);
    EXPECT_EQ(size, QSize(1600, 1200));
    EXPECT_EQ(thumb.size(), QSize(200, 150));
    EXPECT_GT(thumb.pixelColor(100, 75).blue(), 240);
    // Red below 16 rules out any mixing in of the thumbnail.
    EXPECT_LT(thumb.pixelColor(100, 75).red(), 16);
}

// ---- Thumbnails from a picture's head --------------------------------------

TEST(JpegHeadLength, EndsRightAfterTheFirstScanHeader)
{
    const Bytes bytes = jpegOf(pattern(64, 48));
    // Gives the count of bytes up to the end of the first scan header, or 0 when that end is not
    // within the given length.
    const std::size_t head = JpegHeadLength(bytes.data(), bytes.size());
    ASSERT_GT(head, 2u);
    ASSERT_LT(head, bytes.size());
    // Given exactly head bytes it finds the same end, so it never needs a byte beyond the head;
    // one byte fewer gives 0.
    EXPECT_EQ(JpegHeadLength(bytes.data(), head), head);
    EXPECT_EQ(JpegHeadLength(bytes.data(), head - 1), 0u);
    // noScan is a start marker followed at once by an end marker, with no scan header; notJpeg
    // begins with 'BM'.
    const Bytes noScan = {0xFF, 0xD8, 0xFF, 0xD9};
    const Bytes notJpeg = {'B', 'M', 0, 0, 0, 0};
    // An FF E1 segment whose length field FF FF runs past the 8 bytes given.
    const Bytes lengthPastTheEnd = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0, 0};
    for (const Bytes& b : {noScan, notJpeg, lengthPastTheEnd})
        EXPECT_EQ(JpegHeadLength(b.data(), b.size()), 0u);
    // A null pointer with zero length gives 0.
    EXPECT_EQ(JpegHeadLength(nullptr, 0), 0u);
}

TEST(LoadThumbnailFromHead, MakesWhatTheWholeBytesMakeReadingOnlyWhatItNeeds)
{
    test::TempDir dir;
    const QImage picture = test::grainyPicture(640, 480);
    sample::ExifBuilder camera;
    // 0x0112 = 6 is the EXIF orientation entry, which the case below expects the thumbnail to be
    // turned by; the block also holds 640x480 and a red 160x120 thumbnail.
    camera.shorts(0, 0x0112, {6}).longs(2, 0xA002, {640}).longs(2, 0xA003, {480})
        .thumbnail(jpegOf(solid(160, 120, Qt::red)));
    sample::ExifBuilder brokenThumbnail;
    brokenThumbnail.longs(2, 0xA002, {640}).longs(2, 0xA003, {480})
        .thumbnail(Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02, 0x00});
    struct Case {
        const char* name;
        Bytes bytes;
        bool restRead;   // the bytes past the head are needed
    };
    const Case cases[] = {
        {"no EXIF thumbnail: decoded a piece at a time", jpegOf(picture), true},
        {"long segments skipped across pieces", test::withSegmentsFirst(jpegOf(picture), 2, 30000), true},
        {"the camera's thumbnail, turned", jpegOf(picture, camera.save()), false},
        {"a thumbnail that does not decode", jpegOf(picture, brokenThumbnail.save()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage whole;
        QSize wholeSize;
        // The result from the whole bytes is the reference; the file load and the head load must
        // match it exactly.
        LoadThumbnailFromMemory(c.bytes.data(), c.bytes.size(), "p.jpg", 100, 100, whole, wholeSize);
        // A file is read a piece at a time too.
        QImage fromFile;
        QSize fileSize;
        test::writeFile(dir / "p.jpg", str(c.bytes));
        // The file is read a piece at a time, and its result must still equal the memory result
        // pixel for pixel.
        LoadThumbnail(dir / "p.jpg", 100, 100, fromFile, fileSize);
        EXPECT_EQ(fileSize, wholeSize);
        EXPECT_EQ(fromFile, whole);

        const std::size_t head = JpegHeadLength(c.bytes.data(), c.bytes.size());
        ASSERT_GT(head, 0u);
        // The bytes must be more than twice the head, so that reading only the head is a real
        // saving and any read past it can be seen.
        ASSERT_GT(c.bytes.size(), 2 * head);
        std::size_t pastHead = 0;
        // Serves pieces from c.bytes the way a file read would: n is clipped to what remains, and
        // is 0 at or past the end.
        const PieceReader read = [&](std::size_t offset, unsigned char* buffer, std::size_t count) {
            const std::size_t n = offset < c.bytes.size() ? std::min(count, c.bytes.size() - offset) : 0;
            std::memcpy(buffer, c.bytes.data() + offset, n);
            // Counts only bytes past head. A read at offset 100 of 500 bytes with head 300 adds
            // 600 - 300 = 300; a read wholly past head adds all of n.
            if (offset + n > head)
                pastHead += offset + n - std::max(offset, head);
            return n;
        };
        QImage fromHead;
        QSize headSize;
        // The head bytes are handed over directly and the total size separately; read is called
        // only for more.
        ASSERT_TRUE(LoadThumbnailFromHead(c.bytes.data(), head, c.bytes.size(), read, "p.jpg", 100, 100,
                                          fromHead, headSize));
        EXPECT_EQ(headSize, wholeSize);
        EXPECT_EQ(fromHead, whole);
        // Only the case with the camera's thumbnail is served from the head alone; the others need
        // the rest of the bytes.
        EXPECT_EQ(pastHead > 0, c.restRead);
    }

    // A head cut short, or no JPEG, leaves the whole bytes to be read.
    const Bytes longHead = test::withSegmentsFirst(jpegOf(picture, camera.save()), 2, 30000);
    // A reader that always returns nothing, so any need beyond the head cannot be met.
    const PieceReader none = [](std::size_t, unsigned char*, std::size_t) { return std::size_t{0}; };
    QImage untouched;
    QSize untouchedSize;
    // A head of 40000 bytes, cut short of what longHead needs, makes the call return false.
    EXPECT_FALSE(LoadThumbnailFromHead(longHead.data(), 40000, longHead.size(), none, "p.jpg", 100, 100,
                                       untouched, untouchedSize));
    // A name that is not a JPEG name gives false even when all the bytes are the head.
    EXPECT_FALSE(LoadThumbnailFromHead(longHead.data(), longHead.size(), longHead.size(), none, "p.bmp", 100,
                                       100, untouched, untouchedSize));
    // Neither refused call wrote into the bitmap.
    EXPECT_TRUE(untouched.isNull());
}

TEST(DecodeJpegBuffer, ConvertsGreyAndAdobeCmykToRgb)
{
    const QColor colour(200, 120, 40);
    sample::JpegOptions cmyk;
    cmyk.adobeCmyk = true;
    sample::JpegOptions grey;
    grey.grayscale = true;
    for (const auto* options : {&cmyk, &grey}) {
        SCOPED_TRACE(options == &cmyk ? "cmyk" : "grey");
        // The same solid colour is encoded once for each set of options.
        const Bytes bytes = sample::encodeJpeg(solid(32, 16, colour), *options);
        QImage bitmap;
        // Decodes from memory; the name appears only in error messages.
        DecodeJpegBuffer(bytes.data(), bytes.size(), bitmap, "c.jpg");
        ASSERT_EQ(bitmap.size(), QSize(32, 16));
        EXPECT_EQ(bitmap.format(), kPictureFormat);
        const QColor got = bitmap.pixelColor(8, 8);
        if (options == &cmyk) {
            // CMYK comes back as RGB within 4 levels of the source colour.
            EXPECT_NEAR(got.red(), colour.red(), 4);
            EXPECT_NEAR(got.green(), colour.green(), 4);
            EXPECT_NEAR(got.blue(), colour.blue(), 4);
        } else {
            // Grey decodes to three equal channels; the grey level itself is not checked.
            EXPECT_EQ(got.red(), got.green());
            EXPECT_EQ(got.green(), got.blue());
        }
    }
}

TEST(DecodeJpegBuffer, DecodesBytesAndNamesTheFileInErrors)
{
    const Bytes bytes = jpegOf(pattern(30, 20));
    QImage bitmap;
    DecodeJpegBuffer(bytes.data(), bytes.size(), bitmap, "x.jpg");
    EXPECT_EQ(bitmap.size(), QSize(30, 20));
    // JpegFrameSize reads the frame header without decoding the picture.
    EXPECT_EQ(JpegFrameSize(bytes.data(), bytes.size()), QSize(30, 20));
    // Three bytes hold no frame header, so the result is an invalid QSize.
    EXPECT_FALSE(JpegFrameSize(bytes.data(), 3).isValid());
    try {
        // Only the first 100 bytes are passed; the error names the file as given, case kept.
        LoadPictureFromMemory(bytes.data(), 100, "holiday.JPG", bitmap);
        ADD_FAILURE() << "no error";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("holiday.JPG"), std::string::npos);
    }
}

// ---- Hostile input ----------------------------------------------------------

TEST_F(LoadPictureTest, BombsAreRefusedBeforeAnythingIsDecoded)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {{"progressive.jpg", test::progressiveBomb()},
                          {"cmyk.jpg", test::cmykBomb()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bomb is under 1000 bytes, yet its frame header claims kBombSide pixels on each
        // side.
        EXPECT_LT(c.bytes.size(), 1000u);
        EXPECT_EQ(JpegFrameSize(c.bytes.data(), c.bytes.size()),
                  QSize(test::kBombSide, test::kBombSide));
        const auto path = write(c.name, str(c.bytes));
        QImage bitmap;
        QSize size;
        try {
            LoadPicture(path, bitmap);
            ADD_FAILURE() << "decoded";
        } catch (const PictureError& e) {
            // "far too short" shows the file was refused by comparing its bytes with its claimed
            // pixels, before any decoding.
            EXPECT_NE(std::string(e.what()).find("far too short"), std::string::npos) << e.what();
        }
        // The thumbnail path and DecodeJpegBuffer refuse the same bytes.
        EXPECT_THROW(LoadThumbnail(path, 80, 80, bitmap, size), PictureError);
        EXPECT_THROW(DecodeJpegBuffer(c.bytes.data(), c.bytes.size(), bitmap, c.name), PictureError);
    }
}

// A bomb long enough to pass the size rule (padding after its end) meets the
// decoder's own memory cap: the coefficients of 134 megapixels in four
// channels would take a gigabyte, and the library stops at its first request.
TEST_F(LoadPictureTest, TheDecoderStopsAtItsMemoryCap)
{
    Bytes bytes = test::cmykBomb();
    // 160 KiB of zero bytes appended lift the file past the size rule.
    bytes.resize(bytes.size() + 160 * 1024, 0);
    const auto path = write("padded.jpg", str(bytes));
    QImage bitmap;
    try {
        LoadPicture(path, bitmap);
        ADD_FAILURE() << "decoded";
    } catch (const PictureError& e) {
        // Without "far too short" the refusal came later, from the decoder, yet the message still
        // names the file.
        EXPECT_EQ(std::string(e.what()).find("far too short"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("padded.jpg"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(bitmap.isNull());
}

TEST_F(LoadPictureTest, AnExifThumbnailLargerThanAThumbnailIsIgnored)
{
    const Bytes bytes = test::exifThumbnailBomb();
    // The whole file stays under 2000 bytes, its thumbnail included.
    EXPECT_LT(bytes.size(), 2000u);
    const auto path = write("camera.jpg", str(bytes));
    QImage thumbnail;
    QSize size;
    LoadThumbnail(path, 80, 80, thumbnail, size);
    // The oversized EXIF thumbnail is skipped, so both size and thumbnail come from the 16x16
    // frame.
    EXPECT_EQ(size, QSize(16, 16));
    EXPECT_EQ(thumbnail.size(), QSize(16, 16));
    QImage bitmap;
    // Loading the picture with a size report skips that thumbnail as well.
    LoadPicture(path, bitmap, size);
    EXPECT_EQ(bitmap.size(), QSize(16, 16));
    EXPECT_EQ(size, QSize(16, 16));
}

// Real pictures of a camera's size, including the flattest (a single colour,
// progressive with optimised tables: the fewest bytes per pixel a JPEG
// encoder makes), are never taken for bombs.
namespace {

// A run-length coded 8-bit Windows bitmap of the given size whose only code
// ends the picture: a few hundred bytes that Qt's reader would expand to
// width x height bytes, and three times that once turned into 24 bits.
Bytes rleBitmap(int width, int height)
{
    Bytes b;
    // Little-endian writers: u16 puts the low byte first, and u32 writes two u16 halves, low half
    // first.
    auto u16 = [&](unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // A 14-byte file header, a 40-byte info header and 256 palette entries of 4 bytes each: the
    // pixels begin at byte 1078.
    const std::uint32_t bits = 14 + 40 + 256 * 4;
    b.push_back('B');
    b.push_back('M');
    // The file size is the headers plus the two RLE bytes.
    u32(bits + 2);      // file size
    u32(0);             // reserved
    u32(bits);          // where the pixels start
    u32(40);            // info header size
    // Width and height go in as given; the 12000x12000 call claims 144 million pixels.
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);             // planes
    u16(8);             // bits per pixel
    u32(1);             // BI_RLE8
    u32(2);             // pixel bytes
    // The two resolution fields.
    u32(2835);
    u32(2835);
    u32(256);           // colours used
    u32(0);
    for (int i = 0; i < 256; ++i)
        u32(static_cast<std::uint32_t>(i * 0x010101));
    b.push_back(0);     // end of bitmap
    b.push_back(1);
    return b;
}

} // namespace

// Pictures decoded for the screen (the stubs' list and show) stay within a
// bounded memory: an ordinary camera picture is decoded as before, one whose
// decoding cannot be made small enough is refused with a message.
TEST(ScreenDecode, OrdinaryPicturesAreDecodedWholeAndOversizedOnesRefused)
{
    sample::JpegOptions progressive;
    progressive.progressive = true;
    // A 2400x1800 progressive picture stands for an ordinary camera picture.
    const auto camera = std::make_shared<const std::vector<unsigned char>>(
        sample::encodeJpeg(pattern(2400, 1800), progressive));
    QImage buffer, bitmap;
    QSize full;
    // A temporary decoder is called with a 1920x1080 screen in original-size mode, and it fills
    // buffer, bitmap and the full size.
    MemoryFrameDecoder(camera, "camera.jpg")(QSize(1920, 1080), ShowOriginalSize, buffer, bitmap, full);
    // The picture is larger than the screen, yet it is decoded whole at 2400x1800 in original-size
    // mode.
    EXPECT_EQ(bitmap.size(), QSize(2400, 1800));
    EXPECT_EQ(full, QSize(2400, 1800));

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"progressive.jpg", test::paddedBomb(11000, true, 130 * 1024)},
        {"rle.bmp", rleBitmap(12000, 12000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MemoryFrameDecoder is given shared ownership of the bytes.
        const auto bytes = std::make_shared<const std::vector<unsigned char>>(c.bytes);
        try {
            // In fit mode on the same screen the decoder still refuses, with a message that names
            // the file.
            MemoryFrameDecoder(bytes, c.name)(QSize(1920, 1080), ShowFitVisible, buffer, bitmap, full);
            ADD_FAILURE() << "decoded";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find("too large to be shown"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        QImage thumbnail;
        QSize size;
        // Thumbnails of the same bytes are refused too.
        EXPECT_THROW(LoadThumbnailFromMemory(bytes->data(), bytes->size(), c.name, 100, 100, thumbnail, size),
                     PictureError);
    }
}

// A picture decoded reduced and placed at its original size, larger than
// the screen, is stretched only where the screen shows it: exactly the
// pixels the whole stretched picture has there.
TEST(PlacePicture, AReducedPictureAtItsOriginalSizeIsStretchedOnlyWhereItIsSeen)
{
    // 40x30 stands for a picture decoded at a tenth of its 400x300.
    const QImage reduced = pattern(40, 30).convertToFormat(kPictureFormat);
    QImage placed(100, 80, kPictureFormat);
    placed.fill(Qt::black);
    {
        QPainter painter(&placed);
        // Passing the full 400x300 size places the reduced picture as at original size on 100x80,
        // centred at (-150, -110).
        PlacePicture(painter, 100, 80, reduced, QSize(400, 300), ShowOriginalSize);
    }
    QImage whole;
    // The reference stretches the whole picture by nearest neighbour to 400x300 and draws it at
    // (100-400)/2 = -150, (80-300)/2 = -110.
    ResampleNearest(reduced, whole, 400, 300);
    QImage expected(100, 80, kPictureFormat);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint((100 - 400) / 2, (80 - 300) / 2), whole);
    }
    // Identical pixels mean that stretching only the visible part samples the same source pixels
    // as stretching the whole.
    EXPECT_EQ(placed, expected);
}

TEST(DecodeJpegBuffer, CameraPicturesAreNeverTakenForBombs)
{
    struct Case {
        const char* name;
        QImage image;
        bool progressive;
        bool grayscale;
    };
    const QImage photo = pattern(2400, 1800);
    // A single colour is the flattest picture, with the fewest bytes per pixel.
    const QImage flat = solid(2400, 1800, QColor(40, 90, 160));
    const Case cases[] = {{"baseline", photo, false, false},
                          {"progressive", photo, true, false},
                          {"flat baseline", flat, false, false},
                          {"flat progressive", flat, true, false},
                          {"flat grey progressive", flat, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sample::JpegOptions options;
        options.progressive = c.progressive;
        options.grayscale = c.grayscale;
        const Bytes bytes = sample::encodeJpeg(c.image, options);
        QImage bitmap;
        // None of these may be refused, whether by the size rule or by the decoder.
        ASSERT_NO_THROW(DecodeJpegBuffer(bytes.data(), bytes.size(), bitmap, "camera.jpg"));
        EXPECT_EQ(bitmap.size(), QSize(2400, 1800));
        // Records pixels per byte in the test report: 4,320,000 pixels in 100,000 bytes would give
        // 43.
        RecordProperty(c.name, std::to_string(2400 * 1800 / bytes.size()) + " pixels per byte");
    }
}

// A FIFO named as a picture would block a reader until somebody writes into
// it; every picture reader refuses it at once.
TEST_F(LoadPictureTest, AFifoIsRefusedAtOnce)
{
    const auto fifo = dir / "pipe.jpg";
    // The FIFO is made with owner read and write; ASSERT stops the test if it cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    QImage bitmap;
    QSize size;
    try {
        LoadPicture(fifo, bitmap);
        ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
        // The refusal comes from the file type, without waiting for a writer.
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_THROW(LoadPicture(fifo, bitmap, size), PictureError);
    EXPECT_THROW(LoadThumbnail(fifo, 80, 80, bitmap, size), PictureError);
    const auto bmp = dir / "pipe.bmp";
    ASSERT_EQ(::mkfifo(bmp.c_str(), 0600), 0);
    // A FIFO under a bitmap name is refused on the bitmap path too.
    EXPECT_THROW(LoadThumbnail(bmp, 80, 80, bitmap, size), PictureError);
    ExifInfo info;
    // ReadExif returns 0 for the FIFO and adds no rows.
    EXPECT_EQ(ReadExif(fifo, info), 0);
    EXPECT_TRUE(info.rows.empty());
}

} // namespace
