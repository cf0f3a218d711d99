// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC, AVIF, WebP and PNG pictures as a phone writes them (turned, with
// EXIF, a Display-P3 profile, alpha) through the picture pipeline's entries
// the programs use: the shared thumbnail cache's upright thumbnail, the
// list's cell, the show's prepared frame and the video's picture.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <QTransform>

#include "Common.h"
#include "Exif.h"
#include "FormatWriter.h"
#include "JpegWriter.h"
#include "PictureSamples.h"
#include "Orientation.h"
#include "PictureExif.h"
#include "Pipeline.h"
#include "TempDir.h"

using namespace pictura;
using pictura::sample::Bytes;
using pictura::test::meanDifference;
using pictura::test::pattern;
using pictura::sample::FormatOptions;

namespace {

// Runs HEIC, AVIF, WebP and PNG files shaped like a phone's output through the pipeline's public
// entries and expects an upright picture from each. phonePicture stores a pattern with an EXIF
// block whose orientation is 6; for the two HEIF kinds it also marks the container with the same
// turn. The fixture writes the bytes under a '.jpg' name and returns a file Source, so the content
// alone must choose the decoder. Each test runs once per kCases entry, with auto-rotation turned
// on in SetUp before any decode.
enum class Kind { Heic, Avif, Webp, Png };

struct PhoneCase {
    const char* name;
    Kind kind;
};

// One case per format. caseName uses the name as the test suffix, and write() puts it in the file
// name.
const PhoneCase kCases[] = {
    {"heic", Kind::Heic}, {"avif", Kind::Avif}, {"webp", Kind::Webp}, {"png", Kind::Png}};

// HEIC and AVIF share the HEIF container, which carries its own turn; tests use this to decide
// whether the container or EXIF turns the picture.
bool heif(Kind kind) { return kind == Kind::Heic || kind == Kind::Avif; }

// The switch returns for every Kind, so the trailing empty return is reached only by a value
// outside the enum.
Bytes encode(Kind kind, const QImage& image, const FormatOptions& options)
{
    switch (kind) {
    case Kind::Heic: return sample::encodeHeif(image, options, false);
    case Kind::Avif: return sample::encodeHeif(image, options, true);
    case Kind::Webp: return sample::encodeWebp(image, options);
    case Kind::Png: return sample::encodePng(image, options);
    }
    return {};
}

// A phone's picture of `stored` held turned a quarter (shown turned 90°
// clockwise): in the container for HEIF and AVIF, whose EXIF also says so
// (and is then not applied again), by the EXIF orientation for the others.
Bytes phonePicture(Kind kind, const QImage& stored, FormatOptions options = {})
{
    sample::ExifBuilder exif;
    exif.ascii(0, 0x010f, "Phonemaker");
    exif.shorts(0, 0x0112, {6});
    options.exifBlock = exif.save();
    if (heif(kind))
        options.containerOrientation = 6;
    return encode(kind, stored, options);
}

class PhonePictures : public ::testing::TestWithParam<PhoneCase> {
protected:
    // Auto-rotation is set before every case, so orientation is honoured whatever earlier tests
    // left behind.
    void SetUp() override { SetAutoRotate(true); }

    Source write(const Bytes& bytes)
    {
        // Named as something else: the bytes decide.
        const auto path = m_dir / (std::string("photo-") + GetParam().name + ".jpg");
        test::writeFile(path, std::string(bytes.begin(), bytes.end()));
        return Source::file(path);
    }

    // Each test gets its own folder for the written file.
    test::TempDir m_dir;
};

std::string caseName(const ::testing::TestParamInfo<PhoneCase>& info) { return info.param.name; }

} // namespace

