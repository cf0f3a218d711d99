// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's loader: the list it makes of a package, its thumbnails, and
// its end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "ViewerTestSupport.h"

using namespace pictura;
using namespace pictura::viewer;
using namespace pictura::test;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The loader

TEST_F(ViewerTest, LoaderListsPicturesInPackageOrderWithTheirData)
{
    PackageBuilder b(kStubLength);
    b.music = "music bytes";
    addPicture(b, "red.jpg", red, caption("Ann", "Sunset"));
    addPicture(b, "wide.JPEG", wide);
    addPicture(b, "blue.bmp", blue);
    const fs::path path = write(b);
    auto stream = PackageStream::openFile(path);
    std::vector<std::unique_ptr<ListItemData>> items;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        items.push_back(std::move(item));
        return true;
    });

    struct Expected {
        const char* name;
        const char* size;
        QSize thumbnail;
        QRgb colour;
    };
    const Expected expected[] = {
        {"red.jpg", "300 x 150", QSize(100, 50), qRgb(255, 0, 0)},
        {"wide.JPEG", "40 x 30", QSize(40, 30), qRgb(0, 255, 0)}, // never enlarged
        {"blue.bmp", "20 x 200", QSize(10, 100), qRgb(0, 0, 255)},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ListItemData& item = *items[i];
        EXPECT_EQ(item.name, expected[i].name);
        EXPECT_EQ(item.sizeText, expected[i].size);
        EXPECT_EQ(item.thumbnail.size(), expected[i].thumbnail);
        const QColor centre = item.thumbnail.pixelColor(item.thumbnail.width() / 2, item.thumbnail.height() / 2);
        EXPECT_NEAR(centre.red(), qRed(expected[i].colour), 8);
        EXPECT_NEAR(centre.blue(), qBlue(expected[i].colour), 8);
        // The record position leads back to this picture's record.
        MemoryStream memory;
        PackagePictureRecord record;
        stream->seek(item.recordPosition);
        ASSERT_TRUE(ReadPackagePicture(*stream, memory, record));
        EXPECT_EQ(record.fileName, expected[i].name);
    }
    EXPECT_EQ(items[0]->recordPosition, static_cast<std::int64_t>(kStubLength + 944 + b.music.size()));
    EXPECT_TRUE(items[0]->captionBlock == caption("Ann", "Sunset"));

    // A receiver that wants no more gets nothing after it said so, though
    // the pictures after it were being made meanwhile.
    int delivered = 0;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData>) {
        ++delivered;
        return false;
    });
    EXPECT_EQ(delivered, 1);
}

TEST_F(ViewerTest, LoaderListsNoMoreThanItsBoundOfPictures)
{
    // A package may hold more records than a list keeps in bounded memory:
    // the list ends at its bound, in package order.
    PackageBuilder b(kStubLength);
    addPicture(b, "one.bmp", blue);
    addPicture(b, "two.bmp", blue);
    addPicture(b, "three.bmp", blue);
    auto stream = PackageStream::openFile(write(b));
    std::vector<std::string> names;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        names.push_back(item->name);
        return true;
    }, 1.0, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"one.bmp", "two.bmp"}));
}

// The window is built before its thumbnails are read: nothing is read
// until the event loop turns, then the list fills.
TEST_F(ViewerTest, ThumbnailsAreReadOnceTheWindowIsUp)
{
    PackageBuilder b(kStubLength);
    addPicture(b, "one.bmp", blue);
    addPicture(b, "two.bmp", blue);
    ExeMainFormOptions options;
    options.packagePath = write(b);
    options.payloadOffset = static_cast<std::int64_t>(kStubLength);
    TExeMainForm window(options);
    ASSERT_TRUE(window.ready());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCoreApplication::sendPostedEvents(&window, WM_PICTURELOADED);
    EXPECT_EQ(window.itemCount(), 0);
    waitForLoader(window);
    EXPECT_EQ(window.itemCount(), 2);
}

TEST_F(ViewerTest, LoaderTakesTheExifThumbnailTurnedAsTheCameraWasHeld)
{
    // A phone picture stored sideways (orientation 6) whose EXIF thumbnail
    // is red while the picture is blue: the list shows the thumbnail, never
    // the decoded picture, and the size as shown.
    QImage small(160, 80, QImage::Format_RGB888);
    small.fill(Qt::red);
    QImage stored(300, 150, QImage::Format_RGB888);
    stored.fill(Qt::blue);
    sample::ExifBuilder exif;
    exif.shorts(0, 0x0112, {6}).longs(2, 0xA002, {300}).longs(2, 0xA003, {150})
        .thumbnail(sample::encodeJpeg(small));
    sample::JpegOptions options;
    options.exifBlock = exif.save();
    const sample::Bytes bytes = sample::encodeJpeg(stored, options);
    PackageBuilder b(kStubLength);
    addPicture(b, "phone.jpg", std::string(bytes.begin(), bytes.end()));
    auto stream = PackageStream::openFile(write(b));
    std::vector<std::unique_ptr<ListItemData>> items;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        items.push_back(std::move(item));
        return true;
    });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->sizeText, "150 x 300");
    EXPECT_EQ(items[0]->thumbnail.size(), QSize(50, 100));
    EXPECT_GT(items[0]->thumbnail.pixelColor(25, 50).red(), 230);
}

