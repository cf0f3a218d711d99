#include <gtest/gtest.h>

#include <sys/stat.h>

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
