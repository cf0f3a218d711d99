// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"
#include "Paths.h"
#include "StringTable.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using namespace pictura;

TEST(Paths, StoredPathsResolveAgainstTheProgramFolderWithEitherSeparator)
{
    const fs::path program = platform::programFolder();
    EXPECT_EQ(platform::resolveStoredPath("./sample/flower.jpg"), program / "sample/flower.jpg");
    EXPECT_EQ(platform::resolveStoredPath(".\\sample\\flower.jpg"), program / "sample/flower.jpg");
    EXPECT_EQ(platform::resolveStoredPath("/photos/a.jpg"), fs::path("/photos/a.jpg"));
}

TEST(Paths, ResourcesAreBesideTheProgramsOrInTheSharedDataFolderOfTheirPrefix)
{
    test::TempDir dir;
    fs::create_directories(dir / "build/bin/sample");
    fs::create_directories(dir / "usr/lib/pictura");
    fs::create_directories(dir / "usr/share/pictura/sample");
    fs::create_directories(dir / "opt/lib/pictura");
    fs::create_directories(dir / "opt/share/other");
    struct Case {
        const char* name;
        fs::path program;
        fs::path resources;
    };
    // A build tree has its sample folder beside the program. An installed copy under
    // prefix/lib/pictura uses prefix/share/pictura. Under opt only share/other exists, so the
    // program folder is used instead.
    const Case cases[] = {
        {"a build tree", dir / "build/bin", dir / "build/bin"},
        {"an installed copy", dir / "usr/lib/pictura", dir / "usr/share/pictura"},
        {"an installed copy without its data", dir / "opt/lib/pictura", dir / "opt/lib/pictura"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::resourceFolder(c.program), c.resources);
    }
}

TEST(Paths, DataFolderOverrideIsCreated)
{
    test::TempDir dir;
    const fs::path wanted = dir / "nested/data";
    // Missing parent folders of the override are created, and the override is returned as given.
    EXPECT_EQ(platform::dataFolder(wanted), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(Paths, OnlyAWritableCopyOutsideTheSystemKeepsItsDataBesideItself)
{
    test::TempDir dir;
    fs::create_directories(dir / "locked");
    // The owner can read and enter the locked folder but not write to it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root bypasses the permission bits, so for root the locked folder still counts as writable.
    const bool rootWritesAnywhere = ::geteuid() == 0;
    struct Case {
        const char* name;
        fs::path folder;
        bool keeps;
    };
    const Case cases[] = {
        {"a build tree", dir.path(), true},
        {"a read-only copy", dir / "locked", rootWritesAnywhere},
        {"installed for the system", "/usr/lib/pictura", false},
        {"installed for the system, seen by root", "/usr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::keepsDataBesideProgram(c.folder), c.keeps);
    }
    // Write permission is restored so the temporary folder can be removed afterwards.
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(Paths, PrivateTempFolderIsOwnerOnly)
{
    const fs::path folder = platform::privateTempFolder();
    struct stat st {};
    // lstat does not follow a link, so the check is on the folder itself. Its permission bits must
    // be exactly 0700.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    struct stat byHandle {};
    ASSERT_EQ(::fstat(platform::privateTempFolderHandle(), &byHandle), 0);
    // The kept descriptor must refer to the same folder, compared by inode.
    EXPECT_EQ(byHandle.st_ino, st.st_ino);

    // Removal goes through the folder's descriptor, and only inside it.
    test::writeFile(folder / "song.wav", "x");
    test::TempDir other;
    test::writeFile(other / "song.wav", "y");
    // A file of the same name in another folder is left alone, because removal only works inside
    // the private folder.
    platform::removePrivateTempFile(other / "song.wav");
    platform::removePrivateTempFile(folder / "song.wav");
    EXPECT_FALSE(fs::exists(folder / "song.wav"));
    EXPECT_TRUE(fs::exists(other / "song.wav"));
}

// The descriptor that openPrivateFolder returns is the caller's to close.
void closeFolder(const platform::PrivateFolder& folder)
{
    ::close(folder.handle);
}

TEST(Paths, PrivateFolderInARuntimeFolderOrMadeWithMkdtemp)
{
    test::TempDir dir;
    // When a runtime folder is given, the second argument is not used, and the folder is named
    // pictura inside it.
    const auto runtime = platform::openPrivateFolder(dir.path(), "/unused");
    EXPECT_EQ(runtime.path, dir / "pictura");
    closeFolder(runtime);
    // Reused by the next run, and made private again when it was opened up.
    ::chmod((dir / "pictura").c_str(), 0755);
    const auto again = platform::openPrivateFolder(dir.path(), "/unused");
    struct stat st {};
    ASSERT_EQ(::fstat(again.handle, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    closeFolder(again);

    // Without a runtime folder, a new mkdtemp-style folder named pictura-… is made in the given
    // folder on each call, so two calls give two different paths.
    const auto first = platform::openPrivateFolder(std::nullopt, dir.path());
    const auto second = platform::openPrivateFolder(std::nullopt, dir.path());
    EXPECT_EQ(first.path.parent_path(), dir.path());
    EXPECT_EQ(first.path.filename().string().rfind("pictura-", 0), 0u);
    EXPECT_NE(first.path, second.path);
    ASSERT_EQ(::lstat(first.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    closeFolder(first);
    closeFolder(second);
}

// A folder on the way that somebody else could change, or a link planted
// where the folder should be, is refused: nothing can be swapped in.
TEST(Paths, PrivateFolderRefusesFoldersOthersCanChange)
{
    test::TempDir dir;
    fs::create_directories(dir / "open/inner");
    ::chmod((dir / "open").c_str(), 0777);
    EXPECT_THROW(platform::openPrivateFolder(dir / "open/inner", "/unused"), Error);
    EXPECT_THROW(platform::openPrivateFolder(std::nullopt, dir / "open/inner"), Error);
    // Sticky, as /tmp is: nobody can rename what another user owns there.
    ::chmod((dir / "open").c_str(), 01777);
    closeFolder(platform::openPrivateFolder(std::nullopt, dir / "open/inner"));

    fs::create_directories(dir / "runtime");
    fs::create_directories(dir / "elsewhere");
    // A link planted where runtime/pictura should be is refused, not followed.
    fs::create_directory_symlink(dir / "elsewhere", dir / "runtime/pictura");
    EXPECT_THROW(platform::openPrivateFolder(dir / "runtime", "/unused"), Error);

    if (::geteuid() == 0) {
        fs::create_directories(dir / "theirs/inner");
        // Only root can hand the folder to another user id, so this case runs only as root.
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
        EXPECT_THROW(platform::openPrivateFolder(std::nullopt, dir / "theirs/inner"), Error);
    }
}

TEST(StringTable, NumberedTextsAndGaps)
{
    // Number 1 is the product name. Numbers without a text, such as 27 and 99, give an empty
    // string rather than failing.
    EXPECT_STREQ(LoadStr(1), PICTURA_PRODUCT_NAME);
    EXPECT_STREQ(LoadStr(str::DiskFull), "Can't do this operation: Disk full!");
    EXPECT_STREQ(LoadStr(27), "");
    EXPECT_STREQ(LoadStr(23), "The self-running album was created.");
    EXPECT_STREQ(LoadStr(99), "");
}
