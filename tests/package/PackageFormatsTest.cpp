// SPDX-License-Identifier: GPL-3.0-or-later
// A package's HEIC, AVIF, WebP and PNG pictures: the stubs' show decodes
// them by their bytes, whatever their records' names say, and a damaged one
// is reported naming its record.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

#include "Common.h"
#include "FormatWriter.h"
#include "JpegWriter.h"
#include "PackageBuilder.h"
#include "Packagepicture.h"

using namespace pictura;
using pictura::test::PackageBuilder;

namespace {

// Packs one 64x48 gradient as HEIC, AVIF, WebP and PNG under names that do not match their
// contents, each turned by orientation 6, either in an Exif block or in the container. A
// PackagePictureSource reads them back in order; every picture must decode to 48x64 and match the
// gradient rotated 90 degrees at four corners, within a tolerance for lossy encoding. A HEIC cut
// to 40 bytes, the last record, must throw a PictureError that names it. pattern makes red grow
// with x and green with y, so each corner is different.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(255 * x / (w - 1), 255 * y / (h - 1), 90));
    return image;
}

std::string text(const sample::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

TEST(PackageFormats, ShowDecodesEachPictureByItsBytesUpright)
{
    const QImage stored = pattern(64, 48);
    sample::ExifBuilder exif;
    // Tag 0x0112, the Exif orientation, in the first directory; 6 asks for a quarter turn
    // clockwise.
    exif.shorts(0, 0x0112, {6});
    sample::FormatOptions turnedByExif;
    turnedByExif.exifBlock = exif.save();
    sample::FormatOptions turnedByContainer;
    turnedByContainer.containerOrientation = 6;

    PackageBuilder b(123);
    b.picture("phone.heic", text(sample::encodeHeif(stored, turnedByContainer)))
        .picture("web.avif.jpg", text(sample::encodeHeif(stored, turnedByContainer, true)))
        .picture("saved.webp", text(sample::encodeWebp(stored, turnedByExif)))
        .picture("screen.JPG", text(sample::encodePng(stored, turnedByExif)));
    const sample::Bytes heic = sample::encodeHeif(stored);
    // Only the first 40 bytes of a valid HEIC are stored, so this record cannot decode.
    b.picture("cut.heic", text(sample::Bytes(heic.begin(), heic.begin() + 40)));
    const std::string bytes = b.bytes();
    auto stream = PackageStream::fromBytes(bytes.data(), bytes.size());
    PackageHeader h;
    // Reads the header found after the 123-byte stub and leaves the stream at the first record.
    ASSERT_TRUE(RewindPayload(*stream, 123, h));

    PackagePictureSource source(stream.get(), 123, false);
    const QImage upright = stored.transformed(QTransform().rotate(90));
    for (const char* name : {"phone.heic", "web.avif.jpg", "saved.webp", "screen.JPG"}) {
        SCOPED_TRACE(name);
        ShowPicture picture;
        ASSERT_TRUE(source.fetch(picture));
        // An id is the record's name, then @ and the record's offset.
        EXPECT_EQ(picture.id.substr(0, picture.id.find('@')), name);
        QImage buffer, bitmap;
        QSize fullSize;
        // Some pictures come with a decode callback and others arrive already decoded, so both
        // paths are checked.
        if (picture.decode)
            picture.decode(QSize(48, 64), ShowFitVisible, Qt::black, buffer, bitmap, fullSize);
        else
            bitmap = picture.picture, fullSize = picture.fullSize;
        EXPECT_EQ(fullSize, QSize(48, 64));
        ASSERT_EQ(bitmap.size(), QSize(48, 64));
        // The corners tell an upright picture from a turned or mirrored one.
        for (const QPoint corner : {QPoint(2, 2), QPoint(45, 2), QPoint(2, 61), QPoint(45, 61)}) {
            const QRgb got = bitmap.pixel(corner);
            const QRgb want = upright.pixel(corner);
            // Blue is the same everywhere, so only red and green tell the corners apart.
            EXPECT_NEAR(qRed(got), qRed(want), 24);
            EXPECT_NEAR(qGreen(got), qGreen(want), 24);
        }
    }
    ShowPicture broken;
    try {
        // The error may come from fetch or from decode; the failure is added only if neither
        // throws.
        if (source.fetch(broken) && broken.decode) {
            QImage buffer, bitmap;
            QSize fullSize;
            broken.decode(QSize(48, 64), ShowFitVisible, Qt::black, buffer, bitmap, fullSize);
        }
        ADD_FAILURE() << "a 40-byte HEIC decoded";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("cut.heic"), std::string::npos) << error.what();
    }
}
