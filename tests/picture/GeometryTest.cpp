// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting, resampling and placing pictures.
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

// ---- Geometry -------------------------------------------------------------

struct FitCase {
    // Source width and height, and the side of the square box passed to FitSize as both the width
    // and the height limit.
    int w, h, box;
    // Expected fitted size: 1600x1200 in 80 gives the ratio 80 / 1600 = 0.05, and 1200 × 0.05 =
    // 60.
    int nw, nh;
};

TEST(FitSize, FollowsSinglePrecisionRatiosAndTruncation)
{
    // A picture that already fits (70x50) comes back unchanged rather than enlarged, and the two
    // very thin rows check that a side never drops below one pixel.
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
        // The trace names the failing row, since every row runs inside this one test.
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.box);
        EXPECT_EQ(FitSize(c.w, c.h, c.box, c.box), QSize(c.nw, c.nh));
    }
}

struct PlaceCase {
    const char* name;
    // W and H are the canvas, w and h the picture; going by the case names, mode 0 is original
    // size, 1 is full screen, 2 is fit, and 7 behaves as fit.
    int W, H, w, h, mode;
    bool preview;
    QRect rect;
};

TEST(PlacementRect, ScaleModes)
{
    // Worked offsets: a 640x480 picture on 1024x768 sits at ((1024 − 640) / 2, (768 − 480) / 2) =
    // (192, 144); at original size 1600x1200 gives (−288, −216); for 101x99, 461.5 and 334.5
    // truncate to 461 and 334; a fitted 3000x2000 is 1023x682, so its top is (768 − 682) / 2 = 43.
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
        EXPECT_EQ(PlacementRect(c.W, c.H, c.w, c.h, c.mode, c.preview), c.rect);
    }
}

TEST(PlacePicture, DrawsOnlyThePlacedRectangle)
{
    QImage canvas(1024, 768, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    PlacePicture(canvas, solid(1600, 1200, Qt::white), ShowFitVisible);
    // The fitted 1600x1200 is 1023x767 at the origin, so it covers columns 0..1022 and rows
    // 0..766.
    EXPECT_EQ(canvas.pixel(1022, 766), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(1023, 0), qRgb(0, 0, 0));   // the free column
    EXPECT_EQ(canvas.pixel(0, 767), qRgb(0, 0, 0));    // the free row

    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    // This overload takes the canvas size explicitly; the centred 640x480 spans columns 192..831
    // and rows 144..623, and the four probes below sit on both sides of each edge.
    PlacePicture(painter, 1024, 768, solid(640, 480, Qt::red), ShowOriginalSize);
    // Painting must end before the canvas pixels are read.
    painter.end();
    EXPECT_EQ(canvas.pixel(192, 144), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(191, 144), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(831, 623), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(832, 623), qRgb(0, 0, 0));

    canvas.fill(Qt::black);
    // A null picture leaves the freshly filled canvas untouched.
    PlacePicture(canvas, QImage(), ShowFullScreen);  // nothing to draw
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 0));
}

// ---- Resampling ------------------------------------------------------------

