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

// Makes JPEG and BMP pictures, shows that the bytes choose the decoder whatever the record's name,
// and walks a two-record package through ReadNextPackagePictureBytes and PackagePictureSource,
// with and without looping.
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
    // QImage pads each row to 4 bytes, so a 9-pixel RGB888 row is 28 bytes rather than 27 and the
    // pitch comes from bytesPerLine. Sampling is 4:4:4 at quality 95.
    tjCompress2(tj, image.constBits(), w, static_cast<int>(image.bytesPerLine()), h, TJPF_RGB, &out,
                &size, TJSAMP_444, 95, 0);
    // The bytes are copied before tjFree releases the library's buffer.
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

// The picture a package's bytes hold, whole.
QImage decodedOf(const std::string& fileName, const MemoryStream& memory)
{
    // WholePicture asks for the full picture, not a size fitted to a screen.
    return DecodePicture(PackagePictureBytes(fileName, memory), WholePicture()).bitmap;
}

} // namespace

// The bytes choose the decoder: the record's name only names the picture.
TEST(PackagePicture, TheBytesChooseTheDecoderWhateverTheName)
{
    const std::string jpeg = jpegBytes(9, 7);
    const std::string bmp = bmpBytes(5, 3);
    const char* const names[] = {"a.jpg", "b.JPG", "c.JpEg", "d.jpeg", "e.x.JPEG",
                                 "f.bmp", "noextension", "g.jpg.bmp", "h.jpe"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QImage fromJpeg = decodedOf(name, memoryOf(jpeg));
        EXPECT_EQ(fromJpeg.size(), QSize(9, 7));
        EXPECT_EQ(fromJpeg.format(), kPictureFormat);
        EXPECT_EQ(decodedOf(name, memoryOf(bmp)).size(), QSize(5, 3));
    }
    try {
        // An empty stream cannot decode, and the error must name the record.
        decodedOf("z.jpg", MemoryStream{});
        ADD_FAILURE() << "decoded";
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("z.jpg"), std::string::npos) << e.what();
    }
}

TEST(PackagePicture, ReadsDecodedPicturesInOrderWithLoop)
{
    PackageBuilder b(123);
    b.picture("one.JPG", jpegBytes(16, 8)).picture("two.bmp", bmpBytes(4, 4));
    const std::string bytes = b.bytes();
    auto stream = PackageStream::fromBytes(bytes.data(), bytes.size());
    PackageHeader h;
    RewindPayload(*stream, 123, h);
    MemoryStream m;
    PackagePictureRecord r;
    std::vector<QSize> sizes;
    // Five reads over two records with looping on give one, two, one, two, one.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ReadNextPackagePictureBytes(stream.get(), m, true, 123, h, r));
        sizes.push_back(decodedOf(r.fileName, m).size());
    }
    EXPECT_EQ(sizes, (std::vector<QSize>{{16, 8}, {4, 4}, {16, 8}, {4, 4}, {16, 8}}));
    // Loop off ends after the last picture.
    RewindPayload(*stream, 123, h);
    int count = 0;
    while (ReadNextPackagePictureBytes(stream.get(), m, false, 123, h, r)) {
        EXPECT_FALSE(decodedOf(r.fileName, m).isNull());
        ++count;
    }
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
    // The second record starts after the first record's header and the JPEG's bytes; jpegBytes
    // gives the same bytes on each call, so its length can be taken again here.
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
    // Ids repeat on each wrap because each is built from the record's offset, not from a running
    // count.
    EXPECT_EQ(ids, (std::vector<std::string>{one, two, one, two, one}));

    // Without the loop the source ends after the last picture.
    ASSERT_TRUE(RewindPayload(*stream, 123, h));
    PackagePictureSource once(stream.get(), 123, false);
    ShowPicture picture;
    EXPECT_TRUE(once.fetch(picture));
    EXPECT_TRUE(once.fetch(picture));
    EXPECT_FALSE(once.fetch(picture));
    // A null stream yields no picture.
    EXPECT_FALSE(PackagePictureSource(nullptr, 123, true).fetch(picture));
}
