// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the real pictura-cli: once with its whole input, or as a session fed
// line by line through a pipe (a batch that another process drives).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"

extern char** environ;

namespace pictura::test {

struct CliResult {
    int code = -1;           // exit code; -1 when it did not exit normally
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the program's peak resident memory
};

inline std::filesystem::path cliProgram()
{
    // CTest names the folder; run by hand, the programs lie beside tests/.
    if (const char* bin = std::getenv("PICTURA_BIN_DIR"); bin && *bin)
        return std::filesystem::path(bin) / "pictura-cli";
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "pictura-cli";
}

namespace detail {

// Starts pictura-cli with the arguments and the given descriptors (or files)
// as standard input, output and error; the process id, or -1.
inline pid_t spawnCli(std::vector<std::string> args, posix_spawn_file_actions_t& actions)
{
    const std::string program = cliProgram().string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return -1;
    }
    return pid;
}

} // namespace detail

// Runs pictura-cli with the arguments and `input` as its standard input;
// standard output and error are caught in files of `scratch`.
inline CliResult runCli(const TempDir& scratch, std::vector<std::string> args, const std::string& input = {})
{
    const std::string inPath = (scratch / "stdin").string();
    const std::string outPath = (scratch / "stdout").string();
    const std::string errPath = (scratch / "stderr").string();
    writeFile(inPath, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CliResult result;
    if (const pid_t pid = detail::spawnCli(std::move(args), actions); pid > 0) {
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.peakKilobytes = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

// A pictura-cli whose standard input and output are pipes of the test: lines
// go in one at a time and its output is read as it comes. Standard error is
// caught in a file of `scratch`, or joins the output with `errorsToOutput`.
// The process is killed if still running at the end.
class CliSession {
public:
    CliSession(const TempDir& scratch, std::vector<std::string> args, bool errorsToOutput = false)
        : m_errPath((scratch / ("stderr-" + std::to_string(++sessionCount()))).string())
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (errorsToOutput)
            posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_pid = detail::spawnCli(std::move(args), actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        // A session that ended early must not kill the test with SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~CliSession()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            finish();
        }
        closeInput();
        if (m_out >= 0)
            ::close(m_out);
    }
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    pid_t pid() const { return m_pid; }

    void send(const std::string& line)
    {
        const std::string text = line + '\n';
        ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line of output without its line end; empty when the output
    // ended or nothing came within 30 seconds.
    std::string readLine()
    {
        for (;;) {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd ready{m_out, POLLIN, 0};
            if (::poll(&ready, 1, 30000) <= 0) {
                ADD_FAILURE() << "no output from the session";
                return {};
            }
            char chunk[4096];
            const ssize_t got = ::read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return {};
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void closeInput()
    {
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
    }

    // Ends the input and waits for the end: the exit code (-1 when killed).
    int finish()
    {
        closeInput();
        if (m_pid <= 0)
            return -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errors() const { return readFile(m_errPath); }

private:
    static int& sessionCount()
    {
        static int count = 0;
        return count;
    }

    std::string m_errPath;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

} // namespace pictura::test
