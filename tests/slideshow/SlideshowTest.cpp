// SPDX-License-Identifier: GPL-3.0-or-later
#include "Slideshow.h"
#include "Captiondraw.h"

#include <gtest/gtest.h>

#include <memory>

#include <QPainter>

#include "ShowTestSupport.h"
#include "Switchpic.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// Size of the frame the engine composes into. screenColor samples the corners and centre of this
// size.
constexpr int W = 800;
constexpr int H = 600;
const QRgb kRed = qRgb(200, 0, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kBlue = qRgb(0, 0, 200);
const QRgb kBlack = qRgb(0, 0, 0);

// Effect 41 (stretch reveal rising) takes 13 steps on 800 x 600, effect 0
// (slide from the left) 200 steps.
constexpr int kShortEffect = 41;
constexpr int kLongEffect = 0;

// The defaults give an automatic, non-looping, unanimated show of three pictures with a 5 s delay.
// Tests override fields with designated initializers, which must follow this declaration order.
struct ShowOptions {
    std::vector<QRgb> colors{kRed, kGreen, kBlue};
    bool autoMode = true;
    bool loop = false;
    bool animate = false;
    int delay = 5;
    // Index of the first picture fetched. The source wraps back to 0 only when loop is set.
    std::size_t start = 0;
    int effect = kShortEffect;
};

// One show on a virtual clock, pictures filling the screen (full-screen
// scale mode), so the screen's colour tells which picture is shown.
struct Show {
    // Members are built in declaration order. transitions comes before clock, so the clock can
    // turn off the engine's own timer. clock comes before source and view, which keep references
    // to it. onCreate runs last, after view.engine is set, so that closeShow can call onDestroy.
    explicit Show(const ShowOptions& o = {})
        : clock(transitions)
        , source(o.colors, o.loop, o.start, &clock)
        , view(clock)
    {
        settings.PlayDelayTime = o.delay;
        // Full-screen scale: each 40 x 30 picture covers the whole 800 x 600 frame, so one colour
        // fills the screen.
        settings.ShowPictureType = 1;
        settings.LoopPlay = o.loop;
        settings.AnimateSwitch = o.animate;
        // Fixing the effect makes the step count known in advance: 13 steps for the short effect,
        // 200 for the long one.
        transitions.forceEffect(o.effect);
        engine = std::make_unique<ShowEngine>(source, settings, o.autoMode, W, H, clock, transitions, view);
        view.engine = engine.get();
        engine->onCreate(7);
    }

    // Colour of the whole screen, or 1 when it is not one colour.
    QRgb screenColor() const
    {
        const QImage& s = engine->screen();
        const QRgb c = s.pixel(0, 0);
        // A half-finished transition makes these samples differ. 1 cannot equal any qRgb value,
        // whose alpha is always 0xFF, so it marks a mixed screen.
        for (const QPoint p : {QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1), QPoint(W / 2, H / 2)})
            if (s.pixel(p) != c)
                return 1;
        return c;
    }
    // Runs every timer tick and transition step up to t, then samples the screen.
    QRgb colorAt(long long t)
    {
        clock.advanceTo(t);
        return screenColor();
    }

    TransitionEngine transitions;
    VirtualClock clock;
    FakeSource source;
    RecordingView view;
    ShowSettings settings;
    std::unique_ptr<ShowEngine> engine;
};

} // namespace

TEST(ShowEngine, AutomaticTimelineShowsOnePicturePerDelayThenEnds)
{
    Show show;
    EXPECT_EQ(show.colorAt(49), kBlack);
    EXPECT_TRUE(show.view.posted.empty());
    // The first step comes 50 ms after onCreate. Each later step follows one 5 s delay on: green
    // at 5050, blue at 10050.
    EXPECT_EQ(show.colorAt(50), kRed);
    EXPECT_EQ(show.colorAt(4999), kRed);
    EXPECT_EQ(show.colorAt(5050), kGreen);
    EXPECT_EQ(show.colorAt(10050), kBlue);
    EXPECT_EQ(show.colorAt(15049), kBlue);
    EXPECT_EQ(show.view.closedAt, -1);
    // The step at 15050 finds no further picture, so it closes the show.
    show.clock.advanceTo(15050);
    EXPECT_EQ(show.view.closedAt, 15050);
    // Each picture is fetched one step ahead, while the one before is shown.
    EXPECT_EQ(show.source.fetchTimes, (std::vector<long long>{50, 50, 5050}));
    // The music request is posted at the first step. At the end, WM_SHOWFINISHED is posted before
    // the music is stopped.
    const std::vector<PostedMessage> expected{
        {50, WM_PLAYMUSIC, 1}, {15050, WM_SHOWFINISHED, 0}, {15050, WM_PLAYMUSIC, 0}};
    EXPECT_EQ(show.view.posted, expected);
    // Nothing runs after the window is gone.
    show.clock.advanceTo(60000);
    EXPECT_EQ(show.source.fetchTimes.size(), 3u);
    EXPECT_EQ(show.view.posted.size(), 3u);
}

