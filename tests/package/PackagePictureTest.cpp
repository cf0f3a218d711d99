// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <turbojpeg.h>

#include "Common.h"
#include "PackageBuilder.h"
#include "Packagepicture.h"

using namespace pictura;
using pictura::test::PackageBuilder;

namespace {

QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 20, y * 30, 128));
    return image;
}

std::string jpegBytes(int w, int h)
{
    const QImage image = pattern(w, h);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, image.constBits(), w, static_cast<int>(image.bytesPerLine()), h, TJPF_RGB, &out,
                &size, TJSAMP_444, 95, 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

std::string bmpBytes(int w, int h)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    pattern(w, h).save(&buffer, "BMP");
    return data.toStdString();
}

MemoryStream memoryOf(const std::string& bytes)
{
    return MemoryStream{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), 0};
}

} // namespace

TEST(PackagePicture, TheExtensionChoosesTheDecoderInAnyLetterCase)
{
    const std::string jpeg = jpegBytes(9, 7);
    const std::string bmp = bmpBytes(5, 3);
    struct Case { const char* name; bool isJpeg; };
    const Case cases[] = {
        {"a.jpg", true}, {"b.JPG", true}, {"c.JpEg", true}, {"d.jpeg", true}, {"e.x.JPEG", true},
        {"f.bmp", false}, {"noextension", false}, {"g.jpg.bmp", false}, {"h.jpe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage bitmap;
        DecodePictureStream(c.name, bitmap, memoryOf(c.isJpeg ? jpeg : bmp));
        EXPECT_EQ(bitmap.size(), c.isJpeg ? QSize(9, 7) : QSize(5, 3));
        if (c.isJpeg) {
            EXPECT_EQ(bitmap.format(), kPictureFormat);
        }
        // The same bytes under a name of the other kind do not decode, and the
        // bitmap keeps what it held.
        QImage kept = pattern(2, 2);
        EXPECT_THROW(DecodePictureStream(c.name, kept, memoryOf(c.isJpeg ? bmp : jpeg)), PictureError);
        EXPECT_EQ(kept.size(), QSize(2, 2));
    }
    QImage empty;
    EXPECT_THROW(DecodePictureStream("z.jpg", empty, MemoryStream{}), PictureError);
}

TEST(PackagePicture, ReadsDecodedPicturesInOrderWithLoop)
{
    PackageBuilder b(123);
    b.picture("one.JPG", jpegBytes(16, 8)).picture("two.bmp", bmpBytes(4, 4));
    const std::string bytes = b.bytes();
    auto stream = PackageStream::fromBytes(bytes.data(), bytes.size());
    PackageHeader h;
    RewindPayload(*stream, 123, h);
    QImage bitmap;
    MemoryStream m;
    PackagePictureRecord r;
    std::vector<QSize> sizes;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(DecodeNextPackagePicture(stream.get(), bitmap, m, true, 123, h, r));
        sizes.push_back(bitmap.size());
    }
    EXPECT_EQ(sizes, (std::vector<QSize>{{16, 8}, {4, 4}, {16, 8}, {4, 4}, {16, 8}}));
    // Loop off ends after the last picture.
    RewindPayload(*stream, 123, h);
    int count = 0;
    while (DecodeNextPackagePicture(stream.get(), bitmap, m, false, 123, h, r))
        ++count;
    EXPECT_EQ(count, 2);
}

TEST(PackagePicture, ShowSourceNamesEachRecordByItsPlaceAcrossWraps)
{
    PackageBuilder b(123);
    b.picture("one.jpg", jpegBytes(16, 8)).picture("two.bmp", bmpBytes(4, 4));
    const std::string bytes = b.bytes();
    auto stream = PackageStream::fromBytes(bytes.data(), bytes.size());
    PackageHeader h;
    ASSERT_TRUE(RewindPayload(*stream, 123, h));
    const std::int64_t first = stream->tell();
    const std::int64_t second = first + static_cast<std::int64_t>(kPackageRecordSize + jpegBytes(16, 8).size());

    PackagePictureSource looping(stream.get(), 123, true);
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        ShowPicture picture;
        ASSERT_TRUE(looping.fetch(picture));
        ids.push_back(picture.id);
    }
    const std::string one = "one.jpg@" + std::to_string(first);
    const std::string two = "two.bmp@" + std::to_string(second);
    EXPECT_EQ(ids, (std::vector<std::string>{one, two, one, two, one}));

    // Without the loop the source ends after the last picture.
    ASSERT_TRUE(RewindPayload(*stream, 123, h));
    PackagePictureSource once(stream.get(), 123, false);
    ShowPicture picture;
    EXPECT_TRUE(once.fetch(picture));
    EXPECT_TRUE(once.fetch(picture));
    EXPECT_FALSE(once.fetch(picture));
    EXPECT_FALSE(PackagePictureSource(nullptr, 123, true).fetch(picture));
}
