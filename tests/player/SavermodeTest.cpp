// SPDX-License-Identifier: GPL-3.0-or-later
// The saver's command line and the text of a last-resort error.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Error.h"
#include "Saverapp.h"
#include "Savermode.h"

using namespace pictura;
using namespace pictura::saver;

namespace {

// args are the arguments handed to the parser. xscreensaverWindow is the value of the
// XSCREENSAVER_WINDOW variable, absent when it is not set.
struct ModeCase {
    const char* name;
    QStringList args;
    std::optional<std::string> xscreensaverWindow;
    SaverCommand expected;
};

} // namespace

TEST(SaverCommandLine, PicksTheModeAndWindow)
{
    // Only the second character of the first argument picks the mode, in either case. "s" alone
    // has none and gives Nothing. With no arguments the mode is Options, and a handle after the
    // colon of /c is not read. Preview takes its handle from the next argument in decimal or 0x
    // hexadecimal. ChangePassword reads decimal only. Text that is not a number gives 0.
    const ModeCase cases[] = {
        {"slash upper S shows", {"/S"}, {}, {SaverMode::Show, 0, false}},
        {"hyphen s shows", {"-s"}, {}, {SaverMode::Show, 0, false}},
        {"any first character counts", {"xs"}, {}, {SaverMode::Show, 0, false}},
        {"bare s does nothing", {"s"}, {}, {SaverMode::Nothing, 0, false}},
        {"empty first argument does nothing", {""}, {}, {SaverMode::Nothing, 0, false}},
        {"unknown letter does nothing", {"/x"}, {}, {SaverMode::Nothing, 0, false}},
        {"options with a colon and handle", {"/c:1234"}, {}, {SaverMode::Options, 0, false}},
        {"options with a hexadecimal handle", {"/c:0x2a00005"}, {}, {SaverMode::Options, 0, false}},
        {"no argument opens the options", {}, {}, {SaverMode::Options, 0, false}},
        {"preview with a decimal handle", {"/p", "123"}, {}, {SaverMode::Preview, 123, false}},
        {"preview with a hexadecimal handle", {"/p", "0x2a00005"}, {}, {SaverMode::Preview, 0x2a00005, false}},
        {"preview without a handle", {"/P"}, {}, {SaverMode::Preview, 0, false}},
        {"preview with text for a handle", {"/p", "window"}, {}, {SaverMode::Preview, 0, false}},
        {"change password: hexadecimal is not a number", {"/a", "0x12"}, {}, {SaverMode::ChangePassword, 0, false}},
        {"change password with a handle", {"-A", "77"}, {}, {SaverMode::ChangePassword, 77, false}},
        {"show ignores a second argument", {"/s", "55"}, {}, {SaverMode::Show, 0, false}},
        {"-root draws on the root window", {"-root"}, {}, {SaverMode::XScreenSaver, 0, true}},
        {"-root draws into XSCREENSAVER_WINDOW", {"-root"}, std::string("0x400007"),
         {SaverMode::XScreenSaver, 0x400007, false}},
        {"-window-id in hexadecimal", {"-window-id", "0x2a00005"}, {}, {SaverMode::XScreenSaver, 0x2a00005, false}},
        {"-window-id in decimal wins over the variable", {"-window-id", "4242"}, std::string("0x10"),
         {SaverMode::XScreenSaver, 4242, false}},
        {"-window-id without a number", {"-window-id", "abc"}, {}, {SaverMode::XScreenSaver, 0, false}},
        {"-window-id at the end", {"-window-id"}, {}, {SaverMode::XScreenSaver, 0, false}},
        {"XSCREENSAVER_WINDOW alone", {}, std::string("12345"), {SaverMode::XScreenSaver, 12345, false}},
        {"explicit show wins over the variable", {"/s"}, std::string("0x400007"), {SaverMode::Show, 0, false}},
        {"explicit options win over the variable", {"/c"}, std::string("0x400007"), {SaverMode::Options, 0, false}},
        {"explicit preview wins over the variable", {"/p", "99"}, std::string("0x400007"),
         {SaverMode::Preview, 99, false}},
        {"a variable that is not a window is ignored", {"/s"}, std::string("junk"), {SaverMode::Show, 0, false}},
    };
    // For XScreenSaver mode, -window-id beats the variable, and the variable beats the root
    // window. An explicit Windows-style mode, or a variable that is not a number, leaves the
    // variable unused.
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SaverCommand got = ParseSaverCommandLine(c.args, c.xscreensaverWindow);
        // The enum values are compared as ints so that a mismatch is printed as a readable number.
        EXPECT_EQ(static_cast<int>(got.mode), static_cast<int>(c.expected.mode));
        EXPECT_EQ(got.window, c.expected.window);
        EXPECT_EQ(got.root, c.expected.root);
    }
}

TEST(SaverCommandLine, UnhandledErrorsShowTheirTextOrAFixedOne)
{
    // A standard exception shows its what() text.
    EXPECT_EQ(UnhandledErrorText(std::make_exception_ptr(std::runtime_error("disk on fire"))),
              QStringLiteral("disk on fire"));
    // An Error with empty text, a thrown value that is not an exception, and a null exception_ptr
    // all fall back to the same fixed text.
    EXPECT_EQ(UnhandledErrorText(std::make_exception_ptr(Error(""))), QStringLiteral("scr unhandled error"));
    EXPECT_EQ(UnhandledErrorText(std::make_exception_ptr(42)), QStringLiteral("scr unhandled error"));
    EXPECT_EQ(UnhandledErrorText(nullptr), QStringLiteral("scr unhandled error"));
}