TEST(ShowEngine, LoopingShowStartsAgainAndRunsUntilEscape)
{
    // With loop on, the source wraps after blue at 10050, so red returns at 15050.
    Show show({.loop = true});
    EXPECT_EQ(show.colorAt(10050), kBlue);
    EXPECT_EQ(show.colorAt(15050), kRed);
    EXPECT_EQ(show.colorAt(20050), kGreen);
    show.clock.advanceTo(120000);
    EXPECT_EQ(show.view.closedAt, -1);

    // onKey returns true for a key it acts on.
    EXPECT_TRUE(show.engine->onKey(Qt::Key_Escape));
    EXPECT_EQ(show.view.closedAt, 120000);
    const std::vector<PostedMessage> expected{{50, WM_PLAYMUSIC, 1}, {120000, WM_PLAYMUSIC, 0}};
    EXPECT_EQ(show.view.posted, expected) << "Escape ends the show without the end message";
}

TEST(ShowEngine, TransitionsSwitchThePicturesAndEndIdle)
{
    Show show({.animate = true});
    show.clock.advanceTo(50);
    EXPECT_TRUE(show.transitions.running());
    EXPECT_FALSE(show.engine->idle());
    EXPECT_EQ(show.screenColor(), kBlack) << "the first step is drawn 8 ms after the start";
    // Steps are kStepPeriodMs (8 ms) apart. For example, the 13 steps of the short effect end at
    // 50 + 13 * 8 = 154 ms, so at step 12 (146 ms) the transition is still running.
    show.clock.advanceTo(50 + 12 * kStepPeriodMs);
    EXPECT_TRUE(show.transitions.running());
    show.clock.advanceTo(50 + 13 * kStepPeriodMs);
    EXPECT_FALSE(show.transitions.running());
    EXPECT_TRUE(show.engine->idle());
    // Once idle, the screen equals the back buffer: the composed frame is fully shown.
    EXPECT_TRUE(show.engine->screen() == show.engine->backBuffer());
    EXPECT_EQ(show.screenColor(), kRed);
    // The next step at 5050 starts the green transition, which ends 13 steps later.
    EXPECT_EQ(show.colorAt(5050 + 13 * kStepPeriodMs), kGreen);
    EXPECT_EQ(show.transitions.effectIndex(), kShortEffect);
    // Only the changed parts were repainted during the transition.
    EXPECT_GT(show.view.repaints.size(), 13u);
}

TEST(ShowEngine, StepsFallingOnARunningTransitionAreSkipped)
{
    // A 1 s delay and a 1.6 s transition: every second tick is skipped.
    Show show({.loop = true, .animate = true, .delay = 1, .effect = kLongEffect});
    // The long effect runs 200 * 8 = 1600 ms, so the transition begun at 50 lasts until 1650. The
    // ticks at 1050, 3050 and 5050 each fall inside a running transition and are skipped. The two
    // fetches at 50 are the picture shown and the one prepared next.
    show.clock.advanceTo(1049);
    EXPECT_TRUE(show.transitions.running());
    show.clock.advanceTo(6050);
    EXPECT_EQ(show.source.fetchTimes, (std::vector<long long>{50, 50, 2050, 4050, 6050}));
}

TEST(ShowEngine, AnimateSwitchOffCopiesWholeFrames)
{
    Show show({.animate = false});
    show.clock.advanceTo(5050);
    EXPECT_EQ(show.transitions.effectIndex(), -1) << "no transition was started";
    // Without animation there are two whole-frame repaints: the first picture at 50 and the second
    // at 5050.
    ASSERT_EQ(show.view.repaints.size(), 2u);
    for (const QRegion& r : show.view.repaints)
        EXPECT_EQ(r, QRegion(0, 0, W, H));
    EXPECT_TRUE(show.engine->idle());
    EXPECT_TRUE(show.engine->loadPending());
}

