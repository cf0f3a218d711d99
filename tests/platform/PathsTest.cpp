#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

TEST(Paths, DataFolderOverrideIsCreated)
{
    test::TempDir dir;
    const fs::path wanted = dir / "nested/data";
    EXPECT_EQ(platform::dataFolder(wanted), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST(Paths, OnlyAWritableCopyOutsideTheSystemKeepsItsDataBesideItself)
{
    test::TempDir dir;
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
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
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(Paths, PrivateTempFolderIsOwnerOnly)
{
    const fs::path folder = platform::privateTempFolder();
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(StringTable, NumberedTextsAndGaps)
{
    EXPECT_STREQ(LoadStr(1), "Orvane Photo Album");
    EXPECT_STREQ(LoadStr(str::DiskFull), "Can't do this operation: Disk full!");
    EXPECT_STREQ(LoadStr(27), "");
    EXPECT_STREQ(LoadStr(37), " photos");
    EXPECT_STREQ(LoadStr(99), "");
}
