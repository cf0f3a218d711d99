// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "ShowTestSupport.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// The main window of a program: records the messages the show posts.
class Owner : public QWidget {
public:
    // Catches the show's two posted message types by event type and stores each with its wParam.
    // Returning true keeps them from QWidget, while every other event goes on as usual.
    bool event(QEvent* e) override
    {
        const int type = static_cast<int>(e->type());
        if (type == WM_PLAYMUSIC || type == WM_SHOWFINISHED) {
            messages.push_back({static_cast<int>(e->type()), static_cast<WindowMessage*>(e)->wParam()});
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<std::pair<int, int>> messages;
};

// Delivers posted events, then the DeferredDelete events that a plain sendPostedEvents() leaves
// out. Without this, a window closed through deleteLater would still exist and the QPointer would
// not read null.
void flushEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(ShowWindow, CoversThePrimaryScreenAndEndsOnEscape)
{
    Owner owner;
    LateClock clock;
    ShowSettings settings;
    settings.AnimateSwitch = false;
    settings.ShowPictureType = 1;
    auto source = std::make_unique<FakeSource>(std::vector<QRgb>{qRgb(10, 200, 30)}, true);
    // The LateClock is handed over because a VirtualClock needs the window's transition engine,
    // which exists only once the window is made. attach then replays any timers the window started
    // in the meantime.
    QPointer<ShowWindow> window =
        OpenShowWindow(&owner, 1, std::move(source), settings, {.clock = &clock, .seed = 5});
    ASSERT_TRUE(window);
    clock.attach(window->transitions());

    EXPECT_EQ(window->objectName(), "SlideShow");
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(window->engine().screen().size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(ShowEngine::current(), &window->engine());

    // In the engine tests the first step falls 50 ms after the start, so the first picture is on
    // screen by now.
    clock.inner->advanceTo(50);
    EXPECT_EQ(window->engine().screen().pixel(5, 5), qRgb(10, 200, 30));
    const QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(10, 200, 30)) << "the window paints its screen image";

    // By 3050 ms the cursor has been still long enough for the cursor timer to hide it. A mouse
    // move shows it again at once.
    clock.inner->advanceTo(3050);
    EXPECT_TRUE(window->cursorHidden());
    QTest::mouseMove(window, QPoint(20, 20));
    EXPECT_FALSE(window->cursorHidden());

    QTest::keyClick(window, Qt::Key_Space); // automatic mode: nothing
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    flushEvents();
    EXPECT_FALSE(window) << "the window deletes itself when it closes";
    EXPECT_EQ(ShowEngine::current(), nullptr);
    // The owner gets the music request at the start and its stop at the end. Escape posts no
    // WM_SHOWFINISHED.
    const std::vector<std::pair<int, int>> expected{{WM_PLAYMUSIC, 1}, {WM_PLAYMUSIC, 0}};
    EXPECT_EQ(owner.messages, expected);
}

TEST(ShowWindow, ReportsAFailedPictureAndDeliversTheEndThroughTheProgramsFunctions)
{
    Owner owner;
    LateClock clock;
    ShowSettings settings;
    settings.AnimateSwitch = true;
    auto source = std::make_unique<FakeSource>(std::vector<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)},
                                               false);
    // Picture index 1 throws when fetched, so the first Space after the first picture runs into
    // the failure.
    source->failing = {1};
    std::vector<QString> reported;
    std::vector<std::pair<int, int>> delivered;
    QPointer<ShowWindow> window = OpenShowWindow(
        &owner, 0, std::move(source), settings,
        {.clock = &clock, .reporter = [&](QWidget* parent, const QString& text) {
             auto* show = qobject_cast<ShowWindow*>(parent);
             ASSERT_TRUE(show);
             // The reporter checks the show's state while the message is up: the engine paused and
             // the cursor visible.
             EXPECT_TRUE(show->engine().paused()) << "the show waits while the message is open";
             EXPECT_FALSE(show->cursorHidden());
             reported.push_back(text);
         },
         .poster = [&](int message, int wParam) { delivered.emplace_back(message, wParam); }});
    clock.attach(window->transitions());
    // This show runs in manual mode, so its first picture appears at the first step without
    // waiting for Space.
    clock.inner->advanceTo(50);

    QTest::keyClick(window, Qt::Key_Space); // the second picture fails: the third shows
    flushEvents();
    EXPECT_EQ(reported, std::vector<QString>{"Cannot decode picture1"});
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->engine().paused());

    clock.inner->advanceTo(10000); // the third picture's transition ends
    QTest::keyClick(window, Qt::Key_Space); // no more pictures
    flushEvents();
    EXPECT_FALSE(window);
    const std::vector<std::pair<int, int>> expected{{WM_SHOWFINISHED, 0}};
    // WM_SHOWFINISHED goes only to the poster function given to OpenShowWindow.
    EXPECT_EQ(delivered, expected) << "manual mode posts no music messages";
    EXPECT_TRUE(owner.messages.empty()) << "the program's own poster delivers the messages";
}
