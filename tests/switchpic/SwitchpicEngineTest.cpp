// SPDX-License-Identifier: GPL-3.0-or-later
// The transition engine: starting, stepping, stopping, the random choice of
// the slot, the dirty region and the 8 ms timer.

#include <gtest/gtest.h>

#include <map>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "Switchpic.h"
#include "SwitchpicFixtures.h"

namespace pictura {
namespace {

// Effect 25 is driven by hand for two passes of 100 ticks. After the first pass the phase flag
// turns true and the step counter starts again at 1. That pass's last piece is the 6 x 6 cell at
// 792,594, which is 132 and 99 cells of 6 pixels from the origin and ends exactly at the bottom
// edge of 600.
TEST(SwitchpicEngine, StepsPhaseAndEndOfAComb)
{
    RecordingSurface surface;
    TransitionEngine engine;
    // With the timer off, only tick() and runToEnd() advance the transition, so every count below
    // is exact.
    engine.setTimerEnabled(false);
    int idleCalls = 0;
    engine.setIdleCallback([&] { ++idleCalls; });
    // forceEffect pins the slot, so the random choice is not made.
    engine.forceEffect(25);
    ASSERT_TRUE(engine.StartTransition(800, 600, surface));
    EXPECT_TRUE(engine.running());
    EXPECT_EQ(engine.effectIndex(), 25);
    // Before any tick, step() is 1, so steps count from 1, and phase() is false for the first
    // pass.
    EXPECT_EQ(engine.step(), 1);
    EXPECT_FALSE(engine.phase());

    for (int i = 0; i < 100; ++i)
        engine.tick();
    EXPECT_TRUE(engine.phase());  // the first pass ended on its step 100
    EXPECT_EQ(engine.step(), 1);
    // surface.pieces records each drawing call in order, so back() is the last piece drawn by tick
    // 100.
    EXPECT_EQ(surface.pieces.back().dst, QRect(792, 594, 6, 6));

    surface.pieces.clear();
    engine.tick();
    // The first piece of the second pass lands one 6-pixel cell to the right of the origin.
    EXPECT_EQ(surface.pieces.front().dst, QRect(6, 0, 6, 6));
    // runToEnd returns the ticks it took. 99 more after the one above makes 100, so the second
    // pass is as long as the first, and ending it calls the idle callback exactly once.
    EXPECT_EQ(engine.runToEnd(), 99);
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(idleCalls, 1);

    // A new transition starts afresh.
    ASSERT_TRUE(engine.StartTransition(800, 600, surface));
    EXPECT_EQ(engine.step(), 1);
    EXPECT_FALSE(engine.phase());
}

TEST(SwitchpicEngine, NothingIsDrawnAfterStopTransition)
{
    // Each effect index is started on real images and stopped after two ticks.
    for (int index : {0, 16, 20, 25, 41, 62}) {
        SCOPED_TRACE(index);
        const QImage picture = test::makeNewPicture(320, 240);
        QImage screen = test::makeOldPicture(320, 240);
        TransitionEngine engine;
        engine.setTimerEnabled(false);
        int idleCalls = 0;
        int repaints = 0;
        engine.setIdleCallback([&] { ++idleCalls; });
        engine.setDirtyCallback([&](const QRegion&) { ++repaints; });
        engine.forceEffect(index);
        // This form of StartTransition writes from picture into screen, so the screen's pixels
        // show what was drawn.
        ASSERT_TRUE(engine.StartTransition(320, 240, screen, picture));
        engine.tick();
        engine.tick();
        engine.StopTransition();
        EXPECT_FALSE(engine.running());
        EXPECT_EQ(idleCalls, 1);
        // copy() is a deep copy, so any later write into screen shows as a difference.
        const QImage stopped = screen.copy();
        const int repaintsAtStop = repaints;
        // Once stopped, further ticks, runToEnd and a second StopTransition must neither draw,
        // repaint nor call the idle callback again.
        engine.tick();
        engine.runToEnd();
        engine.StopTransition();
        EXPECT_FALSE(test::firstDifference(screen, stopped).has_value());
        EXPECT_EQ(repaints, repaintsAtStop);
        EXPECT_EQ(idleCalls, 1);
    }
}

// A start while a transition runs fails and leaves it as it was. The image form also fails for a
// picture of another size, an indexed format, a format other than the screen's, or a zero width.
TEST(SwitchpicEngine, RefusesASecondTransitionAndUnusableImages)
{
    RecordingSurface surface;
    TransitionEngine engine;
    engine.setTimerEnabled(false);
    engine.forceEffect(3);
    ASSERT_TRUE(engine.StartTransition(800, 600, surface));
    engine.tick();
    RecordingSurface other;
    EXPECT_FALSE(engine.StartTransition(800, 600, other));
    // One tick took step from 1 to 2, and a start that had reset the transition would read 1 here.
    EXPECT_EQ(engine.step(), 2);  // the running transition is untouched
    engine.StopTransition();

    QImage screen(100, 100, QImage::Format_RGB32);
    const QImage small(50, 100, QImage::Format_RGB32);
    const QImage indexed(100, 100, QImage::Format_Indexed8);
    const QImage otherFormat(100, 100, QImage::Format_ARGB32);
    EXPECT_FALSE(engine.StartTransition(100, 100, screen, small));
    EXPECT_FALSE(engine.StartTransition(100, 100, screen, indexed));
    EXPECT_FALSE(engine.StartTransition(100, 100, screen, otherFormat));
    // screen is a usable 100 x 100 image on both sides, so only the zero width can make this start
    // fail.
    EXPECT_FALSE(engine.StartTransition(0, 100, screen, screen));
    EXPECT_FALSE(engine.running());
}

// With a fixed seed, 70000 starts must hit each of the 70 slots about 70000 / 70 = 1000 times,
// accepted between 800 and 1200. The slots lead to only 68 distinct routines, and the routines of
// slots 54 and 58 each draw over 1700, so each of them fills more than one slot.
TEST(SwitchpicEngine, RandomChoiceIsUniformOverTheSlots)
{
    TransitionEngine engine;
    engine.setTimerEnabled(false);
    engine.seedRandom(20261213);
    RecordingSurface surface;
    std::map<int, int> bySlot;
    // EffectRoutine serves as a map key, so routines compare and shared ones count together.
    std::map<EffectRoutine, int> byEffect;
    const int draws = 70000;
    for (int i = 0; i < draws; ++i) {
        ASSERT_TRUE(engine.StartTransition(64, 48, surface));
        ++bySlot[engine.effectIndex()];
        ++byEffect[effectRoutine(engine.effectIndex())];
        // Stopping at once frees the engine for the next start, and the random sequence carries on
        // across starts.
        engine.StopTransition();
    }
    EXPECT_EQ(bySlot.size(), 70u);
    EXPECT_EQ(byEffect.size(), 68u);
    for (const auto& [slot, count] : bySlot) {
        SCOPED_TRACE(slot);
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
    EXPECT_GT(byEffect[effectRoutine(54)], 1700);
    EXPECT_GT(byEffect[effectRoutine(58)], 1700);

    // The same seed gives the same sequence.
    auto sequence = [&](std::uint32_t seed) {
        engine.seedRandom(seed);
        std::vector<int> chosen;
        for (int i = 0; i < 20; ++i) {
            engine.StartTransition(64, 48, surface);
            chosen.push_back(engine.effectIndex());
            engine.StopTransition();
        }
        return chosen;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    EXPECT_NE(sequence(7), sequence(8));
}

// Every pixel a step changes lies in the region the window is asked to repaint.
TEST(SwitchpicEngine, DirtyRegionCoversEveryChange)
{
    // 6 divides neither 203 nor 157, so a grid of 6-pixel cells like the one in the first test
    // leaves partial cells at the right and bottom edges.
    const int W = 203, H = 157;
    const QImage picture = test::makeNewPicture(W, H);
    for (int index = 0; index < kEffectCount; ++index) {
        SCOPED_TRACE(index);
        QImage screen = test::makeOldPicture(W, H);
        QImage before = screen.copy();
        QRegion dirty;
        TransitionEngine engine;
        engine.setTimerEnabled(false);
        // The callback keeps only the last region reported. It is emptied before each tick, so a
        // region from an earlier step cannot hide a change.
        engine.setDirtyCallback([&](const QRegion& region) { dirty = region; });
        engine.forceEffect(index);
        ASSERT_TRUE(engine.StartTransition(W, H, screen, picture));
        bool ok = true;
        // ok ends both the pixel scan and the step loop at the first stray pixel, so each effect
        // reports at most one failure.
        while (engine.running() && ok) {
            dirty = QRegion();
            engine.tick();
            for (int y = 0; y < H && ok; ++y) {
                const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
                const auto* b = reinterpret_cast<const quint32*>(screen.constScanLine(y));
                for (int x = 0; x < W && ok; ++x) {
                    // A pixel counts as changed when it differs from the screen as it was after
                    // the previous tick.
                    if (a[x] != b[x] && !dirty.contains(QPoint(x, y))) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " changed outside the dirty region";
                        ok = false;
                    }
                }
            }
            // The region must also lie within the screen, and an empty region is allowed for a
            // step that changes nothing.
            EXPECT_TRUE(QRect(0, 0, W, H).contains(dirty.boundingRect()) || dirty.isEmpty());
            // Becomes the baseline for the next tick's comparison.
            before = screen.copy();
        }
    }
}

// ImageSurface writes parts of picture into screen. In both copy and stretch the first argument is
// the target on screen. stretch samples the nearest source pixel, and both calls are clipped to
// both images.
TEST(SwitchpicEngine, StretchIsNearestNeighbourAndClipped)
{
    const QImage picture = test::makeNewPicture(40, 30);
    QImage screen = test::makeOldPicture(40, 30);
    ImageSurface surface(screen, picture, 40, 30);
    ASSERT_TRUE(surface.isValid());
    // Two source columns doubled across four target columns.
    surface.stretch(QRect(10, 5, 4, 1), QRect(20, 7, 2, 1));
    // 2 source columns over 4 target columns: target column 12 maps to (12 - 10) * 2 / 4 = 1,
    // which is source column 21.
    EXPECT_EQ(screen.pixel(10, 5), picture.pixel(20, 7));
    EXPECT_EQ(screen.pixel(11, 5), picture.pixel(20, 7));
    EXPECT_EQ(screen.pixel(12, 5), picture.pixel(21, 7));
    EXPECT_EQ(screen.pixel(13, 5), picture.pixel(21, 7));
    // A band squeezed onto fewer rows samples the centres.
    surface.stretch(QRect(0, 0, 40, 2), QRect(0, 10, 40, 10));
    // 10 source rows fall on 2 target rows, sampled at the centres. Row 0 maps to 0.5 * 10 / 2 =
    // 2.5, giving source row 12, and row 1 maps to 7.5, giving row 17.
    EXPECT_EQ(screen.pixel(3, 0), picture.pixel(3, 12));
    EXPECT_EQ(screen.pixel(3, 1), picture.pixel(3, 17));
    // Pieces reaching outside either image are cut, never written past it.
    surface.copy(QRect(-5, -5, 100, 100), QPoint(-5, -5));
    // Equal offsets make this a one-to-one copy, so after clipping to 40 x 30 the screen equals
    // the picture.
    EXPECT_FALSE(test::firstDifference(screen, picture).has_value());
    // Both rectangles reach far outside the images, and only the clipping is exercised.
    surface.stretch(QRect(-100, 0, 1000, 30), QRect(-50, -50, 500, 500));
    // The target is cut to 30..39 and 20..29, and its corner takes picture pixel 35,25.
    surface.copy(QRect(30, 20, 50, 50), QPoint(35, 25));
    EXPECT_EQ(screen.pixel(30, 20), picture.pixel(35, 25));
}

// The engine defers the pieces of a step and draws them band by band: where
// pieces overlap, the later one must still win, as when drawn one by one.
TEST(SwitchpicEngine, DeferredDrawingKeepsTheOrderOfPieces)
{
    // The same overlapping pieces are drawn at once and deferred, and the two screens must match.
    const QImage picture = test::makeNewPicture(90, 70);
    auto drawAll = [&](bool deferred) {
        QImage screen = test::makeOldPicture(90, 70);
        ImageSurface surface(screen, picture, 90, 70);
        surface.setDeferred(deferred);
        surface.copy(QRect(5, 3, 40, 50), QPoint(30, 10));
        surface.stretch(QRect(20, 10, 60, 40), QRect(0, 0, 10, 70));
        surface.copy(QRect(0, 30, 90, 6), QPoint(0, 0));
        surface.copy(QRect(10, 0, 3, 70), QPoint(10, 0));
        // The source starts left of the picture, so this piece is clipped on its source side.
        surface.copy(QRect(60, 20, 25, 45), QPoint(-10, 5));
        // Deferred pieces reach screen only here, and without it the deferred screen would still
        // hold the old picture.
        surface.flush();
        return screen;
    };
    const QImage immediate = drawAll(false);
    EXPECT_FALSE(test::firstDifference(drawAll(true), immediate).has_value());
    // The pieces must change the screen, or the equality above would prove nothing.
    EXPECT_TRUE(test::firstDifference(immediate, test::makeOldPicture(90, 70)).has_value());
}

// With the timer on, a real event loop runs the transition. The idle callback ends the loop, and
// the end state must be reached no faster than the 8 ms steps allow.
TEST(SwitchpicEngine, TimerDrivesTheTransitionToItsEnd)
{
    const QImage picture = test::makeNewPicture(800, 600);
    QImage screen = test::makeOldPicture(800, 600);
    TransitionEngine engine;
    engine.forceEffect(41);  // 13 steps on 800 x 600
    QEventLoop loop;
    int idleCalls = 0;
    engine.setIdleCallback([&] {
        ++idleCalls;
        loop.quit();
    });
    // If the idle callback never comes, the loop ends after 10 s and the checks below fail instead
    // of hanging.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // safety net only
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(engine.StartTransition(800, 600, screen, picture));
    loop.exec();
    EXPECT_EQ(idleCalls, 1);
    EXPECT_FALSE(engine.running());
    // 13 steps of kStepPeriodMs each, with 8 ms of slack.
    EXPECT_GE(clock.elapsed(), 13 * kStepPeriodMs - 8);
    EXPECT_FALSE(test::firstDifference(screen, picture).has_value());
}

} // namespace
} // namespace pictura
