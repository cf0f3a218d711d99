// SPDX-License-Identifier: GPL-3.0-or-later
// A batch killed at any file-changing call: the next opening finds the
// catalogue sound and exactly as it was after some number of the batch's
// commands, at least every command whose output came out, at most one more.
//
// The kills come from strace, which stops the real pictura-cli with SIGKILL
// at the n-th call of a system call (before the call runs), for every n up
// to the run that ends normally.
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CliRun.h"
#include "RunCommand.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// The catalogue holds the sample album and this many folders before the
// batch: its folder lines fill the one-block table and grow it.
constexpr int kFoldersBefore = 28;
constexpr int kFolderLines = 4;
const std::string kSampleComment = "This is a sample album.";

// A change in place, folders up to the 33rd node (a growth), and a change in
// place in the grown file, all in one session.
std::string killedBatch()
{
    std::string lines = "set-comment --album 1 Before\n";
    for (int i = 1; i <= kFolderLines; ++i)
        lines += "new-folder --parent 0 --name N" + std::to_string(i) + '\n';
    return lines + "set-comment --album 1 After\n";
}

// What a catalogue holds after some commands of the batch: the sample
// album's comment and the batch's folders.
struct State {
    std::string comment;
    std::vector<std::string> folders;
};

State stateAfter(int commands)
{
    State s;
    s.comment = commands == 0 ? kSampleComment : commands <= kFolderLines + 1 ? "Before" : "After";
    for (int i = 1; i <= kFolderLines && i < commands; ++i)
        s.folders.push_back("N" + std::to_string(i));
    return s;
}

State stateOf(const TempDir& data)
{
    AlbumDB db(data.path());
    db.OpenDatabase();
    State s;
    AlbumRecord record;
    if (db.GetAlbumRecord(1, record))
        s.comment = record.comment;
    for (const TreeNode& node : db.FillTree())
        if (node.name.starts_with("N"))
            s.folders.push_back(node.name);
    return s;
}

struct KilledRun {
    bool killed = false;
    int lines = 0;   // lines of output: one per folder line done
};

// Runs the batch under strace, killed at the `nth` call of `syscall`.
KilledRun runKilled(const TempDir& data, const TempDir& scratch, const std::string& syscall, int nth)
{
    const std::string outPath = (scratch / "out").string();
    std::vector<std::string> args{"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall,
                                  "-e", "inject=" + syscall + ":signal=SIGKILL:when=" + std::to_string(nth),
                                  cliProgram().string(), "--data", data.str(), "batch", "--file",
                                  (scratch / "batch.txt").string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    KilledRun run;
    const int started = posix_spawnp(&pid, "strace", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        ADD_FAILURE() << "cannot start strace";
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // strace ends the way its tracee ended.
    run.killed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
    if (!run.killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    for (const char c : readFile(outPath))
        run.lines += c == '\n';
    return run;
}

bool straceWorks()
{
    return runCommand("strace -qq -o /dev/null true").code == 0;
}

} // namespace

TEST(BatchKillTest, EveryKillLeavesTheCatalogueAsAfterSomeCommandsOfTheBatch)
{
    if (!straceWorks())
        GTEST_SKIP() << "strace is missing or may not trace here (scripts/setup installs it)";
    TempDir scratch;
    writeFile(scratch / "batch.txt", killedBatch());
    std::string setUp;
    for (int i = 1; i <= kFoldersBefore; ++i)
        setUp += "new-folder --parent 0 --name Old" + std::to_string(i) + '\n';
    TempDir before;
    ASSERT_EQ(runCli(scratch, {"--data", before.str(), "batch"}, setUp).code, 0);
    const std::string catalogueBefore = readFile(before / "album.adb");

    int kills = 0;
    for (const char* syscall : {"pwrite64", "write", "fdatasync", "fsync", "ftruncate", "rename", "link", "unlink"}) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(syscall) + " #" + std::to_string(nth));
            TempDir data;
            writeFile(data / "album.adb", catalogueBefore);
            const KilledRun run = runKilled(data, scratch, syscall, nth);
            const CliResult check = runCli(scratch, {"--data", data.str(), "check"});
            EXPECT_EQ(check.out, "ok\n") << check.err;
            const State state = stateOf(data);
            // A printed id follows its folder's change; the change of the
            // line being run when the kill came may or may not be in.
            const int least = !run.killed ? kFolderLines + 2 : run.lines == 0 ? 0 : run.lines + 1;
            const int most = run.killed ? run.lines + 2 : kFolderLines + 2;
            bool matches = false;
            for (int commands = least; commands <= most && !matches; ++commands) {
                const State expected = stateAfter(commands);
                matches = state.comment == expected.comment && state.folders == expected.folders;
            }
            EXPECT_TRUE(matches) << "comment \"" << state.comment << "\", " << state.folders.size()
                                 << " folders, after " << run.lines << " lines of output";
            if (!run.killed)
                break;
            ++kills;
        }
    }
    EXPECT_GT(kills, 20);
}
