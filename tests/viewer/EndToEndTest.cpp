// SPDX-License-Identifier: GPL-3.0-or-later
// The real padded stub, turned into packages by pictura-cli and run as its
// own process: it lists every picture, takes the right password and refuses
// the same letters in another case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>


#include "Commstr.h"
#include "Packageformat.h"
#include "Packagereader.h"
#include "RunCommand.h"
#include "TempDir.h"

using pictura::test::CommandRun;
using pictura::test::runCommand;
using pictura::test::shellQuote;
using pictura::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Drives the built programs end to end. The fixture finds pictura-cli and the runshow stub through
// PICTURA_BIN_DIR and writes three solid-colour JPEGs. It then uses the CLI, all against one data
// folder, to create an album, add the pictures and build two packages from the stub: one locked
// with a password and hint, and one open. Each test runs a package, or the stub with a package as
// its argument, as its own process under timeout. Scripted answers reach it through a file named
// by RUNSHOW_ANSWERS, and the locale comes from m_locale. Tests compare the exit code and the
// exact printed lines, so the order of prompts, messages and listings matters.
fs::path binFolder()
{
    const char* bin = std::getenv("PICTURA_BIN_DIR");
    return bin ? fs::path(bin) : fs::path();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When PICTURA_BIN_DIR is unset, binFolder gives an empty path, so both names are taken
        // relative to the working directory and the existence checks fail unless the programs sit
        // there.
        const fs::path bin = binFolder();
        m_cli = bin / "pictura-cli";
        m_stub = bin / "runshow";
        ASSERT_TRUE(fs::exists(m_cli)) << m_cli;
        ASSERT_TRUE(fs::exists(m_stub)) << m_stub;

        // The pictures are 64, 80 and 96 pixels wide (64 + 16 * i) and 48 high, one colour each.
        // The names mix a non-ASCII character and an upper-case extension, and kListed expects
        // them in this order.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        const std::string names[] = {"one.jpg", "两.jpg", "three.JPG"};
        std::string files;
        for (int i = 0; i < 3; ++i) {
            QImage image(64 + 16 * i, 48, QImage::Format_RGB888);
            image.fill(colours[i]);
            const fs::path file = dir / ("pictures/" + names[i]);
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPG"));
            // Each path is shell-quoted and appended after a space, so files becomes the argument
            // list for add-pictures.
            files += " " + shellQuote(file.string());
        }
        // Every CLI call shares this data folder, so the album made by new-album is the one that
        // add-pictures and make-exe refer to.
        const std::string data = " --data " + shellQuote((dir / "data").string()) + " ";
        const CommandRun album = runCommand(shellQuote(m_cli.string()) + data + "new-album --parent 0 --name Holiday");
        ASSERT_EQ(album.code, 0);
        // The album's id is the first line of new-album's output; anything after the first newline
        // is dropped.
        m_album = album.out.substr(0, album.out.find('\n'));
        ASSERT_EQ(runCommand(shellQuote(m_cli.string()) + data + "add-pictures --album " + m_album + files).code, 0);
        // The locked package's password is Secret with a capital S; the case tests depend on
        // exactly this spelling.
        ASSERT_EQ(runCommand(shellQuote(m_cli.string()) + data + "make-exe --album " + m_album + " --out "
                      + shellQuote((dir / "locked.exe").string()) + " --stub " + shellQuote(m_stub.string())
                      + " --password Secret --hint 'first letter is big'").code, 0);
        // Built without --password, so running it lists the pictures with no prompt.
        ASSERT_EQ(runCommand(shellQuote(m_cli.string()) + data + "make-exe --album " + m_album + " --out "
                      + shellQuote((dir / "open.exe").string()) + " --stub " + shellQuote(m_stub.string())).code, 0);
    }

    // Starts a package with the given answers and returns what it reported;
    // with `viewer` set, the viewer is started with the package as its
    // argument instead.
    CommandRun start(const fs::path& package, const std::string& answers, const fs::path& viewer = {})
    {
        // The answers file is rewritten on every start, so each run sees only its own answers.
        const fs::path file = dir / "answers.txt";
        writeFile(file, answers);
        // Run alone, the package itself is the command, which needs its run bit. With a viewer,
        // the package is only an argument.
        const std::string command = viewer.empty() ? shellQuote(package.string())
                                                   : shellQuote(viewer.string()) + " " + shellQuote(package.string());
        // LC_ALL picks the language of the messages. timeout 60 ends a process still waiting for
        // input after the scripted answers, instead of leaving the test hanging.
        return runCommand("LC_ALL=" + m_locale + " RUNSHOW_ANSWERS=" + shellQuote(file.string()) + " timeout 60 "
                          + command);
    }

    // Holds the pictures folder, the CLI data folder, both packages and the answers file for one
    // test.
    pictura::test::TempDir dir;
    fs::path m_cli;
    fs::path m_stub;
    // The stubs speak Chinese under the C locale, as the tests expect.
    std::string m_locale = "C";
    std::string m_album;
};

// Expected output when every picture is listed, in the order they were added.
const std::string kListed = "listed: one.jpg\nlisted: 两.jpg\nlisted: three.JPG\n";

