// SPDX-License-Identifier: GPL-3.0-or-later
// Time to compose one show frame: a 12-megapixel photo placed on a 1920 x 1080
// frame (background fill, picture in each scale mode, caption), as every
// picture step of the show does before its transition starts. With
// --decode, also the decoding of that photo from a JPEG file, which the step
// does first.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_compose [--decode] [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "BenchPhoto.h"
#include "Common.h"
#include "Slideshow.h"

namespace {

using pictura::bench::makePhoto;

using namespace pictura;

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figures {
    double median;
    double best;
    double worst;
};

template <typename F>
Figures measure(int rounds, F&& f)
{
    std::vector<double> times;
    f(); // warm up caches and the glyph cache
    for (int i = 0; i < rounds; ++i) {
        const double start = cpuMs();
        f();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

void print(const char* what, const Figures& f)
{
    std::printf("%-44s median %7.2f ms   best %7.2f ms   worst %7.2f ms (CPU)\n", what, f.median, f.best, f.worst);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool decode = false;
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--decode") == 0)
            decode = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }

    const int W = 1920, H = 1080;
    ShowPicture picture;
    picture.picture = makePhoto(4000, 3000);
    picture.backgroundColor = 0x00302010;
    picture.caption.applyDefaultStyle();
    picture.caption.setComment("Evening on the lake\r\nTaken from the north shore, just before the rain");
    std::printf("Compose a %dx%d photo into a %dx%d frame, %d rounds\n", picture.picture.width(),
                picture.picture.height(), W, H, rounds);

    QImage frame(W, H, QImage::Format_RGB32);
    ShowSettings settings;
    settings.ShowComment = true;
    const struct {
        int mode;
        const char* name;
    } modes[] = {{2, "fit visible + caption"}, {1, "full screen + caption"}, {0, "original size + caption"}};
    for (const auto& m : modes) {
        settings.ShowPictureType = m.mode;
        print(m.name, measure(rounds, [&] { ComposeFrame(frame, picture, settings); }));
    }
    settings.ShowPictureType = 2;
    settings.ShowComment = false;
    print("fit visible, no caption", measure(rounds, [&] { ComposeFrame(frame, picture, settings); }));

    if (decode) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "pictura-bench-12mp.jpg";
        if (!picture.picture.save(QString::fromStdString(file.string()), "JPG", 90)) {
            std::printf("(cannot write a JPEG file for the decoding figure)\n");
            return 0;
        }
        QImage decoded;
        print("decode the 12-megapixel JPEG (DecodePicture)", measure(std::max(3, rounds / 4), [&] {
                  decoded = DecodePicture(Source::file(file), WholePicture()).bitmap;
              }));
        std::filesystem::remove(file);
    }
    return 0;
}
