// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Error.h"
#include "Files.h"
#include "Paths.h"
#include "TempDir.h"
#include "Userfile.h"

namespace fs = std::filesystem;
using namespace pictura;
using platform::files::Op;

namespace {

// Fails one kind of operation with one error, as a full or broken disk would.
class FailingSeam : public platform::files::FileSeam {
public:
    // Tests replaceUserFile and readUserFile, which replace a settings file by way of a temporary
    // and read one with checks on its kind and length, and also the lookup of the home and config
    // folders. FailingSeam installs itself as the global file seam when constructed and removes it
    // when destroyed, so an injected failure lasts exactly as long as its scope. Each replacement
    // test checks the exact message, that the old content survives, and that otherEntries finds no
    // temporary left behind. SavedVariable puts HOME and the XDG variables back after the folder
    // tests change them. The last test forks and drops to an unknown user id, reporting each
    // failed check by its own exit code.
    FailingSeam(Op op, int error) : m_op(op), m_error(error) { platform::files::setFileSeam(this); }
    ~FailingSeam() override { platform::files::setFileSeam(nullptr); }
    // Returns the configured errno only for its own operation and 0 for all others, so each case
    // fails exactly one step.
    int fail(Op op, const std::string&) override { return op == m_op ? m_error : 0; }

private:
    Op m_op;
    // The errno handed back for m_op, which the code under test turns into words such as "the disk
    // is full".
    int m_error;
};

// Returns the what() text of an Error thrown by action, or "(no error)" if it completes; other
// exceptions propagate.
std::string messageOf(auto&& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Names in the folder other than `keep`: temporaries left behind.
int otherEntries(const fs::path& folder, const std::string& keep)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename() != keep;
    return count;
}

// Restores an environment variable when the test ends.
class SavedVariable {
public:
    // m_value stays empty when the variable is unset, which lets the destructor tell "unset" apart
    // from "set but empty".
    explicit SavedVariable(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_value = value;
    }
    ~SavedVariable()
    {
        // The overwrite flag 1 replaces whatever the test set. Unsetting restores the variable's
        // original absence.
        if (m_value)
            ::setenv(m_name, m_value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Points at the caller's string; the literals passed here live for the whole program.
    const char* m_name;
    std::optional<std::string> m_value;
};

} // namespace

TEST(Userfile, AFailedReplacementLeavesTheOldFileAndSaysWhy)
{
    // A manager's settings file at quit.
    const std::string old = "[Set]\nThumbSize=120\nBackGroundColor=15719359\nPlayDelayTime=5\n\n[View]\nShowToolBar=1\nImageType=1\n";
    struct Case {
        const char* name;
        Op op;
        int error;
        const char* words;
    };
    const Case cases[] = {
        {"the disk fills while writing", Op::Write, ENOSPC, "the disk is full"},
        {"the quota is used up", Op::Write, EDQUOT, "the disk quota of the user is used up"},
        {"the flush fails", Op::Sync, EIO, "the disk reported an input/output error"},
        {"no temporary can be made", Op::Create, EROFS, "the disk is read-only"},
        {"the length cannot be checked", Op::Size, EIO, "the disk reported an input/output error"},
        {"the read-back fails", Op::Read, EIO, "the disk reported an input/output error"},
        {"the rename fails", Op::Rename, EACCES, "permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so a temporary left by one case cannot be counted in
        // another.
        test::TempDir dir;
        const fs::path file = dir / "pictura.ini";
        test::writeFile(file, old);
        {
            // The seam exists only in this block; the checks below run on real file operations.
            FailingSeam seam(c.op, c.error);
            EXPECT_EQ(messageOf([&] { platform::replaceUserFile(file, "[Set]\nThumbSize=80\n"); }),
                      "Unable to write to " + file.string() + ": " + c.words + ". The old file is unchanged.");
        }
        EXPECT_EQ(test::readFile(file), old);
        // Only the settings file may remain in the folder.
        EXPECT_EQ(otherEntries(dir.path(), "pictura.ini"), 0) << "the temporary is removed";
    }
}

TEST(Userfile, ReplacementKeepsPermissionsAndLinks)
{
    test::TempDir dir;
    const fs::path file = dir / "settings.ini";
    test::writeFile(file, "old");
    ::chmod(file.c_str(), 0640);
    platform::replaceUserFile(file, "new bytes");
    EXPECT_EQ(test::readFile(file), "new bytes");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Masking with 0777 keeps the permission bits and drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A settings file kept elsewhere and linked into place stays linked.
    fs::create_directories(dir / "dotfiles");
    test::writeFile(dir / "dotfiles" / "real.ini", "linked old");
    fs::create_symlink(dir / "dotfiles" / "real.ini", dir / "linked.ini");
    // Replacing through the symlink must rewrite its target, not swap the link for a regular file.
    platform::replaceUserFile(dir / "linked.ini", "linked new");
    EXPECT_TRUE(fs::is_symlink(dir / "linked.ini"));
    EXPECT_EQ(test::readFile(dir / "dotfiles" / "real.ini"), "linked new");

    // A new file is made too, and a missing one reads as nothing.
    EXPECT_FALSE(platform::readUserFile(dir / "fresh.ini"));
    platform::replaceUserFile(dir / "fresh.ini", "");
    EXPECT_EQ(platform::readUserFile(dir / "fresh.ini"), std::string());
    // With keep "" every entry counts: settings.ini, dotfiles, linked.ini and fresh.ini make four.
    // A leftover temporary would make five.
    EXPECT_EQ(otherEntries(dir.path(), ""), 4) << "no temporary is left";
}

TEST(Userfile, FilesThatAreNoFilesAreRefusedWithoutWaiting)
{
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.ini");
    // A symlink to the FIFO must be judged by what it points to.
    fs::create_symlink(dir / "fifo.ini", dir / "linked-fifo.ini");
    fs::create_directories(dir / "folder.ini");
    struct Case {
        const char* name;
        const char* words;
    };
    const Case cases[] = {
        {"fifo.ini", "it is a FIFO (a named pipe), not a file"},
        {"zero.ini", "it is a device, not a file"},
        {"linked-fifo.ini", "it is a FIFO (a named pipe), not a file"},
        {"folder.ini", "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        // Both functions must refuse at once. If they opened the FIFO or /dev/zero, this test
        // would hang instead of failing.
        EXPECT_EQ(messageOf([&] { platform::readUserFile(file); }),
                  "Cannot read the file " + file.string() + ": " + c.words + ".");
        // The replacement's message has the same reason as the read's but a different ending.
        EXPECT_EQ(messageOf([&] { platform::replaceUserFile(file, "x"); }),
                  "Unable to write to " + file.string() + ": " + c.words + ", so it is left as it is.");
    }
    struct stat st {};
    // lstat does not follow links, so this checks that fifo.ini itself is still a FIFO.
    ASSERT_EQ(::lstat((dir / "fifo.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is not replaced";
    EXPECT_TRUE(fs::is_symlink(dir / "zero.ini"));
}

TEST(Userfile, ReadsAreBounded)
{
    test::TempDir dir;
    test::writeFile(dir / "small.ini", std::string(2048, 'a'));
    test::writeFile(dir / "over.ini", std::string(2049, 'a'));
    // Exactly 2048 bytes at a limit of 2048 is accepted; one byte more is refused, with the limit
    // shown as 2 KB.
    EXPECT_EQ(platform::readUserFile(dir / "small.ini", 2048), std::string(2048, 'a'));
    EXPECT_EQ(messageOf([&] { platform::readUserFile(dir / "over.ini", 2048); }),
              "Cannot read the file " + (dir / "over.ini").string()
                  + ": it holds more than 2 KB, far more than a settings file.");

    // A huge (sparse) file is refused by its length, not read.
    const fs::path huge = dir / "huge.ini";
    test::writeFile(huge, "");
    // 8ULL << 30 is 8 GiB; resize_file extends the file without writing data. Reading that much
    // would take far too long, so the refusal must come from the length. Without an explicit
    // limit, the message shows 1024 KB.
    fs::resize_file(huge, 8ULL << 30);
    const std::string message = messageOf([&] { platform::readUserFile(huge); });
    EXPECT_NE(message.find("it holds more than 1024 KB"), std::string::npos) << message;
}

TEST(Userfile, WithoutHomeThePasswordDatabaseNamesTheHomeFolder)
{
    SavedVariable home("HOME");
    SavedVariable config("XDG_CONFIG_HOME");
    SavedVariable data("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    // The effective user's password entry supplies the expected home folder.
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    // A null pointer means HOME is unset. The empty and relative values must be ignored in the
    // same way, in favour of pw_dir.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        if (value)
            ::setenv("HOME", value, 1);
        else
            ::unsetenv("HOME");
        EXPECT_EQ(platform::homeFolder(), fs::path(entry->pw_dir));
        // With XDG_CONFIG_HOME unset, the config folder is .config under that home.
        EXPECT_EQ(platform::configFolder(), fs::path(entry->pw_dir) / ".config");
    }
}

TEST(Userfile, WithoutAnyHomeFolderOnlyAnExplicitDataFolderServes)
{
    // A user the password database does not know, without HOME: nothing
    // may fall back to a shared folder such as /tmp.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to take a user id that has no entry";
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        // The child ends with code 10 if it cannot switch ids or if 54321 turns out to have a
        // password entry. Codes 10 to 14 each name one failed check and are read back through
        // WEXITSTATUS in the parent.
        if (::setgid(54321) != 0 || ::setuid(54321) != 0 || ::getpwuid(54321) != nullptr)
            ::_exit(10);
        // With neither HOME nor a password entry, homeFolder returns something that tests false.
        if (platform::homeFolder())
            ::_exit(11);
        try {
            // configFolder must throw, and its message must point to --data; reaching the next
            // line means it did not throw.
            platform::configFolder();
            ::_exit(12);
        } catch (const Error& e) {
            if (std::string(e.what()).find("--data") == std::string::npos)
                ::_exit(13);
        }
        try {
            // Either outcome is accepted for dataFolder without a folder; only the explicit folder
            // below must work.
            platform::dataFolder(std::nullopt);
            // Kept beside the program (a writable build tree) is no fallback.
        } catch (const Error&) {
        }
        // An explicitly given data folder is returned as given.
        if (platform::dataFolder(dir / "data") != dir / "data")
            ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    // waitpid reaps the child. WIFEXITED rules out a crash before the exit code is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