TEST(ShowEngine, ManualModeShowsTheFirstPictureAtOnceAndAdvancesOnSpace)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop on" : "loop off");
        // start = 1, so green comes first, and with loop off the show runs out after blue.
        Show show({.autoMode = false, .loop = loop, .animate = true, .start = 1});
        EXPECT_EQ(show.colorAt(50), kGreen) << "the first picture comes without a transition";
        EXPECT_FALSE(show.transitions.running());
        // Manual mode starts no step timer, so only Space moves the show on.
        EXPECT_FALSE(show.clock.timerRunning(kStepTimer));
        show.clock.advanceTo(60000);
        EXPECT_EQ(show.screenColor(), kGreen) << "manual mode waits for Space";

        EXPECT_TRUE(show.engine->onKey(Qt::Key_Space));
        EXPECT_TRUE(show.transitions.running());
        EXPECT_EQ(show.colorAt(61000), kBlue);

        // The second Space comes at 61000, after the blue transition has finished. Without loop
        // there is no next picture and the show closes. With loop the source wraps to red.
        show.engine->onKey(Qt::Key_Space);
        show.clock.advanceTo(62000);
        if (loop) {
            EXPECT_EQ(show.screenColor(), kRed);
            EXPECT_EQ(show.view.closedAt, -1);
        } else {
            EXPECT_EQ(show.view.closedAt, 61000);
            EXPECT_EQ(show.screenColor(), kBlue);
        }
        // Manual mode never asks for music.
        std::vector<PostedMessage> expected;
        if (!loop)
            expected.push_back({61000, WM_SHOWFINISHED, 0});
        EXPECT_EQ(show.view.posted, expected);
    }
}

TEST(ShowEngine, SpaceHoldsAnAutomaticShowArrowsStepAndOtherKeysChangeNothing)
{
    // With a 1 s delay, red is shown at 100 and green is already fetched.
    Show show({.animate = false, .delay = 1});
    show.clock.advanceTo(100);
    EXPECT_FALSE(show.engine->onKey(Qt::Key_Return));
    EXPECT_FALSE(show.engine->onKey(Qt::Key_A));
    EXPECT_EQ(show.source.fetchTimes.size(), 2u) << "the shown picture and the one prepared next";
    EXPECT_EQ(show.screenColor(), kRed);

    // Held: the picture stays.
    EXPECT_TRUE(show.engine->onKey(Qt::Key_Space));
    EXPECT_TRUE(show.engine->held());
    // The steps at 1050, 2050 and 3050 pass while held, and the picture stays red.
    EXPECT_EQ(show.colorAt(3100), kRed);
    // An arrow shows the next picture even while held.
    EXPECT_TRUE(show.engine->onKey(Qt::Key_Right));
    EXPECT_EQ(show.screenColor(), kGreen);
    // Green stays through 5100 because the show is still held.
    EXPECT_EQ(show.colorAt(5100), kGreen);
    // Let go: the next picture a whole delay later.
    show.clock.advanceTo(5500);
    EXPECT_TRUE(show.engine->onKey(Qt::Key_Space));
    EXPECT_FALSE(show.engine->held());
    EXPECT_EQ(show.colorAt(6450), kGreen);
    EXPECT_EQ(show.colorAt(6550), kBlue);
}

TEST(ShowEngine, SourceWithoutPicturesEndsAtTheFirstStep)
{
    {
        SCOPED_TRACE("automatic");
        // With an empty source, music is still requested at 50. The show then closes one 2 s delay
        // later, at 2050.
        Show show({.colors = {}, .delay = 2});
        EXPECT_EQ(show.colorAt(2049), kBlack);
        EXPECT_EQ(show.view.closedAt, -1);
        show.clock.advanceTo(2050);
        EXPECT_EQ(show.view.closedAt, 2050);
        const std::vector<PostedMessage> expected{
            {50, WM_PLAYMUSIC, 1}, {2050, WM_SHOWFINISHED, 0}, {2050, WM_PLAYMUSIC, 0}};
        EXPECT_EQ(show.view.posted, expected);
    }
    {
        SCOPED_TRACE("manual");
        // In manual mode the empty show waits for Space even while looping. Space then ends it,
        // with no music messages.
        Show show({.colors = {}, .autoMode = false, .loop = true});
        EXPECT_EQ(show.colorAt(30000), kBlack);
        EXPECT_EQ(show.view.closedAt, -1);
        show.engine->onKey(Qt::Key_Space);
        EXPECT_EQ(show.view.closedAt, 30000);
        EXPECT_EQ(show.view.posted, (std::vector<PostedMessage>{{30000, WM_SHOWFINISHED, 0}}));
    }
}

