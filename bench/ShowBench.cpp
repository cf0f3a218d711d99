// SPDX-License-Identifier: GPL-3.0-or-later
// How long the GUI thread's event loop is blocked while a show of twenty
// 12-megapixel pictures plays at 1920 x 1080: the longest stall per picture
// step, measured by a 1 ms heartbeat timer on the real event loop.
//
//   before: each step decodes the whole picture and composes its frame on
//           the GUI thread (the show's old way);
//   after:  the frame is decoded at a reduced DCT scale and composed on the
//           show's worker thread while the picture before is on screen.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_show [pictures] [folder]
// The folder keeps the generated pictures between runs.
//
//      build/bench/bench_show --pictures DIR [STEP_MS]
// plays the pictures of DIR (any format, in name order) the new way only, a
// step every STEP_MS (default 1500), and also prints how long the worker
// took to prepare each picture, against the show's default delay.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "BenchPhoto.h"
#include "Common.h"
#include "JpegWriter.h"
#include "ShowWindow.h"
#include "Slideshow.h"
#include "Switchpic.h"

namespace fs = std::filesystem;
using namespace pictura;

namespace {

using pictura::bench::makePhoto;

constexpr QSize kScreen(1920, 1080);
constexpr int kStepMs = 700;  // time per picture (the shortest real delay is 1 s)

std::vector<fs::path> pictures(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(folder / ("photo" + std::to_string(i) + ".jpg"));
        if (fs::exists(files.back()))
            continue;
        sample::JpegOptions options;
        options.quality = 90;
        const sample::Bytes bytes = sample::encodeJpeg(makePhoto(4000, 3000, i), options);
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return files;
}

int g_stepMs = kStepMs;
std::vector<double> g_prepared;  // milliseconds per picture prepared on the worker

class FolderSource : public FetchShowPicture {
public:
    FolderSource(std::vector<fs::path> files, bool ahead) : m_files(std::move(files)), m_ahead(ahead) {}
    bool fetch(ShowPicture& next) override
    {
        if (m_next >= m_files.size())
            return false;
        const fs::path& file = m_files[m_next++];
        next.id = file.string();
        next.caption.setComment("Harbour at dawn");
        if (m_ahead) {
            FrameDecoder decode = ScreenFrameDecoder(file);
            next.decode = [decode](QSize frame, int scaleMode, const QColor& background, QImage& buffer,
                                   QImage& bitmap, QSize& fullSize) {
                QElapsedTimer took;
                took.start();
                decode(frame, scaleMode, background, buffer, bitmap, fullSize);
                g_prepared.push_back(took.nsecsElapsed() / 1e6);
            };
        }
        else
            next.picture = DecodePicture(Source::file(file), WholePicture()).bitmap;
        return true;
    }

private:
    std::vector<fs::path> m_files;
    bool m_ahead;
    std::size_t m_next = 0;
};

// Real timers, with the step timer's period replaced by kStepMs.
class BenchClock : public QtShowClock {
public:
    void startTimer(int id, int periodMs) override
    {
        QtShowClock::startTimer(id, id == kStepTimer ? g_stepMs : periodMs);
    }
};

class NullView : public ShowView {
public:
    void screenChanged(const QRegion&) override {}
    void postToOwner(int message, int) override
    {
        if (message == WM_SHOWFINISHED)
            QCoreApplication::quit();
    }
    void closeShow() override { QCoreApplication::quit(); }
    void setCursorHidden(bool) override {}
    void reportFailure(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// Plays the show and returns the longest event-loop stall of each step.
std::vector<double> play(const std::vector<fs::path>& files, bool ahead)
{
    FolderSource source(files, ahead);
    ShowSettings settings;
    settings.ShowPictureType = ShowFitVisible;
    BenchClock clock;
    TransitionEngine transitions;
    transitions.forceEffect(41);
    NullView view;
    QtShowWorker worker;
    ShowEngine engine(source, settings, true, kScreen.width(), kScreen.height(), clock, transitions,
                      view);
    if (ahead)
        engine.setWorker(&worker);

    QElapsedTimer elapsed;
    elapsed.start();
    qint64 last = 0;
    std::vector<double> stalls;   // per step, milliseconds
    double current = 0;
    clock.setHandler([&](int id) {
        if (id == kStepTimer || id == kStartTimer) {
            if (id == kStepTimer)
                stalls.push_back(current);
            current = 0;
        }
        engine.onTimer(id);
    });
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = elapsed.nsecsElapsed();
        current = std::max(current, (now - last) / 1e6 - 1.0);
        last = now;
    });
    heartbeat.start(1);
    last = elapsed.nsecsElapsed();
    engine.onCreate(1);
    QCoreApplication::exec();
    stalls.push_back(current);
    engine.onDestroy();
    return stalls;
}

void report(const char* name, std::vector<double> stalls)
{
    if (qEnvironmentVariableIsSet("BENCH_SHOW_STEPS"))
        for (double s : stalls)
            std::printf(" %.1f", s);
    std::sort(stalls.begin(), stalls.end());
    std::printf("%-8s steps %zu   longest stall per step: median %6.1f ms   worst %6.1f ms\n", name,
                stalls.size(), stalls[stalls.size() / 2], stalls.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--pictures") {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(argv[2]))
            if (entry.is_regular_file() && isPictureName(entry.path().filename().string()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            std::fprintf(stderr, "bench_show: no pictures in %s\n", argv[2]);
            return 2;
        }
        g_stepMs = argc > 3 ? std::max(100, std::atoi(argv[3])) : 1500;
        std::printf("%zu pictures of %s, a step every %d ms\n", files.size(), argv[2], g_stepMs);
        report("after", play(files, true));
        std::sort(g_prepared.begin(), g_prepared.end());
        if (!g_prepared.empty())
            std::printf("prepared on the worker: median %.0f ms, longest %.0f ms (the default delay: %d s)\n",
                        g_prepared[g_prepared.size() / 2], g_prepared.back(), ShowSettings().PlayDelayTime);
        return 0;
    }
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "pictura-show-bench";
    const std::vector<fs::path> files = pictures(folder, count);
    report("before", play(files, false));
    report("after", play(files, true));
    return 0;
}
