// SPDX-License-Identifier: GPL-3.0-or-later
// bench_viewer_listing PACKAGE [PAYLOAD_OFFSET]: the self-running album's
// listing of a package: every picture read from the package and reduced to
// its list thumbnail, as the viewer's loader does; prints the wall and CPU
// time of the whole listing and per picture.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/resource.h>

#include <QGuiApplication>

#include "Packagereader.h"
#include "Selfloadimage.h"

namespace {

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_viewer_listing PACKAGE [PAYLOAD_OFFSET]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const std::int64_t offset = argc > 2 ? std::atoll(argv[2]) : 883712;
    std::unique_ptr<pictura::PackageStream> stream = pictura::PackageStream::openFile(argv[1]);
    int pictures = 0;
    int thumbnails = 0;
    const double cpuStart = cpuMs();
    const auto start = std::chrono::steady_clock::now();
    pictura::viewer::LoadPackageThumbnails(*stream, offset, [&](std::unique_ptr<pictura::viewer::ListItemData> item) {
        ++pictures;
        thumbnails += item->thumbnail.isNull() ? 0 : 1;
        return true;
    });
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuMs() - cpuStart;
    std::printf("%d pictures (%d thumbnails): wall %.1f ms (%.1f ms per picture), CPU %.1f ms\n", pictures,
                thumbnails, wall, pictures ? wall / pictures : 0.0, cpu);
    return 0;
}