TEST(ShowEngine, UndecodablePictureIsReportedOnceAndTheShowGoesOn)
{
    // Index 1 fails. With a 1 s delay, red shows at 50 and the step at 1050 goes straight on to
    // blue. Looping brings red back at 2050.
    Show show({.loop = true, .delay = 1});
    show.source.failing = {1};
    EXPECT_EQ(show.colorAt(50), kRed);
    EXPECT_EQ(show.colorAt(1050), kBlue) << "the failed picture is passed over";
    ASSERT_EQ(show.view.failures.size(), 1u);
    EXPECT_EQ(show.view.failures[0], "Cannot decode picture1");
    EXPECT_EQ(show.colorAt(2050), kRed);
    EXPECT_EQ(show.colorAt(3050), kBlue);
    EXPECT_EQ(show.colorAt(4050), kRed);
    EXPECT_EQ(show.view.failures.size(), 1u) << "a looping show reports a picture only once";

    // While the message is open the show waits.
    const std::size_t fetched = show.source.fetchTimes.size();
    // Pausing stands for an open failure message: the steps from 5050 to 9050 fetch nothing, and
    // blue comes only at 10050, after resuming.
    show.engine->setPaused(true);
    EXPECT_EQ(show.colorAt(9050), kRed);
    EXPECT_EQ(show.source.fetchTimes.size(), fetched);
    show.engine->setPaused(false);
    EXPECT_EQ(show.colorAt(10050), kBlue);
}

TEST(ShowEngine, UndecodableFirstPictureDoesNotStallTheShow)
{
    {
        SCOPED_TRACE("automatic");
        Show show({.delay = 1});
        show.source.failing = {0};
        // When the first picture fails, the next one is shown in its place at the same step.
        EXPECT_EQ(show.colorAt(50), kGreen) << "passed over at once";
        EXPECT_EQ(show.view.failures.size(), 1u);
        EXPECT_TRUE(show.clock.timerRunning(kStepTimer));
        EXPECT_TRUE(show.clock.timerRunning(kCursorTimer));
        EXPECT_EQ(show.view.posted.size(), 1u) << "music is still requested";
        EXPECT_EQ(show.colorAt(1050), kBlue);
    }
    {
        SCOPED_TRACE("manual");
        Show show({.autoMode = false});
        show.source.failing = {0};
        EXPECT_EQ(show.colorAt(50), kGreen);
        EXPECT_EQ(show.view.failures.size(), 1u);
        show.engine->onKey(Qt::Key_Space);
        EXPECT_EQ(show.colorAt(100), kBlue);
    }
    {
        SCOPED_TRACE("every picture broken, looping");
        Show show({.loop = true, .delay = 1});
        show.source.failing = {0, 1, 2};
        // When every picture fails, nothing is ever shown. Each picture is reported once (three
        // failures), and the show stays open.
        EXPECT_EQ(show.colorAt(50), kBlack);
        EXPECT_EQ(show.colorAt(3050), kBlack);
        EXPECT_EQ(show.view.failures.size(), 3u);
        EXPECT_EQ(show.view.closedAt, -1);
    }
}

TEST(ShowEngine, CursorHidesAfterThreeSecondsAndReturnsOnMovement)
{
    Show show({.loop = true});
    EXPECT_FALSE(show.view.cursorHidden);
    // The cursor hides at 3050. The mouse move at 4000 restarts the countdown, so it hides again
    // exactly 3000 ms later, at 7000.
    show.clock.advanceTo(3049);
    EXPECT_FALSE(show.view.cursorHidden);
    show.clock.advanceTo(3050);
    EXPECT_TRUE(show.view.cursorHidden);
    show.clock.advanceTo(4000);
    show.engine->onMouseMove();
    EXPECT_FALSE(show.view.cursorHidden);
    show.clock.advanceTo(6999);
    EXPECT_FALSE(show.view.cursorHidden);
    show.clock.advanceTo(7000);
    EXPECT_TRUE(show.view.cursorHidden);
}

