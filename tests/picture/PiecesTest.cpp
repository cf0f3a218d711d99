// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read a piece at a time (a package's head in memory, the rest
// on demand).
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

// ---- Thumbnails from a picture's head --------------------------------------

// The length of a JPEG's head: its segments up to the header of the first
// scan, which is all a stored thumbnail and the frame size are read from.
std::size_t headLength(const Bytes& bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const unsigned char marker = bytes[at + 1];
        at += 2 + ((std::size_t(bytes[at + 2]) << 8) | bytes[at + 3]);
        if (marker == 0xDA)
            return at;
    }
    return 0;
}

// A source of pieces over bytes: the first `head` in memory, the rest read on
// demand and counted.
Source piecesOf(const Bytes& bytes, std::size_t head, std::size_t& pastHead)
{
    auto inMemory = std::make_shared<const std::vector<unsigned char>>(bytes.begin(),
                                                                        bytes.begin() + static_cast<std::ptrdiff_t>(head));
    return Source::pieces(inMemory, bytes.size(),
                          [&bytes, head, &pastHead](std::size_t offset, unsigned char* buffer, std::size_t count) {
                              const std::size_t n = offset < bytes.size() ? std::min(count, bytes.size() - offset) : 0;
                              std::memcpy(buffer, bytes.data() + offset, n);
                              if (offset + n > head)
                                  pastHead += offset + n - std::max(offset, head);
                              return n;
                          },
                          "p.jpg");
}

TEST(PiecesSource, MakesWhatTheWholeBytesMakeReadingOnlyWhatItNeeds)
{
    test::TempDir dir;
    const QImage picture = test::grainyPicture(640, 480);
    sample::ExifBuilder camera;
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
        test::loadThumbnail(c.bytes.data(), c.bytes.size(), "p.jpg", 100, whole, wholeSize);
        // A file is read a piece at a time too.
        QImage fromFile;
        QSize fileSize;
        test::writeFile(dir / "p.jpg", str(c.bytes));
        test::loadThumbnail(dir / "p.jpg", 100, fromFile, fileSize);
        EXPECT_EQ(fileSize, wholeSize);
        EXPECT_EQ(fromFile, whole);

        const std::size_t head = headLength(c.bytes);
        ASSERT_GT(head, 0u);
        ASSERT_GT(c.bytes.size(), 2 * head);
        std::size_t pastHead = 0;
        QImage fromHead;
        QSize headSize;
        test::loadThumbnail(piecesOf(c.bytes, head, pastHead), 100, fromHead, headSize);
        EXPECT_EQ(headSize, wholeSize);
        EXPECT_EQ(fromHead, whole);
        EXPECT_EQ(pastHead > 0, c.restRead);
    }

    // A head cut short whose rest cannot be read is an error, not a picture.
    const Bytes longHead = test::withSegmentsFirst(jpegOf(picture, camera.save()), 2, 30000);
    const Source cut = Source::pieces(
        std::make_shared<const std::vector<unsigned char>>(longHead.begin(), longHead.begin() + 40000),
        longHead.size(), [](std::size_t, unsigned char*, std::size_t) { return std::size_t{0}; }, "p.jpg");
    QImage untouched;
    QSize untouchedSize;
    EXPECT_THROW(test::loadThumbnail(cut, 100, untouched, untouchedSize), PictureError);
    EXPECT_TRUE(untouched.isNull());
}

} // namespace
