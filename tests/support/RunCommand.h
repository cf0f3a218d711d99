// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pictura::test {

// What a program run through the shell printed and how it ended.
struct CommandRun {
    int code = -1; // exit code; -1 when it did not exit normally
    std::string out;
};

// Runs a shell command line and collects its standard output; its error
// output is dropped.
inline CommandRun runCommand(const std::string& command)
{
    CommandRun result;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// One shell word holding text exactly, whatever it contains.
inline std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace pictura::test
