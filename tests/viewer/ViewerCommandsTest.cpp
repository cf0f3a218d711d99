// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's release and export commands, and its settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "ViewerTestSupport.h"

using namespace pictura;
using namespace pictura::viewer;
using namespace pictura::test;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Release all and export one

TEST_F(ViewerTest, ReleaseAllWritesEveryPictureAndAsksBeforeReplacing)
{
    using platform::MsgResult;
    // Exercises the viewer window's Release command for every picture and its single-picture
    // export, and checks how start-up copes with a settings file that is a FIFO. The ViewerTest
    // fixture supplies packages built with PackageBuilder and opened through open or openThree. It
    // also supplies chosenFolder, the folder the chooser returns, and answers, the scripted
    // MsgResult replies to message boxes. Meanwhile messages, requests and chooserTitles record
    // what was shown. Each case sets chosenFolder and answers and clears the records before
    // clicking. It then checks the message texts and buttons and the bytes left in the folder.
    struct Case {
        const char* name;
        std::vector<std::string> existing;    // files already in the folder
        std::vector<MsgResult> answers;       // to the overwrite questions, in order
        std::vector<std::string> written;     // pictures that must hold the package's bytes
        std::vector<std::string> kept;        // existing files left as they were
    };
    // Pictures go out in the order red.jpg, wide.JPEG, blue.bmp, with one question per existing
    // file. No keeps that file and goes on, and Yes replaces it. Cancel stops the release, so in
    // the last case blue.bmp is never written, yet the success message still follows.
    const std::vector<Case> cases = {
        {"empty folder", {}, {}, {"red.jpg", "wide.JPEG", "blue.bmp"}, {}},
        {"No keeps a file and goes on", {"red.jpg", "blue.bmp"}, {MsgResult::No, MsgResult::No},
         {"wide.JPEG"}, {"red.jpg", "blue.bmp"}},
        {"Yes replaces", {"red.jpg"}, {MsgResult::Yes}, {"red.jpg", "wide.JPEG", "blue.bmp"}, {}},
        {"Cancel stops there", {"wide.JPEG"}, {MsgResult::Cancel}, {"red.jpg"}, {"wide.JPEG"}},
    };
    auto window = openThree();
    const std::map<std::string, std::string> bytes = {{"red.jpg", red}, {"wide.JPEG", wide}, {"blue.bmp", blue}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder (out0, out1, ...), so files left by one case raise no
        // questions in another.
        const fs::path folder = dir / ("out" + std::to_string(n++));
        fs::create_directories(folder);
        for (const std::string& name : c.existing)
            writeFile(folder / name, "old");
        chosenFolder = QString::fromStdString(folder.string());
        messages.clear();
        requests.clear();
        answers = c.answers;
        window->ReleaseClick();
        // One question for each existing file, plus the final success message.
        ASSERT_EQ(messages.size(), c.existing.size() + 1);
        for (std::size_t i = 0; i < c.existing.size() && i < c.answers.size(); ++i) {
            EXPECT_EQ(requests[i].buttons, platform::MsgButtons::YesNoCancel);
            EXPECT_EQ(requests[i].icon, platform::MsgIcon::Question);
        }
        EXPECT_EQ(messages.back(), text(CommStrId::ReleaseSucceeded));
        EXPECT_EQ(requests.back().icon, platform::MsgIcon::Information);
        for (const std::string& name : c.written)
            EXPECT_EQ(readFile(folder / name), bytes.at(name)) << name;
        for (const std::string& name : c.kept)
            EXPECT_EQ(readFile(folder / name), "old") << name;
        // Counting the entries shows nothing was created beyond the written and kept files.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++files;
        EXPECT_EQ(files, c.written.size() + c.kept.size());
    }
    EXPECT_EQ(chooserTitles.front(), CommStr(CommStrId::ChooseFolder));
    // The question names the target.
    const fs::path folder = dir / "out1";
    chosenFolder = QString::fromStdString(folder.string());
    messages.clear();
    answers = {MsgResult::No, MsgResult::No, MsgResult::No};
    window->ReleaseClick();
    // The question is the full target path followed by the OverwriteQuestion text.
    EXPECT_EQ(messages.front(), (folder / "red.jpg").string() + text(CommStrId::OverwriteQuestion));
}

TEST_F(ViewerTest, ReleaseAllOfTwoPicturesOfOneNameAsksBeforeTheSecond)
{
    // Two records share one name. The first is written, the second finds it and asks, and the file
    // ends up holding the second picture's bytes.
    PackageBuilder b(kStubLength);
    addPicture(b, "same.jpg", red);
    addPicture(b, "same.jpg", wide);
    auto window = open(write(b));
    chosenFolder = QString::fromStdString((dir / "out").string());
    fs::create_directories(dir / "out");
    window->ReleaseClick();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (dir / "out" / "same.jpg").string() + text(CommStrId::OverwriteQuestion));
    EXPECT_EQ(readFile(dir / "out" / "same.jpg"), wide);
}

