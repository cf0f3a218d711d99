// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures turned as their EXIF orientation says: the thumbnail (both
// paths), the shown picture and its composed frame, the size as shown, and
// the setting that shows every picture as stored.
#include <string>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Common.h"
#include "JpegWriter.h"
#include "Orientation.h"
#include "PipelineCalls.h"
#include "Slideshow.h"
#include "TempDir.h"

using namespace pictura;
using pictura::sample::Bytes;

namespace {

enum Quadrant { TL, TR, BL, BR };
const QRgb kQuadrantColours[] = {qRgb(230, 20, 20), qRgb(20, 200, 20), qRgb(20, 20, 230),
                                 qRgb(240, 240, 240)};

// A stored picture of four flat quadrants: which one lands in a corner shows
// every turn and mirror.
QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(kQuadrantColours[TL]));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(kQuadrantColours[TR]));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(kQuadrantColours[BL]));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(kQuadrantColours[BR]));
    return image;
}

// The stored quadrant nearest in colour.
int quadrantAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int q = 0; q < 4; ++q) {
        const int d = std::abs(c.red() - qRed(kQuadrantColours[q]))
                      + std::abs(c.green() - qGreen(kQuadrantColours[q]))
                      + std::abs(c.blue() - qBlue(kQuadrantColours[q]));
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

// Which stored quadrants an image shows at its top-left and top-right
// corners (sampled at the quadrants' centres of the area).
std::pair<int, int> topCorners(const QImage& image, QRect area)
{
    const int y = area.top() + area.height() / 4;
    return {quadrantAt(image, area.left() + area.width() / 4, y),
            quadrantAt(image, area.left() + area.width() * 3 / 4, y)};
}

Bytes jpegWith(const QImage& image, int orientation, const Bytes& thumbnail = {})
{
    sample::JpegOptions options;
    options.quality = 95;
    if (orientation != 0 || !thumbnail.empty()) {
        sample::ExifBuilder exif;
        if (orientation != 0)
            exif.shorts(0, 0x0112, {static_cast<std::uint16_t>(orientation)});
        if (!thumbnail.empty())
            exif.longs(2, 0xA002, {static_cast<std::uint32_t>(image.width())})
                .longs(2, 0xA003, {static_cast<std::uint32_t>(image.height())})
                .thumbnail(thumbnail);
        options.exifBlock = exif.save();
    }
    return sample::encodeJpeg(image, options);
}

struct OrientationCase {
    int tag;
    int shownTopLeft, shownTopRight; // stored quadrants seen there
    bool swapped;
};

const OrientationCase kCases[] = {
    {1, TL, TR, false}, {2, TR, TL, false}, {3, BR, BL, false}, {4, BL, BR, false},
    {5, TL, BL, true},  {6, BL, TL, true},  {7, BR, TR, true},  {8, TR, BR, true},
    // Missing or invalid: as stored.
    {0, TL, TR, false}, {9, TL, TR, false}, {65535, TL, TR, false},
};

class OrientationTest : public testing::Test {
protected:
    test::TempDir dir;
    void TearDown() override { SetAutoRotate(true); }

    std::filesystem::path write(const Bytes& bytes)
    {
        test::writeFile(dir / "phone.jpg", std::string(bytes.begin(), bytes.end()));
        return dir / "phone.jpg";
    }

    // Every way a picture is shown, checked against what the case expects.
    void expectShown(const OrientationCase& c, const Bytes& withoutThumb, const Bytes& withThumb)
    {
        const QSize stored(64, 32);
        const QSize shown = c.swapped ? stored.transposed() : stored;
        const QSize thumbShown = c.swapped ? QSize(8, 16) : QSize(16, 8);
        const std::pair<int, int> corners{c.shownTopLeft, c.shownTopRight};

        for (const Bytes* bytes : {&withoutThumb, &withThumb}) {
            SCOPED_TRACE(bytes == &withThumb ? "EXIF thumbnail" : "reduced decode");
            const auto path = write(*bytes);
            QImage thumb;
            QSize size;
            test::loadThumbnail(path, 16, thumb, size);
            EXPECT_EQ(size, shown);  // the size text as shown
            ASSERT_EQ(thumb.size(), thumbShown);
            EXPECT_EQ(topCorners(thumb, thumb.rect()), corners);

            QImage memoryThumb;
            QSize memorySize;
            test::loadThumbnail(bytes->data(), bytes->size(), "phone.jpg", 16, memoryThumb,
                                    memorySize);
            EXPECT_EQ(memorySize, shown);
            EXPECT_EQ(memoryThumb, thumb);

            // The browse and add-pictures preview: thumbnail or picture, as shown.
            QImage preview;
            test::loadPicture(path, preview, size);
            EXPECT_EQ(size, shown);
            EXPECT_EQ(topCorners(preview, preview.rect()), corners);
        }

        // The show and the comment editor: the whole picture, then the frame.
        const auto path = write(withoutThumb);
        QImage picture;
        test::loadPicture(path, picture);
        ASSERT_EQ(picture.size(), shown);
        EXPECT_EQ(topCorners(picture, picture.rect()), corners);
        QImage packaged;
        test::loadPicture(withoutThumb.data(), withoutThumb.size(), "phone.JPG", packaged);
        EXPECT_EQ(packaged, picture);

        ShowPicture show;
        show.picture = picture;
        ShowSettings settings;
        settings.ShowComment = false;
        QImage frame(200, 100, QImage::Format_RGB32);
        ComposeFrame(frame, show, settings);
        const QRect placed = PlacementRect(200, 100, shown.width(), shown.height(), ShowFitVisible);
        EXPECT_EQ(placed.size(), c.swapped ? QSize(32, 64) : QSize(64, 32));
        EXPECT_EQ(topCorners(frame, placed), corners);

        // The show's and the video's decode: reduced for a smaller canvas, turned and placed
        // as the show places the whole picture.
        ShowPicture reduced;
        QImage buffer;
        ScreenFrameDecoder(path)(QSize(40, 20), ShowFitVisible, Qt::black, buffer, reduced.picture, reduced.fullSize);
        EXPECT_EQ(reduced.fullSize, shown);
        QImage small(40, 20, QImage::Format_RGB32);
        ComposeFrame(small, reduced, settings);
        EXPECT_EQ(topCorners(small, PlacementRect(40, 20, shown.width(), shown.height(), ShowFitVisible)),
                  corners);
    }
};

TEST_F(OrientationTest, EveryOrientationIsShownUpright)
{
    const QImage stored = quadrants(64, 32);
    const Bytes thumbnail = sample::encodeJpeg(quadrants(32, 16));
    for (const OrientationCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.tag);
        expectShown(c, jpegWith(stored, c.tag), jpegWith(stored, c.tag, thumbnail));
    }
}

TEST_F(OrientationTest, SettingOffShowsEveryPictureAsStored)
{
    SetAutoRotate(false);
    const QImage stored = quadrants(64, 32);
    const Bytes thumbnail = sample::encodeJpeg(quadrants(32, 16));
    for (int tag : {3, 6, 8}) {
        SCOPED_TRACE(testing::Message() << "orientation " << tag);
        expectShown({tag, TL, TR, false}, jpegWith(stored, tag), jpegWith(stored, tag, thumbnail));
    }
}

TEST(OrientImage, KeepsFormatAndMovesPixelsExactly)
{
    QImage stored(3, 2, kPictureFormat);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            stored.setPixel(x, y, qRgb(10 * x, 10 * y, 7));
    // Orientation 6 turns a quarter clockwise: the stored bottom-left pixel
    // is shown top-left, the stored top-left top-right.
    const QImage turned = OrientImage(stored, 6);
    ASSERT_EQ(turned.size(), QSize(2, 3));
    EXPECT_EQ(turned.format(), kPictureFormat);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(turned.pixel(x, y), stored.pixel(y, 1 - x)) << x << "," << y;
}

} // namespace
