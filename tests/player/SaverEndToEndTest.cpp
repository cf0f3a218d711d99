// SPDX-License-Identifier: GPL-3.0-or-later
// The real padded saveshow stub, on a package made by pictura-cli, drawing
// its preview inside a window of another program on a real X server; and
// the same package, without its run bit, played by the viewer.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include "Albumdb.h"
#include "Config.h"
#include "Packageformat.h"
#include "MusicFixtures.h"
#include "Paths.h"
#include "RegistryKey.h"
#include "TempDir.h"

// Runs the real programs on an X server. pictura-cli turns an album of one blue picture with music
// into a screen saver package. The package, and a copy without its run bit handed to the viewer,
// are each started with /p and the id of a window this test creates through xcb, so they preview
// inside it. The test waits on the X connection for a child window, checks its geometry and a blue
// pixel, then destroys the parent and expects the program to exit with 0 on its own. The second
// test starts the viewer on the copy without /p and expects blue at the centre and corners of the
// root window before ending it with SIGTERM. Both tests skip when DISPLAY is unset or the server
// cannot be reached, and environ hands the children QT_QPA_PLATFORM.
extern char** environ;

using namespace pictura;
namespace fs = std::filesystem;

namespace {

// Upper bound in milliseconds for each wait. waitFor steps in 50 ms, so it makes at most 400
// rounds.
constexpr int kWaitMs = 20000;

// Waits for the X connection (or the deadline) without spinning.
void waitOnX(xcb_connection_t* c, int ms)
{
    // poll sleeps until the connection has data or ms passes. Events are then drained and freed,
    // since later checks query state directly.
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, ms);
    // Each event from xcb_poll_for_event is allocated for the caller, who must free it.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        std::free(e);
}

std::uint32_t pixelAt(xcb_connection_t* c, xcb_window_t window, int x, int y)
{
    // Reads a 1 by 1 Z_PIXMAP image with all planes (~0u). Without a reply, for example when the
    // window is gone, the result is 0.
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y), 1, 1, ~0u), nullptr);
    if (!image)
        return 0;
    std::uint32_t value = 0;
    // Four bytes of the pixel are copied out; the 0xFFFFFF mask drops the top byte, so the blue
    // fill compares as 0x3366CC.
    if (xcb_get_image_data_length(image) >= 4)
        std::memcpy(&value, xcb_get_image_data(image), 4);
    std::free(image);
    return value & 0xFFFFFF;
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t window)
{
    std::vector<xcb_window_t> result;
    // The reply lists direct children only, and it is freed once copied.
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)) {
        const xcb_window_t* list = xcb_query_tree_children(tree);
        result.assign(list, list + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return result;
}

template <typename Condition>
bool waitFor(xcb_connection_t* c, Condition condition)
{
    // The condition is checked before each wait and once more after the deadline, so one that
    // turns true during the last wait still counts.
    for (int waited = 0; waited < kWaitMs; waited += 50) {
        if (condition())
            return true;
        waitOnX(c, 50);
    }
    return condition();
}

// An album of one blue picture with music, made into a screen saver, and a
// copy of it as a received screen saver arrives (no run bit, another name).
// The pictures fill the frame and switch at once, so the first one shows
// 50 ms after the start.
void makeBlueSaver(const test::TempDir& dir, fs::path& package, fs::path& received)
{
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(qRgb(0x33, 0x66, 0xCC));
    ASSERT_TRUE(blue.save(QString::fromStdString((dir / "blue.bmp").string()), "BMP"));
    test::writeSilentWav(dir / "e2e-silence.wav", 1);
    std::int32_t album = 0;
    {
        AlbumDB db(dir.path());
        db.OpenDatabase();
        // The album's music is the silent WAV, so the package carries music that the preview must
        // not unpack.
        album = db.InsertAlbum(0, AlbumData{"Blue", (dir / "e2e-silence.wav").string(), ""});
        db.AddPictures({(dir / "blue.bmp").string()});
    }
    package = dir / "blue.scr";
    // --stub puts the saveshow program at the front of the package, and --music includes the
    // album's music. Output is discarded.
    const std::string make = std::string(PICTURA_CLI) + " --data " + dir.str() + " make-scr --album "
                             + std::to_string(album) + " --out " + package.string() + " --music --stub "
                             + PICTURA_SAVESHOW + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The stub file must be exactly kSaveshowPayloadOffset bytes long.
    ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(PICTURA_SAVESHOW)), kSaveshowPayloadOffset);

    // Written to the key the saver reads. ShowPictureType 1 is full screen, as the options dialog
    // stores it, with no animation or comment and a delay of 30.
    platform::IniRegistryKey key(saver::kSaverSettingsKey);
    key.writeInteger("ShowPictureType", 1);
    key.writeInteger("AnimateSwitch", 0);
    key.writeInteger("ShowComment", 0);
    key.writeInteger("PlayDelayTime", 30);

    received = dir / "received-saver.bin";
    fs::copy_file(package, received);
    // Owner read and write only: the copy has no execute bit, so it runs only through the viewer.
    fs::permissions(received, fs::perms::owner_read | fs::perms::owner_write);
}

