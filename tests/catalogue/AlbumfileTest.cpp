// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include "Albumfile.h"
#include "CatalogueFixture.h"

using namespace pictura;
using namespace pictura::test;
namespace files = pictura::platform::files;

// Each checked call, with one fault injected for its operation, throws a CatalogueError whose text
// is a step prefix followed by the system message for that error; a rename also names its
// destination.
TEST(AlbumfileTest, EachGuardedCallNamesItsStepAndTheSystemText)
{
    TempDir dir;
    const std::string existing = (dir / "a.adb").string();
    writeFile(existing, std::string(100, 'x'));
    using Op = files::Op;
    struct Case {
        const char* name;
        Op op;
        int error;
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {"write", Op::Write, ENOSPC,
         [&] {
             const int h = OpenChecked(existing, Access::ReadWrite);
             char b[4] = {};
             // The handle is closed before rethrowing so that no open handle keeps the file locked
             // for later cases.
             try { WriteChecked(h, b, 4); } catch (...) { files::closeFile(h); throw; }
         },
         "Write database file error: No space left on device"},
        {"read", Op::Read, EIO,
         [&] {
             const int h = OpenChecked(existing, Access::ReadOnly);
             char b[4];
             try { ReadChecked(h, b, 4); } catch (...) { files::closeFile(h); throw; }
         },
         "Read file error: Input/output error"},
        {"create", Op::Create, EROFS, [&] { CreateChecked((dir / "new.adb").string()); },
         "Create database file error: Read-only file system"},
        {"open", Op::Open, EACCES, [&] { OpenChecked(existing, Access::ReadWrite); },
         "Open database file error: Permission denied"},
        {"rename", Op::Rename, EXDEV, [&] { SafeRename(existing, (dir / "b.adb").string()); },
         "Modify database file error: " + (dir / "b.adb").string() + ": Invalid cross-device link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultSeam seam;
        seam.failOn(c.op, c.error);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const CatalogueError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Without injected faults the same messages come from real failures: a missing file, a short read,
// creating a file that exists and opening one still held.
TEST(AlbumfileTest, RealFailuresCarryTheSystemText)
{
    TempDir dir;
    const std::string path = (dir / "a.adb").string();
    EXPECT_THROW(
        {
            try {
                OpenChecked(path, Access::ReadWrite);
            } catch (const CatalogueError& e) {
                EXPECT_STREQ(e.what(), "Open database file error: No such file or directory");
                throw;
            }
        },
        CatalogueError);

    const int h = CreateChecked(path);
    char buffer[8] = {};
    WriteChecked(h, "abc", 3);
    FileSeek(h, 0, Origin::Begin);
    try {
        // Only 3 bytes were written, so asking for 8 fails instead of returning a short count.
        ReadChecked(h, buffer, 8);
        ADD_FAILURE() << "no error";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Read file error: unexpected end of file");
    }
    try {
        CreateChecked(path);
        ADD_FAILURE() << "an existing file must not be created again";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Create database file error: File exists");
    }
    // The file is locked while the first handle is open.
    try {
        // While h is open the file is locked, so a second open fails; after closing h it opens
        // again.
        OpenChecked(path, Access::ReadWrite);
        ADD_FAILURE() << "no error";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Open database file error: Resource temporarily unavailable");
    }
    files::closeFile(h);
    files::closeFile(OpenChecked(path, Access::ReadWrite));
}

// The rename is refused unless the free space is at least twice the source size, and a refusal
// leaves the source in place: for 1000 bytes, 1999 is too little and 2000 enough.
TEST(AlbumfileTest, SafeRenameNeedsTwiceTheFileSizeFree)
{
    TempDir dir;
    const std::string from = (dir / "a").string();
    const std::string to = (dir / "b").string();
    writeFile(from, std::string(1000, 'x'));
    FaultSeam seam;
    seam.setFreeSpace(1999);
    try {
        SafeRename(from, to);
        ADD_FAILURE() << "no error";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Can't do this operation: Disk full!");
    }
    EXPECT_TRUE(files::fileExists(from));
    seam.setFreeSpace(2000);
    SafeRename(from, to);
    EXPECT_FALSE(files::fileExists(from));
    EXPECT_EQ(readFile(to), std::string(1000, 'x'));
}

TEST(AlbumfileTest, SystemTextIsAtMost255Characters)
{
    // Every code, including 0 and an unknown value such as 12345, yields text of at most 255
    // characters.
    for (int error : {0, EIO, ENOSPC, 12345})
        EXPECT_LE(files::systemErrorText(error).size(), 255u);
    EXPECT_EQ(files::systemErrorText(ENOENT), "No such file or directory");
}