TEST_F(ViewerTest, ReleaseWritesOnlyPlainNamesInsideTheFolderAndReportsFailures)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string written;   // name inside the folder; empty: the release fails
        bool folderExists = true;
        bool cutShort = false;
    };
    // Stored names are cut to the part after the last / or \. When nothing usable remains, as with
    // dir/ or .., the picture is written as picture1. A dataLength past the stored bytes, or a
    // folder that does not exist, gives ReleaseFailed instead.
    const std::vector<Case> cases = {
        {"parent folder in the name", "../../escape.jpg", "escape.jpg"},
        {"absolute path", "/tmp/abs.jpg", "abs.jpg"},
        {"backslashes", "C:\\pictures\\win.jpg", "win.jpg"},
        {"nothing after the separator", "dir/", "picture1"},
        {"dot dot", "..", "picture1"},
        {"bytes cut short", "cut.jpg", "", true, true},
        {"folder gone", "gone.jpg", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageBuilder b(kStubLength);
        PackagePictureRecord r;
        r.fileName = c.stored;
        // The cut-short record claims 10 more bytes than b.raw stores after it.
        r.dataLength = static_cast<std::uint32_t>(red.size() + (c.cutShort ? 10 : 0));
        b.raw(r, red);
        // The chosen folder is root/a/b, so a name that climbed out of it would show up as an
        // extra entry under root.
        const fs::path root = dir / ("case" + std::to_string(n++));
        const fs::path folder = root / "a" / "b";
        if (c.folderExists)
            fs::create_directories(folder);
        // n was already incremented, so the packages are named p1.exe, p2.exe and so on, one per
        // case.
        auto window = open(write(b, "p" + std::to_string(n) + ".exe"));
        chosenFolder = QString::fromStdString(folder.string());
        messages.clear();
        window->ReleaseClick();
        ASSERT_EQ(messages.size(), 1u);
        if (c.written.empty()) {
            EXPECT_EQ(messages[0], text(CommStrId::ReleaseFailed));
            continue;
        }
        EXPECT_EQ(messages[0], text(CommStrId::ReleaseSucceeded));
        EXPECT_EQ(readFile(folder / c.written), red);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(root))
            ++files;
        EXPECT_EQ(files, 3u); // a, a/b and the one picture
    }
}

TEST_F(ViewerTest, ExportOneWritesTheSelectedPicture)
{
    using platform::MsgResult;
    auto window = openThree();
    const fs::path folder = dir / "one";
    fs::create_directories(folder);
    chosenFolder = QString::fromStdString(folder.string());

    // With no selection the command returns before asking for a folder.
    window->listView()->clearSelection();
    window->ExportSinglePictureClick();
    EXPECT_TRUE(chooserTitles.empty()); // nothing selected: nothing asked

    // Row 2 is the third picture, blue.bmp, and only it is written.
    select(*window, 2);
    window->ExportSinglePictureClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], text(CommStrId::ReleaseOneSucceeded));
    EXPECT_EQ(readFile(folder / "blue.bmp"), blue);
    EXPECT_FALSE(fs::exists(folder / "red.jpg"));

    // The file is there now: No leaves it without a further message, Yes
    // replaces it.
    writeFile(folder / "blue.bmp", "old");
    messages.clear();
    answers = {MsgResult::No};
    window->ExportSinglePictureClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (folder / "blue.bmp").string() + text(CommStrId::OverwriteQuestion));
    // A single export asks with Yes and No only; Release also offers Cancel.
    EXPECT_EQ(requests.back().buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(readFile(folder / "blue.bmp"), "old");

    messages.clear();
    answers = {MsgResult::Yes};
    window->ExportSinglePictureClick();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], text(CommStrId::ReleaseOneSucceeded));
    EXPECT_EQ(readFile(folder / "blue.bmp"), blue);

    // Cancelling the folder choice does nothing.
    chosenFolder.clear();
    messages.clear();
    window->ExportSinglePictureClick();
    window->ReleaseClick();
    EXPECT_TRUE(messages.empty());
}

TEST_F(ViewerTest, ASettingsFileThatIsAFifoGivesTheDefaultsAndOneMessage)
{
    // Read blindly, a FIFO with no writer would hold the start-up forever.
    const fs::path key = platform::IniRegistryKey::fileFor(kRunshowKey);
    fs::create_directories(key.parent_path());
    fs::remove(key);
    // The settings file is replaced by a FIFO, readable and writable by its owner only, before the
    // window loads its settings.
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    PackageBuilder b(kStubLength);
    addPicture(b, "red.jpg", red);
    auto window = open(write(b));
    // The window still opens on the defaults. Exactly one message names the path and the problem,
    // and the picture is still listed.
    EXPECT_TRUE(window->ready());
    EXPECT_EQ(messages, (std::vector<std::string>{"Cannot read the file " + key.string()
                                                  + ": it is a FIFO (a named pipe), not a file. The stored "
                                                    "settings are not used."}));
    EXPECT_EQ(window->listView()->count(), 1);
    window.reset();
    // Start-up leaves the FIFO in place instead of replacing it with a regular file; it is removed
    // here, by the test.
    EXPECT_TRUE(fs::is_fifo(key));
    fs::remove(key);
}
