// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time of one transition step for every effect slot at 1920 x 1080,
// including the repaint of the region the step changed: a full-screen widget
// on the offscreen platform paints that region of the screen image, as the
// show window does. Target: the worst step of the worst effect under 2 ms,
// a quarter of the 8 ms step period.
//
//   switchpic_bench [--size WxH] [--effect N] [--no-repaint] [--steps]
//
// --no-repaint leaves the widget out and times the effects' drawing alone;
// --steps prints the time of every step (to find where the worst one lies).

// Standard library
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// Qt
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

// Local
#include "Switchpic.h"

namespace {

double threadCpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Stands in for the show window: paints only the dirty region of the screen.
class ScreenView : public QWidget {
public:
    explicit ScreenView(const QImage& screen)
        : m_screen(screen)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        for (const QRect& r : event->region())
            p.drawImage(r, m_screen, r);
    }

private:
    const QImage& m_screen;
};

QImage makePicture(int W, int H, quint32 seed)
{
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < W; ++x)
            row[x] = 0xff000000u | ((static_cast<quint32>(x) * 2654435761u + static_cast<quint32>(y) * 40503u + seed) & 0xffffffu);
    }
    return image;
}

struct Result {
    int slot;
    int steps;
    double median;
    double p99;
    double worst;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int W = 1920, H = 1080, only = -1;
    bool repaint = true;
    QStringList args = QCoreApplication::arguments();
    if (args.removeAll(QStringLiteral("--no-repaint")) > 0)
        repaint = false;
    const bool everyStep = args.removeAll(QStringLiteral("--steps")) > 0;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--size")) {
            const QStringList wh = args[i + 1].split(QLatin1Char('x'));
            if (wh.size() == 2) {
                W = std::clamp(wh[0].toInt(), 1, 8192);
                H = std::clamp(wh[1].toInt(), 1, 8192);
            }
        } else if (args[i] == QLatin1String("--effect")) {
            only = std::clamp(args[i + 1].toInt(), 0, pictura::kEffectCount - 1);
        }
    }

    const QImage oldPicture = makePicture(W, H, 0x123456);
    const QImage newPicture = makePicture(W, H, 0xabcdef);
    QImage screen = oldPicture.copy();
    ScreenView view(screen);
    view.setGeometry(0, 0, W, H);
    view.show();
    QCoreApplication::processEvents();

    pictura::TransitionEngine engine;
    engine.setTimerEnabled(false);
    if (repaint)
        engine.setDirtyCallback([&](const QRegion& region) { view.repaint(region); });

    std::printf("CPU time per step at %dx%d, %s (microseconds)\n", W, H,
                repaint ? "repaint of the dirty region included" : "drawing only, no repaint");
    std::printf("slot\tsteps\tmedian\tp99\tworst\teffect\n");
    std::vector<Result> results;
    for (int slot = 0; slot < pictura::kEffectCount; ++slot) {
        if (only >= 0 && slot != only)
            continue;
        screen = oldPicture.copy();
        view.repaint();
        engine.forceEffect(slot);
        if (!engine.StartTransition(W, H, screen, newPicture)) {
            std::fprintf(stderr, "switchpic_bench: slot %d did not start\n", slot);
            return 1;
        }
        std::vector<double> times;
        while (engine.running()) {
            const double start = threadCpuMicroseconds();
            engine.tick();
            times.push_back(threadCpuMicroseconds() - start);
        }
        if (everyStep)
            for (size_t i = 0; i < times.size(); ++i)
                std::printf("  step %zu\t%.0f\n", i + 1, times[i]);
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const Result r{slot, static_cast<int>(times.size()), sorted[sorted.size() / 2],
                       sorted[(sorted.size() - 1) * 99 / 100], sorted.back()};
        results.push_back(r);
        std::printf("%d\t%d\t%.0f\t%.0f\t%.0f\t%s\n", r.slot, r.steps, r.median, r.p99, r.worst,
                    pictura::effectName(slot));
    }

    std::vector<double> medians;
    for (const Result& r : results)
        medians.push_back(r.median);
    std::sort(medians.begin(), medians.end());
    const auto worst = std::max_element(results.begin(), results.end(),
                                        [](const Result& a, const Result& b) { return a.worst < b.worst; });
    const auto worstP99 = std::max_element(results.begin(), results.end(),
                                           [](const Result& a, const Result& b) { return a.p99 < b.p99; });
    const auto slowest = std::max_element(results.begin(), results.end(),
                                          [](const Result& a, const Result& b) { return a.median < b.median; });
    std::printf("\nmedian step over all effects: %.0f us (slowest effect by median: slot %d, %.0f us)\n",
                medians[medians.size() / 2], slowest->slot, slowest->median);
    std::printf("99th percentile: at most %.0f us (slot %d)\n", worstP99->p99, worstP99->slot);
    std::printf("worst step: %.0f us in slot %d (%s); target under 2000 us: %s\n", worst->worst, worst->slot,
                pictura::effectName(worst->slot), worst->worst < 2000.0 ? "met" : "MISSED");
    return 0;
}