// Starts a program; its process id.
pid_t spawn(std::vector<std::string> words)
{
    // argv points into words, which lives until posix_spawn returns. On failure the failed EXPECT
    // is recorded and 0 is returned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path: the package or PICTURA_RUNSHOW.
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

} // namespace

TEST(SaverEndToEnd, PreviewRunsInsideAForeignWindowAndEndsWithIt)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (run under xvfb-run)";
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        GTEST_SKIP() << "the X server cannot be reached";
    }

    test::TempDir dir;
    fs::path package;
    fs::path received;
    makeBlueSaver(dir, package, received);
    ASSERT_FALSE(HasFatalFailure());

    // Set in this process's environment, which the children inherit through environ.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    struct Launch {
        const char* name;
        std::vector<std::string> command; // the window id follows
    };
    const Launch launches[] = {
        {"the package itself", {package.string(), "/p"}},
        {"the viewer given the package", {PICTURA_RUNSHOW, received.string(), "/p"}},
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.name);
        // The other program's window.
        const xcb_window_t parent = xcb_generate_id(x);
        // The values follow the mask bits in increasing order: back pixel, then event mask.
        // SUBSTRUCTURE_NOTIFY makes the server report changes to child windows, which wakes
        // waitOnX.
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        // A 200 by 150 window at (10, 10) on the root, without a border.
        xcb_create_window(x, XCB_COPY_FROM_PARENT, parent, screen->root, 10, 10, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(x, parent);
        xcb_flush(x);

        std::vector<std::string> words = launch.command;
        // The window id, in decimal, ends the command line.
        words.push_back(std::to_string(parent));
        const pid_t pid = spawn(words);
        ASSERT_NE(pid, 0);

        // The preview's window must appear as a child of parent.
        const bool childShown = waitFor(x, [&] { return !children(x, parent).empty(); });
        EXPECT_TRUE(childShown);
        if (childShown) {
            const xcb_window_t child = children(x, parent).front();
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, child), nullptr);
            ASSERT_NE(g, nullptr);
            // The preview must fill its parent: placed at 0,0 with size 200 by 150.
            EXPECT_EQ(g->x, 0);
            EXPECT_EQ(g->y, 0);
            EXPECT_EQ(g->width, 200);
            EXPECT_EQ(g->height, 150);
            std::free(g);
            // The parent's centre pixel (100, 75) turns blue once a picture shows; on failure the
            // pixel is printed in hex.
            EXPECT_TRUE(waitFor(x, [&] { return pixelAt(x, parent, 100, 75) == 0x3366CCu; }))
                << std::hex << pixelAt(x, parent, 100, 75);
        }
        // The preview is silent: no music was unpacked.
        EXPECT_FALSE(fs::exists(platform::privateTempFolder() / "e2e-silence.wav"));

        // The other program closes its window: the preview ends by itself.
        xcb_destroy_window(x, parent);
        xcb_flush(x);
        int status = -1;
        // With WNOHANG, waitpid returns at once and returns pid only after the child has exited.
        // The loop therefore gives the preview up to kWaitMs to end after its parent is gone.
        const bool ended = waitFor(x, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
        // A child still running is killed and reaped so it does not outlive the test; its status
        // then fails the check below.
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    xcb_disconnect(x);
}

TEST(SaverEndToEnd, TheViewerPlaysAReceivedScreenSaverFullScreen)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (run under xvfb-run)";
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        GTEST_SKIP() << "the X server cannot be reached";
    }
    test::TempDir dir;
    fs::path package;
    fs::path received;
    makeBlueSaver(dir, package, received);
    ASSERT_FALSE(HasFatalFailure());
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Unset, so the children do not inherit it through environ.
    unsetenv("XSCREENSAVER_WINDOW");

    // A double click on it: the show over the whole screen, not its options.
    const pid_t pid = spawn({PICTURA_RUNSHOW, received.string()});
    ASSERT_NE(pid, 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    // Pixels are read from the root window, where the full-screen show is drawn.
    const auto blueAt = [&](int px, int py) { return pixelAt(x, screen->root, px, py) == 0x3366CCu; };
    EXPECT_TRUE(waitFor(x, [&] {
        // The centre and two corners, each 2 pixels in from the edges, must all be blue, so the
        // show covers the whole screen.
        return blueAt(screen->width_in_pixels / 2, screen->height_in_pixels / 2) && blueAt(2, 2)
               && blueAt(screen->width_in_pixels - 3, screen->height_in_pixels - 3);
    })) << std::hex << pixelAt(x, screen->root, screen->width_in_pixels / 2, screen->height_in_pixels / 2);

    // It is the player's show, ended by its user or the session.
    ::kill(pid, SIGTERM);
    // After SIGTERM the viewer must exit by itself with status 0 within kWaitMs.
    int status = -1;
    const bool ended = waitFor(x, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    xcb_disconnect(x);
}