TEST_F(ViewerTest, LoaderMakesTheThumbnailOfThePictureBytesWhereverItsHeadEnds)
{
    // The loader reads a picture's head first and the rest only when it
    // needs it: the list must show what the whole bytes make.
    const QImage picture = test::grainyPicture(900, 600);
    sample::ExifBuilder camera;
    camera.longs(2, 0xA002, {900}).longs(2, 0xA003, {600}).thumbnail(sample::encodeJpeg(small(Qt::red)));
    sample::ExifBuilder broken;
    broken.longs(2, 0xA002, {900}).longs(2, 0xA003, {600}).thumbnail(sample::Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0, 2});
    sample::JpegOptions withCamera;
    withCamera.exifBlock = camera.save();
    sample::JpegOptions withBroken;
    withBroken.exifBlock = broken.save();
    const std::pair<const char*, sample::Bytes> pictures[] = {
        {"grainy.jpg", sample::encodeJpeg(picture)},
        {"camera.jpg", sample::encodeJpeg(picture, withCamera)},
        {"broken-thumbnail.jpg", sample::encodeJpeg(picture, withBroken)},
        // Heads longer than the first read: the camera's thumbnail stands
        // after 150 KB of other segments (the head is read on), or after
        // 600 KB (the picture is read whole).
        {"long-head.jpg", test::withSegmentsFirst(sample::encodeJpeg(picture, withCamera), 3, 50000)},
        {"longer-head.jpg", test::withSegmentsFirst(sample::encodeJpeg(picture, withCamera), 10, 60000)},
    };
    PackageBuilder b(kStubLength);
    for (const auto& [name, bytes] : pictures)
        addPicture(b, name, std::string(bytes.begin(), bytes.end()));
    addPicture(b, "after.jpg", red);
    auto stream = PackageStream::openFile(write(b));
    std::vector<std::unique_ptr<ListItemData>> items;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        items.push_back(std::move(item));
        return true;
    });
    ASSERT_EQ(items.size(), std::size(pictures) + 1);
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        const auto& [name, bytes] = pictures[i];
        SCOPED_TRACE(name);
        const CellThumbnail made = MakeCellThumbnail(
            Source::memory(std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.end()), name),
            QSize(kThumbnailBox, kThumbnailBox), kListBackground);
        const QImage& whole = made.image;
        const QSize& size = made.pictureSize;
        EXPECT_EQ(items[i]->sizeText, std::to_string(size.width()) + " x " + std::to_string(size.height()));
        EXPECT_EQ(items[i]->thumbnail, whole);
    }
    EXPECT_EQ(items.back()->sizeText, "300 x 150");
}

TEST_F(ViewerTest, LoaderListsAnUndecodablePictureAsBrokenAndEndsOnlyAtAnUnreadableRecord)
{
    struct Case {
        const char* name;
        std::function<void(PackageBuilder&)> tail;
        std::size_t listed;
    };
    const std::vector<Case> cases = {
        {"no picture at all", [](PackageBuilder&) {}, 0},
        {"undecodable bytes are listed and the list goes on", [&](PackageBuilder& b) {
             addPicture(b, "a.jpg", red);
             addPicture(b, "broken.jpg", "not a jpeg");
             addPicture(b, "c.jpg", red);
         }, 3},
        {"bytes cut short", [&](PackageBuilder& b) {
             addPicture(b, "a.jpg", red);
             PackagePictureRecord r;
             r.fileName = "cut.jpg";
             r.dataLength = 1000000;
             b.raw(r, red);
         }, 1},
        {"half a record at the end", [&](PackageBuilder& b) {
             addPicture(b, "a.jpg", red);
             addPicture(b, "b.jpg", wide);
             b.pictures += std::string(100, 'x');
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageBuilder b(kStubLength);
        c.tail(b);
        auto window = open(write(b));
        ASSERT_TRUE(window->ready());
        EXPECT_EQ(window->itemCount(), static_cast<int>(c.listed));
        EXPECT_EQ(window->listView()->count(), static_cast<int>(c.listed));
        EXPECT_TRUE(messages.empty());
        // Every listed item, the broken one included, shows its frame and
        // can be selected.
        window->resize(549, 419);
        window->show();
        QListWidget* list = window->listView();
        const QImage shown = list->viewport()->grab().toImage();
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE(i);
            const QRect cell = list->visualItemRect(list->item(i));
            int drawn = 0;
            for (int y = cell.top() + 8; y < cell.top() + 96; ++y)
                for (int x = cell.left() + 8; x < cell.left() + 96; ++x)
                    drawn += shown.pixelColor(x, y) != shown.pixelColor(cell.left() + 1, cell.top() + 1) ? 1 : 0;
            EXPECT_GT(drawn, 50);
            list->setCurrentItem(list->item(i));
            EXPECT_TRUE(list->item(i)->isSelected());
        }
    }
}

TEST_F(ViewerTest, ClosingTheWindowWhileTheLoaderRunsStopsIt)
{
    PackageBuilder b(kStubLength);
    for (int i = 0; i < 40; ++i)
        addPicture(b, "p" + std::to_string(i) + ".jpg", red);
    ExeMainFormOptions options;
    options.packagePath = write(b);
    options.payloadOffset = kStubLength;
    auto window = std::make_unique<TExeMainForm>(options);
    ASSERT_TRUE(window->ready());
    window.reset(); // joins the loader; nothing reaches the deleted window
    QCoreApplication::processEvents();
    SUCCEED();
}