TEST(ResampleNearest, SamplesTruncatedSinglePrecisionPositions)
{
    // Red encodes the column (x × 50) and green the row (y × 100), so each sampled colour names
    // the source pixel it came from.
    QImage source(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    QImage destination;
    ResampleNearest(source, destination, 2, 2);
    ASSERT_EQ(destination.size(), QSize(2, 2));
    EXPECT_EQ(destination.format(), kPictureFormat);
    // fx = 2.5, fy = 1.5: columns 0, 2; rows 0, 1.
    EXPECT_EQ(destination.pixel(0, 0), qRgb(0, 0, 7));
    // Destination column 1 samples 1 × 2.5 = 2.5, which truncates to column 2, giving red 100.
    EXPECT_EQ(destination.pixel(1, 0), qRgb(100, 0, 7));
    EXPECT_EQ(destination.pixel(1, 1), qRgb(100, 100, 7));

    // Enlarging repeats pixels and never reads past the edge.
    ResampleNearest(source, destination, 11, 7);
    // Column 10 maps to 10 × 5/11 ≈ 4.5 → 4 and row 6 to 6 × 3/7 ≈ 2.6 → 2, the last column and
    // row, so red and green are both 200.
    EXPECT_EQ(destination.pixel(10, 6), qRgb(200, 200, 7));
    EXPECT_EQ(destination.pixel(0, 0), qRgb(0, 0, 7));
}

TEST(ResampleNearest, CopiesConvertsAndLeavesDestinationOnNullSource)
{
    const QImage argb = solid(40, 30, QColor(10, 20, 30)).convertToFormat(QImage::Format_ARGB32);
    QImage destination;
    ResampleNearest(argb, destination, 40, 30);  // same size: a plain copy
    // A same-size call is expected to equal the ARGB source, while the reduced call below yields
    // kPictureFormat.
    EXPECT_EQ(destination, argb);
    ResampleNearest(argb, destination, 20, 15);
    EXPECT_EQ(destination.format(), kPictureFormat);
    EXPECT_EQ(destination.pixel(19, 14), qRgb(10, 20, 30));
    EXPECT_EQ(argb.format(), QImage::Format_ARGB32);  // the source is untouched

    const QImage before = destination;
    // A null source leaves the earlier destination as it was, for both ResampleNearest and
    // ScaleToFit.
    ResampleNearest(QImage(), destination, 10, 10);
    EXPECT_EQ(destination, before);
    ScaleToFit(QImage(), destination, 80, 80);
    EXPECT_EQ(destination, before);
    // A zero or negative size is raised to one pixel on each axis.
    ResampleNearest(argb, destination, 0, -3);  // no empty bitmap: one pixel
    EXPECT_EQ(destination.size(), QSize(1, 1));
}

TEST(ResampleArea, AveragesWhatEachPixelCovers)
{
    // Columns 0, 100, 200, 30 reduced to two: (0 + 100) / 2 and (200 + 30) / 2.
    QImage source(4, 2, QImage::Format_RGB888);
    // Green is 0 in row 0 and 90 in row 1, so reducing to a single row gives 45.
    const int values[] = {0, 100, 200, 30};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(values[x], y * 90, 255));
    QImage destination;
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
    ResampleArea(three, destination, 2, 1);
    // Each destination pixel covers 1.5 source columns: (0 × 1 + 90 × 0.5) / 1.5 = 30 and (90 ×
    // 0.5 + 180 × 1) / 1.5 = 150.
    EXPECT_EQ(destination.pixel(0, 0), qRgb(30, 30, 30));
    EXPECT_EQ(destination.pixel(1, 0), qRgb(150, 150, 150));

    // A flat colour stays exactly that colour at any size, from any format;
    // a fine checkerboard becomes its mean grey.
    const QImage flat = solid(501, 377, QColor(17, 200, 93)).convertToFormat(QImage::Format_ARGB32);
    // 501x377 to 128x96 gives fractional coverage on both axes, so any error in the weights would
    // show as a changed colour.
    ResampleArea(flat, destination, 128, 96);
    EXPECT_EQ(destination.size(), QSize(128, 96));
    for (const QPoint p : {QPoint(0, 0), QPoint(127, 95), QPoint(64, 40)})
        EXPECT_EQ(destination.pixel(p), qRgb(17, 200, 93));
    QImage checker(400, 300, QImage::Format_RGB888);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ResampleArea(checker, destination, 100, 75);
    // Each destination pixel covers 4x4 alternating black and white pixels, averaging 127.5; the
    // tolerance of 1 allows either rounding.
    EXPECT_NEAR(qRed(destination.pixel(50, 30)), 128, 1);

    const QImage before = destination;
    ResampleArea(QImage(), destination, 10, 10);
    EXPECT_EQ(destination, before);
}

TEST(ScaleToFit, MakesTheFitSizeAndCopiesSmallPictures)
{
    const QImage big = pattern(1600, 1200);
    QImage thumb;
    ScaleToFit(big, thumb, 80, 80);
    // Matches FitSize for the same picture and box.
    EXPECT_EQ(thumb.size(), QSize(80, 60));
    const QImage small = pattern(70, 50);
    ScaleToFit(small, thumb, 80, 80);
    // A picture already inside the box is copied at its own size.
    EXPECT_EQ(thumb, small);
}

// A picture decoded reduced and placed at its original size, larger than
// the screen, is stretched only where the screen shows it: exactly the
// pixels the whole stretched picture has there.
TEST(PlacePicture, AReducedPictureAtItsOriginalSizeIsStretchedOnlyWhereItIsSeen)
{
    // The 40x30 picture stands for one decoded at a tenth of its 400x300 full size.
    const QImage reduced = pattern(40, 30).convertToFormat(kPictureFormat);
    QImage placed(100, 80, kPictureFormat);
    placed.fill(Qt::black);
    {
        // The painter lives in its own block so that it is destroyed, ending painting, before
        // placed is compared.
        QPainter painter(&placed);
        // The extra QSize is the full size; at original size on a 100x80 canvas it is centred at
        // ((100 − 400) / 2, (80 − 300) / 2) = (−150, −110).
        PlacePicture(painter, 100, 80, reduced, QSize(400, 300), ShowOriginalSize);
    }
    QImage whole;
    ResampleNearest(reduced, whole, 400, 300);
    QImage expected(100, 80, kPictureFormat);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        // The reference stretches the whole picture with ResampleNearest and draws it at the same
        // offset, so equality means the visible part matches pixel for pixel.
        painter.drawImage(QPoint((100 - 400) / 2, (80 - 300) / 2), whole);
    }
    EXPECT_EQ(placed, expected);
}


} // namespace
