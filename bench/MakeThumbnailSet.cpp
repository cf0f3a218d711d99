// SPDX-License-Identifier: GPL-3.0-or-later
// make_thumbnail_set DIR COUNT: writes COUNT 12-megapixel (4000 x 3000) camera
// style JPEGs with an EXIF thumbnail into DIR/exif and COUNT without EXIF into
// DIR/plain, for the thumbnail benchmark. Painted scenes with film grain, so
// the files have the size and detail of real photographs (several MB each).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <QGuiApplication>
#include <QImage>

#include "JpegWriter.h"
#include "Scenes.h"

using namespace pictura::sample;

namespace {

void writeBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    // The file is truncated first, so a rerun into the same folder replaces earlier pictures.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed write throws, and main reports it and returns 1.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

Bytes cameraExif(const QImage& picture)
{
    JpegOptions thumbOptions;
    thumbOptions.quality = 80;
    ExifBuilder b;
    // The recorded pixel size comes from the picture itself. The 160 x 120 thumbnail ignores the
    // aspect ratio, which matches the 4000 x 3000 pictures main paints.
    b.ascii(0, 0x010F, "Pictura Optics")
        .ascii(0, 0x0110, "PX-12")
        .shorts(1, 0x0103, {6})
        .rational(2, 0x829A, 1, 125)
        .rational(2, 0x829D, 56, 10)
        .shorts(2, 0x8827, {200})
        .longs(2, 0xA002, {static_cast<std::uint32_t>(picture.width())})
        .longs(2, 0xA003, {static_cast<std::uint32_t>(picture.height())})
        .thumbnail(encodeJpeg(picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                              thumbOptions));
    return b.save();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_thumbnail_set DIR COUNT\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::filesystem::path dir = argv[1];
    // A count of 0, a negative count or a non-number writes no pictures, but both folders are
    // still created.
    const int count = std::atoi(argv[2]);
    try {
        std::filesystem::create_directories(dir / "exif");
        std::filesystem::create_directories(dir / "plain");
        // Even indices go to exif and odd ones to plain, so each folder gets count files, numbered
        // across both. With a count of 3, exif holds IMG_0000, 0002 and 0004, and plain holds
        // 0001, 0003 and 0005.
        for (int i = 0; i < 2 * count; ++i) {
            // A seed of 100 + i paints a different scene for each file, and the grain takes its
            // own seed i.
            QImage picture = paintLandscape(4000, 3000, 100u + static_cast<unsigned>(i));
            addGrain(picture, static_cast<unsigned>(i), 10);
            JpegOptions options;
            options.quality = 90;
            const bool withExif = i % 2 == 0;
            if (withExif)
                options.exifBlock = cameraExif(picture);
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
            const auto path = dir / (withExif ? "exif" : "plain") / name;
            writeBytes(path, encodeJpeg(picture, options));
            // Each written path is printed on its own line for the calling script.
            std::cout << path.string() << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "make_thumbnail_set: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
