// SPDX-License-Identifier: GPL-3.0-or-later
// mksample: paints the two pictures of the sample album and writes them as
// JPEG files, sample.jpg with the EXIF data a camera would record.
//   mksample OUTDIR
// The pictures are drawn from fixed seeds, so every run gives the same files.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <QGuiApplication>
#include <QImage>

#include "JpegWriter.h"
#include "Scenes.h"

using namespace pictura::sample;

namespace {

// Replaces any existing file. The stream state is checked after the write, so a failure either to
// open or to write throws with the path.
void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes exifFor(const QImage& picture)
{
    // These are libexif IFD numbers, as listed for ExifBuilder.
    constexpr int ifd0 = 0, ifd1 = 1, exif = 2;
    // The thumbnail is always 160 x 120, whatever the picture's proportions. It is encoded at
    // quality 80.
    const QImage small = picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    JpegOptions thumbOptions;
    thumbOptions.quality = 80;
    ExifBuilder b;
    // Entries go in exactly as written here. The two size entries take the real picture size, so
    // they match the encoded image.
    b.ascii(ifd0, 0x010F, "Pictura Optics")
        .ascii(ifd0, 0x0110, "PX-1 Landscape")
        .shorts(ifd0, 0x0112, {1})
        .ascii(ifd0, 0x0131, "mksample")
        .ascii(ifd0, 0x0132, "2026:12:13 09:30:00")
        .ascii(ifd0, 0x013B, "Pictura")
        .shorts(ifd1, 0x0103, {6})
        .rational(exif, 0x829A, 1, 250)
        .rational(exif, 0x829D, 80, 10)
        .shorts(exif, 0x8822, {3})
        .shorts(exif, 0x8827, {100})
        .undefined(exif, 0x9000, {'0', '2', '2', '0'})
        .ascii(exif, 0x9003, "2026:12:13 07:42:10")
        .ascii(exif, 0x9004, "2026:12:13 07:42:10")
        .srational(exif, 0x9201, 8, 1)
        .srational(exif, 0x9204, -1, 3)
        .shorts(exif, 0x9207, {5})
        .shorts(exif, 0x9208, {1})
        .shorts(exif, 0x9209, {16})
        .rational(exif, 0x920A, 350, 10)
        .shorts(exif, 0xA001, {1})
        .longs(exif, 0xA002, {static_cast<std::uint32_t>(picture.width())})
        .longs(exif, 0xA003, {static_cast<std::uint32_t>(picture.height())})
        .shorts(exif, 0xA402, {0})
        .shorts(exif, 0xA403, {0})
        .shorts(exif, 0xA405, {52})
        .shorts(exif, 0xA406, {1})
        .thumbnail(encodeJpeg(small, thumbOptions));
    return b.save();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: mksample OUTDIR\n";
        return 2;
    }
    // A platform set in the environment is kept; otherwise offscreen is used, so the tool runs
    // without a display. This must be set before QGuiApplication is created.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const std::string dir = argv[1];
    // An exception from painting, encoding or writing ends the run with status 1. A usage error
    // returns 2.
    try {
        JpegOptions flower;
        flower.quality = 88;
        writeBytes(dir + "/flower.jpg", encodeJpeg(paintFlower(1024, 768), flower));

        const QImage landscape = paintLandscape(1280, 960, 1213);
        JpegOptions sample;
        sample.quality = 86;
        // Only sample.jpg carries the EXIF block. flower.jpg leaves exifBlock empty, so it gets
        // none.
        sample.exifBlock = exifFor(landscape);
        writeBytes(dir + "/sample.jpg", encodeJpeg(landscape, sample));
    } catch (const std::exception& e) {
        std::cerr << "mksample: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