TEST_P(PhonePictures, EveryEntryShowsThePictureUpright)
{
    const QImage stored = pattern(64, 48);
    // The 64 x 48 pattern turned 90° is 48 x 64. This is the upright reference every entry is
    // compared with.
    const QImage upright = stored.transformed(QTransform().rotate(90));
    const Source source = write(phonePicture(GetParam().kind, stored));

    // The upright 48 x 64 fitted into 32 becomes 24 x 32.
    const UprightThumbnail cached = MakeUprightThumbnail(source, 32, Qt::white);
    EXPECT_EQ(cached.image.size(), QSize(24, 32));
    EXPECT_LE(meanDifference(cached.image, upright.scaled(24, 32, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation)),
              14);

    // The cell reports the upright full size, 48 x 64, beside a 24 x 32 image fitted into the 32 x
    // 32 cell.
    const CellThumbnail cell = MakeCellThumbnail(source, QSize(32, 32), Qt::white);
    EXPECT_EQ(cell.pictureSize, QSize(48, 64));
    EXPECT_EQ(cell.image.size(), QSize(24, 32));

    QImage buffer, bitmap;
    QSize fullSize;
    // The decoder is built from the Source and then called with a 96 x 128 screen and
    // ShowFitVisible. fullSize must be the upright size, and the bitmap is scaled back to 48 x 64
    // for comparison whatever size it comes out.
    ScreenFrameDecoder(source)(QSize(96, 128), ShowFitVisible, Qt::black, buffer, bitmap, fullSize);
    EXPECT_EQ(fullSize, QSize(48, 64));
    EXPECT_LE(meanDifference(bitmap.scaled(48, 64), upright), 10);

    PictureRequest request;
    // Asking to cover exactly the upright size must give the upright picture in the working
    // format.
    request.cover = QSize(48, 64);
    const CoveringDecode video = DecodePicture(source, request);
    EXPECT_EQ(video.fullSize, QSize(48, 64));
    EXPECT_LE(meanDifference(video.bitmap, upright), 10);
    EXPECT_EQ(video.bitmap.format(), kPictureFormat);
}

TEST_P(PhonePictures, AlphaIsComposedOverTheBackgroundAndP3BecomesSrgb)
{
    // Left half transparent; right half the P3 colour (204, 77, 77), which
    // is sRGB (221, 64, 71).
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(204, 77, 77));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    FormatOptions options;
    options.alpha = true;
    options.quality = 98;
    options.icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const Source source = write(encode(GetParam().kind, picture, options));

    QImage buffer, bitmap;
    QSize fullSize;
    // With a blue background, the left sample must be blue with almost no red. The right one must
    // be the P3 colour converted to sRGB, within 6.
    ScreenFrameDecoder(source)(QSize(32, 32), ShowFitVisible, QColor(0, 0, 255), buffer, bitmap,
                               fullSize);
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    const QColor background = bitmap.pixelColor(4, 16);
    EXPECT_LE(background.red(), 8);
    EXPECT_GE(background.blue(), 247);
    const QColor colour = bitmap.pixelColor(28, 16);
    EXPECT_NEAR(colour.red(), 221, 6);
    EXPECT_NEAR(colour.green(), 64, 6);
    EXPECT_NEAR(colour.blue(), 71, 6);
}

// Keeps only the first 30 bytes. Both the cached-thumbnail entry and DecodePicture must throw a
// PictureError naming the file, whose name begins 'photo-'.
TEST_P(PhonePictures, DamagedFileIsRefusedNamingIt)
{
    const Bytes whole = phonePicture(GetParam().kind, pattern(64, 48));
    const Source source = write(Bytes(whole.begin(), whole.begin() + 30));
    for (int entry = 0; entry < 2; ++entry) {
        try {
            if (entry == 0)
                MakeUprightThumbnail(source, 32, Qt::white);
            else
                DecodePicture(source, {});
            ADD_FAILURE() << "entry " << entry << " decoded 30 bytes";
        } catch (const PictureError& error) {
            EXPECT_NE(std::string(error.what()).find("photo-"), std::string::npos) << error.what();
        }
    }
}

TEST_P(PhonePictures, ExifRowsComeFromTheFormatsOwnBlock)
{
    const Source source = write(phonePicture(GetParam().kind, pattern(64, 48)));
    ExifInfo info;
    // ReadPictureExif is expected to return 0. It must find the Make entry (tag 0x010f) in the
    // block the format stored, and orientation 6.
    ASSERT_EQ(ReadPictureExif(source.path(), info), 0);
    bool make = false;
    for (const ExifRow& row : info.rows)
        make = make || (row.tag == 0x010f && row.value == "Phonemaker");
    EXPECT_TRUE(make);
    EXPECT_EQ(info.orientation, 6);
    // No size in the EXIF data: the picture's own (HEIF's after its turn).
    EXPECT_EQ(QSize(info.pixelWidth, info.pixelHeight),
              heif(GetParam().kind) ? QSize(48, 64) : QSize(64, 48));
}

// Runs every PhonePictures test once per kCases entry, named by caseName.
INSTANTIATE_TEST_SUITE_P(Formats, PhonePictures, ::testing::ValuesIn(kCases), caseName);