TEST(ShowEngine, EscapeDuringATransitionStopsIt)
{
    Show show({.animate = true, .effect = kLongEffect});
    // The long effect started at 50 runs until 1650, so at 500 the transition is midway.
    show.clock.advanceTo(500);
    ASSERT_TRUE(show.transitions.running());
    show.engine->onKey(Qt::Key_Escape);
    EXPECT_FALSE(show.transitions.running());
    const QImage frozen = show.engine->screen();
    show.clock.advanceTo(20000);
    EXPECT_TRUE(show.engine->screen() == frozen) << "no piece is drawn after the window is gone";
    // The only fetches are the picture shown and the one prepared next; none follow Escape.
    EXPECT_EQ(show.source.fetchTimes.size(), 2u);
}

TEST(ShowEngine, DelayIsKeptWithinItsRange)
{
    // playDelayMs turns seconds into milliseconds and clamps the result to 1 to 30 s: 0 and
    // negative values give 1000, and 1000 s gives 30000.
    EXPECT_EQ(playDelayMs(5), 5000);
    EXPECT_EQ(playDelayMs(0), 1000);
    EXPECT_EQ(playDelayMs(-3), 1000);
    EXPECT_EQ(playDelayMs(1000), 30000);
}

TEST(ComposeFrame, FillsBackgroundPlacesPictureAndDrawsCaption)
{
    ShowPicture picture;
    picture.picture = QImage(100, 50, QImage::Format_RGB888);
    picture.picture.fill(kBlack);
    picture.backgroundColor = 0x00FF0000; // 0x00BBGGRR: blue
    picture.caption.applyDefaultStyle();
    picture.caption.setComment("Caption over the picture");
    picture.caption.position = 2;

    ShowSettings settings;
    settings.ShowPictureType = 0;
    settings.ShowComment = false;
    // The frame is larger than the 100 x 50 picture, so in original-size mode the background shows
    // around it.
    QImage frame(300, 200, QImage::Format_RGB32);
    ComposeFrame(frame, picture, settings);
    EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(299, 199), qRgb(0, 0, 255));
    // Original size, centred: (300 - 100) / 2, (200 - 50) / 2.
    EXPECT_EQ(frame.pixel(100, 75), kBlack);
    EXPECT_EQ(frame.pixel(199, 124), kBlack);
    // The column just left of the centred picture is background.
    EXPECT_EQ(frame.pixel(99, 75), qRgb(0, 0, 255));
    int white = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            white += frame.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(white, 0) << "ShowComment off draws no caption";

    settings.ShowComment = true;
    ComposeFrame(frame, picture, settings);
    // Every white pixel must lie in the caption rectangle, widened by 2 pixels on each side.
    const QRect caption = captionRect(picture.caption, 300, 200);
    white = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (frame.pixel(x, y) == qRgb(255, 255, 255)) {
                ++white;
                EXPECT_TRUE(caption.adjusted(-2, 0, 2, 0).contains(x, y));
            }
    EXPECT_GT(white, 20);

    // Full screen stretches the picture over the whole frame.
    settings.ShowPictureType = 1;
    settings.ShowComment = false;
    ComposeFrame(frame, picture, settings);
    // Stretched over the whole frame, the black picture reaches the corners.
    EXPECT_EQ(frame.pixel(0, 0), kBlack);
    EXPECT_EQ(frame.pixel(299, 199), kBlack);
}

TEST(ShowEngine, PictureIsSwitchedAtOnceWhenNoTransitionCanStart)
{
    // Another transition holds the engine, so the show's own cannot start:
    // the picture must still be shown and the show must go on.
    Show show({.loop = true, .animate = true, .delay = 1, .effect = kLongEffect});
    RecordingSurface elsewhere;
    ASSERT_TRUE(show.transitions.StartTransition(W, H, elsewhere));
    EXPECT_EQ(show.colorAt(50), kRed);
    EXPECT_TRUE(show.engine->idle());
    EXPECT_TRUE(show.engine->loadPending());
    // Even while the other transition keeps the engine busy, the next step at 1050 still switches
    // straight to green.
    EXPECT_EQ(show.colorAt(1050), kGreen);
}