// Builds one output line the way the process prints a message, taking the text for id from
// CommStrUtf8 rather than from a copy in the test.
std::string message(pictura::CommStrId id)
{
    return std::string("message: ") + pictura::CommStrUtf8(id) + "\n";
}

} // namespace

TEST_F(EndToEnd, StubsArePaddedToTheirPayloadOffsetsAndEndInTheirMarkers)
{
    struct Case {
        const char* stub;
        std::int64_t offset;
        std::string_view marker;
        pictura::PackageKind kind;
    };
    const Case cases[] = {
        {"runshow", pictura::kRunshowPayloadOffset, pictura::kRunshowMarker, pictura::PackageKind::SelfRunningAlbum},
        {"saveshow", pictura::kSaveshowPayloadOffset, pictura::kSaveshowMarker, pictura::PackageKind::ScreenSaver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stub);
        const fs::path stub = binFolder() / c.stub;
        // Each stub's size must equal its payload offset exactly, so the stub on disk ends where
        // kRunshowPayloadOffset or kSaveshowPayloadOffset puts the package data.
        ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(stub)), c.offset);
        const std::string bytes = pictura::test::readFile(stub);
        EXPECT_EQ(bytes.substr(bytes.size() - c.marker.size()), c.marker);
        // Zero padding runs up to the marker.
        EXPECT_EQ(bytes[bytes.size() - c.marker.size() - 1], '\0');
        // File managers read only the first 4 KiB: the stub's note has it there.
        EXPECT_LT(bytes.find(c.marker), 4080u);
        // Opening the bare stub as a package stream must still give the kind paired with that stub
        // in the table above.
        const auto stream = pictura::PackageStream::openFile(stub);
        ASSERT_TRUE(stream);
        EXPECT_EQ(pictura::PackageKindOf(*stream), c.kind);
    }
    // The stub as shipped has no album and says so, in Chinese, or in
    // English under another locale.
    const CommandRun bare = start(m_stub, "");
    // The bare stub exits with 0 even with no album: it reports through a message, unlike the
    // viewer cases in the last test, which exit with 1.
    EXPECT_EQ(bare.code, 0);
    EXPECT_EQ(bare.out, message(pictura::CommStrId::NoAlbumInFile));
    // Only the next start sees en_US.UTF-8; the fixture is rebuilt for each test, so the C locale
    // comes back for the others.
    m_locale = "en_US.UTF-8";
    EXPECT_EQ(start(m_stub, "").out, "message: There is no album in this file\n");
}

TEST_F(EndToEnd, PackageListsEveryPictureAndChecksItsPassword)
{
    // Printed after each refused attempt, before the next prompt.
    const std::string wrong = message(pictura::CommStrId::PassInvalid);
    struct Case {
        const char* name;
        const char* package;
        std::string answers;
        std::string expected;
    };
    // Each answer line serves one prompt. When the answers run out, the prompt reports cancelled.
    // So "secret\n" alone gives answered, the refusal, then cancelled, and an empty file cancels
    // at once with nothing listed.
    const std::vector<Case> cases = {
        {"no password asked", "open.exe", "", kListed},
        {"right password", "locked.exe", "Secret\n", "prompt: answered\n" + kListed},
        {"other case refused, then right", "locked.exe", "SECRET\nsecret\nSecret\n",
         "prompt: answered\n" + wrong + "prompt: answered\n" + wrong + "prompt: answered\n" + kListed},
        {"other case only: cancelled, nothing listed", "locked.exe", "secret\n",
         "prompt: answered\n" + wrong + "prompt: cancelled\n"},
        {"cancelled at once", "locked.exe", "", "prompt: cancelled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun result = start(dir / c.package, c.answers);
        // A cancelled prompt still exits with 0; only the printed lines tell the cases apart.
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, c.expected);
    }
}

TEST_F(EndToEnd, ViewerPlaysAPackageGivenWithoutItsRunBit)
{
    // As a received album arrives: another name, no run bit.
    for (const char* name : {"open.exe", "locked.exe"}) {
        const fs::path received = dir / (std::string("received-") + name + ".bin");
        fs::copy_file(dir / name, received);
        fs::permissions(received, fs::perms::owner_read | fs::perms::owner_write);
    }
    writeFile(dir / "not-an-album.jpg", std::string(1000000, 'x'));
    struct Case {
        const char* name;
        const char* package;
        std::string answers;
        std::string expected;
        int code;
    };
    const std::vector<Case> cases = {
        {"no password asked", "received-open.exe.bin", "", kListed, 0},
        {"its password asked and checked", "received-locked.exe.bin", "secret\nSecret\n",
         "prompt: answered\n" + message(pictura::CommStrId::PassInvalid) + "prompt: answered\n" + kListed, 0},
        {"password prompt cancelled", "received-locked.exe.bin", "", "prompt: cancelled\n", 0},
        {"a file of no stub", "not-an-album.jpg", "", message(pictura::CommStrId::NoAlbumInFile), 1},
        {"a missing file", "missing.exe", "", message(pictura::CommStrId::CannotOpenAlbum), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun result = start(dir / c.package, c.answers, m_stub);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.out, c.expected);
    }
}
