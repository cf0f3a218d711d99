// SPDX-License-Identifier: GPL-3.0-or-later
// What ends the saver, on an injected clock and cursor.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "SaverTestSupport.h"
#include "Saverending.h"

using namespace pictura;
using namespace pictura::saver;

namespace {

// Key, Move and Deactivate return whether the input asked for a close; Close stands for the close
// message and returns whether the window was destroyed.
enum class Act { Key, Move, Deactivate, Close };

struct Step {
    Act act;
    std::uint32_t at;  // tick count
    QPoint cursor;     // cursor position from this step on
    bool expected;     // close requested (input) or window destroyed (Close)
};

struct EndingCase {
    const char* name;
    bool fullScreen;
    bool allow;        // the password check's answer
    std::uint32_t start;
    std::vector<Step> steps;
    int checks;        // password checks expected
};

} // namespace

TEST(SaverEnding, InputActivationAndPasswordRules)
{
    const QPoint origin(500, 400);
    // The tick count is 0x1000 (4096) short of wrapping, so a key at 0x100 comes 0x1100 = 4352 ms
    // after the start by unsigned 32-bit subtraction: under 10 s, so the saver ends with no check
    // even though the check would refuse.
    const std::uint32_t wrapStart = 0xFFFFF000u;
    // In the refused case the key at 20000 ms only sets the request; the close message then runs
    // the first check. The refusal takes the cursor at that moment, (900, 100), as the new
    // reference point. A move to (915, 115) is 15 px on each axis from it, under the 21 px that
    // ends the show, and the second close message checks again. In preview, only the close message
    // does anything, and it destroys the window.
    const EndingCase cases[] = {
        {"jitter of 20 px on both axes stays", true, true, 0,
         {{Act::Move, 100, {520, 380}, false}, {Act::Move, 200, {480, 420}, false}, {Act::Close, 300, {480, 420}, false}},
         0},
        {"21 px on the x axis ends", true, true, 0, {{Act::Move, 100, {521, 400}, true}, {Act::Close, 100, {521, 400}, true}}, 0},
        {"21 px on the y axis ends", true, true, 0, {{Act::Move, 100, {500, 379}, true}, {Act::Close, 100, {500, 379}, true}}, 0},
        {"a key within 10 s ends without a check", true, false, 0,
         {{Act::Key, 10000, origin, true}, {Act::Close, 10000, origin, true}}, 0},
        {"after 10 s the check runs and allows", true, true, 0,
         {{Act::Key, 10001, origin, true}, {Act::Close, 10001, origin, true}}, 1},
        {"a refused check keeps the show with a new reference point", true, false, 0,
         {{Act::Key, 20000, origin, true},
          {Act::Close, 20000, {900, 100}, false},
          // 15 px from the new point: still running.
          {Act::Move, 20100, {915, 115}, false},
          // The request stays set: the next close message checks again.
          {Act::Close, 20200, {915, 115}, false}},
         2},
        {"activation loss ends", true, true, 0, {{Act::Deactivate, 500, origin, true}, {Act::Close, 500, origin, true}}, 0},
        {"a close message without input (Alt+F4) does nothing", true, true, 0, {{Act::Close, 50000, origin, false}}, 0},
        {"running time survives a wrapping tick count", true, false, wrapStart,
         {{Act::Key, 0x100, origin, true}, {Act::Close, 0x100, origin, true}}, 0},
        {"preview ignores keys, moves and activation", false, false, 0,
         {{Act::Key, 100, origin, false}, {Act::Move, 200, {0, 0}, false}, {Act::Deactivate, 300, {0, 0}, false},
          {Act::Close, 20000, {0, 0}, true}},
         0},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock and cursor lambdas capture now and cursor by reference, so each step's
        // assignments move the time and position that SaverEnding reads.
        std::uint32_t now = c.start;
        QPoint cursor = origin;
        test::FakeScreenSaverServices services;
        services.allow = c.allow;
        SaverEnding ending(c.fullScreen, [&] { return now; }, [&] { return cursor; }, services);
        std::vector<bool> cursorChanges;
        ending.setCursorChanged([&](bool hidden) { cursorChanges.push_back(hidden); });
        // The cursor must be visible while the password check runs, whatever the check answers.
        services.duringCheck = [&] { EXPECT_FALSE(ending.cursorHidden()); };
        ending.start();
        // Starting hides the cursor only in full screen; a preview leaves it shown.
        EXPECT_EQ(ending.cursorHidden(), c.fullScreen);
        for (const Step& step : c.steps) {
            now = step.at;
            cursor = step.cursor;
            bool got = false;
            switch (step.act) {
            case Act::Key: got = ending.onKeyOrButton(); break;
            case Act::Move: got = ending.onMouseMove(); break;
            case Act::Deactivate: got = ending.onActivationLost(); break;
            case Act::Close: got = ending.onClose(nullptr); break;
            }
            EXPECT_EQ(got, step.expected) << "at " << step.at;
        }
        EXPECT_EQ(services.checks, c.checks);
        // Each check shows the arrow and hides the cursor again afterwards.
        std::vector<bool> expectedChanges;
        // Two changes are expected per check, shown (false) then hidden again (true); with no
        // check the list stays empty.
        for (int i = 0; i < c.checks; ++i) {
            expectedChanges.push_back(false);
            expectedChanges.push_back(true);
        }
        EXPECT_EQ(cursorChanges, expectedChanges);
        EXPECT_EQ(ending.cursorHidden(), c.fullScreen);
        // Only the refused case gets here; its last step is the second close message, so the
        // reference point is (915, 115).
        if (!c.allow && c.checks > 0) {
            EXPECT_TRUE(ending.closeRequested());
            EXPECT_EQ(ending.referencePoint(), c.steps.back().cursor);
        }
    }
}
