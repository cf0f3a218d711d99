// SPDX-License-Identifier: GPL-3.0-or-later
// A command that finds the catalogue in use waits for it up to --wait
// seconds, and when it gives up says which process holds it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "TempDir.h"

using namespace pictura::test;

namespace {

class LockWaitTest : public ::testing::Test {
protected:
    CliResult cli(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--data", m_data.str()});
        return runCli(m_scratch, std::move(args));
    }
    // Builds the refusal text naming album.adb in the data folder and the holder. The
    // "pictura-cli: " prefix is added by the tests only where it appears.
    std::string inUse(const std::string& holder) const
    {
        return "The catalogue " + (m_data / "album.adb").string() + " is in use by " + holder;
    }

    TempDir m_data;
    TempDir m_scratch;
};

// The id of a process that has ended.
pid_t endedProcess()
{
    // posix_spawn takes non-const char pointers for argv, hence the local writable copy of the
    // path.
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    // A spawn failure returns -1. Otherwise waitpid reaps the child, so the returned pid no longer
    // belongs to a running process of ours.
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::string thisProgram()
{
    // /proc/self/comm holds this process's name followed by a newline, which pop_back removes.
    std::string name = readFile("/proc/self/comm");
    name.pop_back();
    return name;
}

} // namespace

TEST_F(LockWaitTest, AWaitingCommandGoesOnOnceTheHolderLetsGo)
{
    // A batch holds the catalogue between its lines.
    CliSession holder(m_scratch, {"--data", m_data.str(), "batch"});
    // The batch stays open after tree and so keeps the catalogue locked between its lines. Reading
    // tree's first line ensures the batch holds the lock before the other commands try.
    holder.send("tree");
    ASSERT_EQ(holder.readLine(), "1\talbum\tSample Album");
    const std::string named = inUse("pictura-cli (pid " + std::to_string(holder.pid()) + ")");

    // With --wait 0 the command fails at once with only the holder message: no prefix and no
    // waiting notice.
    const CliResult refused = cli({"--wait", "0", "tree"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, named + "\n");

    const CliResult gaveUp = cli({"--wait", "1", "new-folder", "--parent", "0", "--name", "Lost"});
    EXPECT_EQ(gaveUp.code, 1);
    // With --wait 1 it first announces the wait, with the singular "second". After giving up it
    // prints the holder message again.
    EXPECT_EQ(gaveUp.err, "pictura-cli: " + named + "; waiting up to 1 second\n" + named + "\n");

    CliSession waiter(m_scratch, {"--data", m_data.str(), "--wait", "60", "new-folder", "--parent", "0", "--name", "After"},
                      true);
    // The waiter announces a 60-second wait, with the plural, and then blocks.
    EXPECT_EQ(waiter.readLine(), "pictura-cli: " + named + "; waiting up to 60 seconds");
    holder.send("new-folder --parent 0 --name Before");
    // The ids show the order: the holder's folder Before gets 2 while the waiter still waits.
    // After gets 3 only once the holder's batch has ended.
    EXPECT_EQ(holder.readLine(), "2");
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_EQ(waiter.readLine(), "3");
    EXPECT_EQ(waiter.finish(), 0);
    EXPECT_EQ(cli({"tree"}).out, "1\talbum\tSample Album\n2\tfolder\tBefore\n3\tfolder\tAfter\n");
}

TEST_F(LockWaitTest, ALockFileThatNamesNoLiveHolderIsAnotherProgram)
{
    // The first run creates the catalogue and its lock file, which the test then opens itself.
    ASSERT_EQ(cli({"tree"}).code, 0);
    // This process holds the lock without naming itself; the file holds
    // whatever the case puts there.
    const std::string lockPath = (m_data / "album.adb.lock").string();
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    // This test process now holds the lock for every case below, so only the record in the file
    // changes between cases.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const std::string me = std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string record;
        std::string holder;
    };
    // Only a record made of this live pid, the exact name from /proc/self/comm and a line end
    // names the holder. Junk, a missing line end, control characters, an overlong pid, an ended
    // process, or a live pid with a different name all fall back to "another program".
    const Case cases[] = {
        {"the live holder", me + ' ' + thisProgram() + '\n', thisProgram() + " (pid " + me + ")"},
        {"empty", "", "another program"},
        {"junk", "pictura 1234\n", "another program"},
        {"no line end", me + ' ' + thisProgram(), "another program"},
        {"control characters", me + " pic\ttura\n", "another program"},
        {"a pid too long", std::string(5000, '7') + " pictura\n", "another program"},
        {"a holder that is gone", std::to_string(endedProcess()) + " pictura\n", "another program"},
        {"a live pid of another program", me + " pictura\n", "another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(lockPath, c.record);
        const CliResult r = cli({"--wait", "0", "tree"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, inUse(c.holder) + "\n");
    }
    ::close(lock);
    // Once the lock is closed, tree runs even though the lock file still holds the last case's
    // record.
    EXPECT_EQ(cli({"--wait", "0", "tree"}).code, 0);
}
