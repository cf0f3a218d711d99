// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile pictures: bombs, memory caps, oversized pictures for the screen,
// FIFOs.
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
        EXPECT_LT(c.bytes.size(), 1000u);
        EXPECT_EQ(test::headSize(c.bytes.data(), c.bytes.size()),
                  QSize(test::kBombSide, test::kBombSide));
        const auto path = write(c.name, str(c.bytes));
        QImage bitmap;
        QSize size;
        try {
            test::loadPicture(path, bitmap);
            ADD_FAILURE() << "decoded";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find("far too short"), std::string::npos) << e.what();
        }
        EXPECT_THROW(test::loadThumbnail(path, 80, bitmap, size), PictureError);
        EXPECT_THROW(test::decodeStored(c.bytes.data(), c.bytes.size(), bitmap, c.name), PictureError);
    }
}

// A bomb long enough to pass the size rule (padding after its end) meets the
// decoder's own memory cap: the coefficients of 134 megapixels in four
// channels would take a gigabyte, and the library stops at its first request.
TEST_F(LoadPictureTest, TheDecoderStopsAtItsMemoryCap)
{
    Bytes bytes = test::cmykBomb();
    bytes.resize(bytes.size() + 160 * 1024, 0);
    const auto path = write("padded.jpg", str(bytes));
    QImage bitmap;
    try {
        test::loadPicture(path, bitmap);
        ADD_FAILURE() << "decoded";
    } catch (const PictureError& e) {
        EXPECT_EQ(std::string(e.what()).find("far too short"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("padded.jpg"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(bitmap.isNull());
}

TEST_F(LoadPictureTest, AnExifThumbnailLargerThanAThumbnailIsIgnored)
{
    const Bytes bytes = test::exifThumbnailBomb();
    EXPECT_LT(bytes.size(), 2000u);
    const auto path = write("camera.jpg", str(bytes));
    QImage thumbnail;
    QSize size;
    test::loadThumbnail(path, 80, thumbnail, size);
    EXPECT_EQ(size, QSize(16, 16));
    EXPECT_EQ(thumbnail.size(), QSize(16, 16));
    QImage bitmap;
    test::loadPicture(path, bitmap, size);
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
    auto u16 = [&](unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const std::uint32_t bits = 14 + 40 + 256 * 4;
    b.push_back('B');
    b.push_back('M');
    u32(bits + 2);      // file size
    u32(0);             // reserved
    u32(bits);          // where the pixels start
    u32(40);            // info header size
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);             // planes
    u16(8);             // bits per pixel
    u32(1);             // BI_RLE8
    u32(2);             // pixel bytes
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
    const auto camera = std::make_shared<const std::vector<unsigned char>>(
        sample::encodeJpeg(pattern(2400, 1800), progressive));
    QImage buffer, bitmap;
    QSize full;
    ScreenFrameDecoder(Source::memory(camera, "camera.jpg"))(QSize(1920, 1080), ShowOriginalSize, Qt::black, buffer, bitmap, full);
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
        const auto bytes = std::make_shared<const std::vector<unsigned char>>(c.bytes);
        try {
            ScreenFrameDecoder(Source::memory(bytes, c.name))(QSize(1920, 1080), ShowFitVisible, Qt::black, buffer, bitmap, full);
            ADD_FAILURE() << "decoded";
        } catch (const PictureError& e) {
            EXPECT_NE(std::string(e.what()).find("too large to be shown"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        QImage thumbnail;
        QSize size;
        EXPECT_THROW(test::loadThumbnail(bytes->data(), bytes->size(), c.name, 100, thumbnail, size),
                     PictureError);
    }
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
        ASSERT_NO_THROW(test::decodeStored(bytes.data(), bytes.size(), bitmap, "camera.jpg"));
        EXPECT_EQ(bitmap.size(), QSize(2400, 1800));
        RecordProperty(c.name, std::to_string(2400 * 1800 / bytes.size()) + " pixels per byte");
    }
}

// A FIFO named as a picture would block a reader until somebody writes into
// it; every picture reader refuses it at once.
TEST_F(LoadPictureTest, AFifoIsRefusedAtOnce)
{
    const auto fifo = dir / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    QImage bitmap;
    QSize size;
    try {
        test::loadPicture(fifo, bitmap);
        ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_THROW(test::loadPicture(fifo, bitmap, size), PictureError);
    EXPECT_THROW(test::loadThumbnail(fifo, 80, bitmap, size), PictureError);
    const auto bmp = dir / "pipe.bmp";
    ASSERT_EQ(::mkfifo(bmp.c_str(), 0600), 0);
    EXPECT_THROW(test::loadThumbnail(bmp, 80, bitmap, size), PictureError);
    ExifInfo info;
    EXPECT_EQ(ReadExif(fifo, info), 0);
    EXPECT_TRUE(info.rows.empty());
}


} // namespace
