// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails of 12-megapixel HEIC pictures through the picture decoder
// interface, against vipsthumbnail of the same files, in one run:
//   bench_formats [COUNT] [WORK_DIR]
// makes COUNT pictures without and COUNT with a stored thumbnail item
// (160 pixels), then times per picture: open, the stored thumbnail when it
// covers the 128-pixel box, else a full decode, and the area reduction to
// the box; then `vipsthumbnail -s 128x128` on the pictures without one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include "Common.h"
#include "Decoder.h"
#include "FormatWriter.h"
#include "Scenes.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The side of the square thumbnail box in pixels. A stored thumbnail is used only when its longer
// side reaches it, so the 160-pixel thumbnail item written in main qualifies, and the decode
// request and the final fit both aim at this box.
constexpr int kBox = 128;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Makes one thumbnail the way the timed path does and throws it away. It ends the whole process
// with status 1 when the result is null or the decoder reports an empty size, so a failing decode
// cannot pass for a fast one.
void thumbnail(const fs::path& path)
{
    using namespace pictura::picture;
    const auto decoder = openDecoder(Source::file(path));
    const Facts facts = decoder->facts();
    QImage source = decoder->storedThumbnail();
    // For example, a stored 160 x 120 thumbnail has a longer side of 160, which is at least 128,
    // so it is kept; a missing or smaller one falls back to a fast decode that covers 128 x 128.
    if (source.isNull() || std::max(source.width(), source.height()) < kBox) {
        DecodeRequest request;
        request.cover = QSize(kBox, kBox);
        request.fast = true;
        source = decoder->decode(request).image;
    }
    const QSize fit = pictura::FitSize(source.width(), source.height(), kBox, kBox);
    QImage out;
    pictura::ResampleArea(source, out, fit.width(), fit.height());
    if (out.isNull() || facts.size.isEmpty())
        std::exit(1);
}

double timeOurs(const std::vector<fs::path>& files)
{
    const auto start = Clock::now();
    for (const fs::path& file : files)
        thumbnail(file);
    // The mean time per picture in ms. The list is never empty because main makes at least one
    // picture of each kind.
    return msSince(start) / static_cast<double>(files.size());
}

double timeVips(const std::vector<fs::path>& files, const fs::path& out)
{
    // One vipsthumbnail process takes all the files, so its start-up is paid once, as ours is by
    // the warm-up in main. The single quotes keep paths with spaces whole.
    std::string command = "vipsthumbnail -s 128x128 -o '" + (out / "%s.jpg").string() + "'";
    for (const fs::path& file : files)
        command += " '" + file.string() + "'";
    const auto start = Clock::now();
    // A failed command gives -1, and main then prints a ratio of 0.
    if (std::system(command.c_str()) != 0)
        return -1;
    return msSince(start) / static_cast<double>(files.size());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "pictura-formats-bench";
    fs::create_directories(work / "vips");
    std::vector<fs::path> plain, withThumbnail;
    for (int i = 0; i < count; ++i) {
        const fs::path a = work / ("plain" + std::to_string(i) + ".heic");
        const fs::path b = work / ("thumb" + std::to_string(i) + ".heic");
        // Files left in the work folder by an earlier run are reused when both of a pair exist.
        // The seed i + 1 paints the same scene each time, and the existing files are not checked
        // further.
        if (!fs::exists(a) || !fs::exists(b)) {
            QImage picture = pictura::sample::paintLandscape(4000, 3000, static_cast<unsigned>(i + 1));
            pictura::sample::addGrain(picture, static_cast<unsigned>(i + 1), 6);
            pictura::sample::FormatOptions options;
            options.quality = 80;
            auto write = [](const fs::path& path, const pictura::sample::Bytes& bytes) {
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
            };
            write(a, pictura::sample::encodeHeif(picture, options));
            // The same picture is encoded again with only the thumbnail side changed, so the two
            // files of a pair differ just by the stored item.
            options.thumbnailSide = 160;
            write(b, pictura::sample::encodeHeif(picture, options));
        }
        plain.push_back(a);
        withThumbnail.push_back(b);
    }
    // This untimed call keeps the library's first-use cost out of the first timed picture.
    thumbnail(plain.front());  // the library's first use
    const double ours = timeOurs(plain);
    const double stored = timeOurs(withThumbnail);
    // vipsthumbnail runs only on the plain files, the same set as the first timing, so the two
    // figures compare equal work.
    const double vips = timeVips(plain, work / "vips");
    std::printf("12 MP HEIC, %d pictures each, 128 x 128 box\n", count);
    std::printf("  without a stored thumbnail: %.1f ms per picture\n", ours);
    std::printf("  vipsthumbnail:              %.1f ms per picture (ratio ours/vips %.2f)\n", vips,
                vips > 0 ? ours / vips : 0.0);
    std::printf("  with a stored thumbnail:    %.2f ms per picture\n", stored);
    return 0;
}
