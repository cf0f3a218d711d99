// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli batch: many commands in one session on one open catalogue.
#include <iostream>
#include <streambuf>
#include <string>

#include "Batchwords.h"
#include "Cli.h"

namespace pictura::cli {

namespace {

// Longer lines are refused rather than read whole: a file without line
// ends (or a device that never ends) must not fill the memory.
constexpr std::size_t kMaxLineBytes = 1024 * 1024;

enum class LineRead { Line, End, TooLong };

// Reads one line without its line end. The last line needs none.
LineRead readLine(std::streambuf& input, std::string& line)
{
    line.clear();
    for (;;) {
        const int c = input.sbumpc();
        if (c == std::char_traits<char>::eof())
            return line.empty() ? LineRead::End : LineRead::Line;
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == kMaxLineBytes)
            return LineRead::TooLong;
        line += static_cast<char>(c);
    }
}

const Command* findCommand(const std::vector<Command>& commands, const std::string& name)
{
    for (const Command& c : commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Runs one line's command; the exit code it ends with. Errors are thrown.
int runLine(const std::string& line, const std::vector<Command>& commands, Context& context)
{
    std::vector<std::string> words = SplitBatchLine(line);
    if (words.empty())
        return 0;
    const Command* command = findCommand(commands, words.front());
    if (!command)
        throw UsageError{"unknown command: " + words.front()};
    words.erase(words.begin());
    context.args = std::move(words);
    return command->run(context);
}

int failLine(long number, const std::string& message)
{
    std::cout.flush();
    std::cerr << "pictura-cli: line " << number << ": " << message << '\n';
    return 1;
}

} // namespace

int runBatch(std::istream& input, const std::vector<Command>& commands, Context& context)
{
    context.inBatch = true;
    std::streambuf* buffer = input.rdbuf();
    std::string line;
    for (long number = 1;; ++number) {
        const LineRead read = readLine(*buffer, line);
        if (read == LineRead::End)
            return 0;
        if (read == LineRead::TooLong)
            return failLine(number, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        int code = 0;
        try {
            code = runLine(line, commands, context);
        } catch (const UsageError& e) {
            return failLine(number, e.message);
        } catch (const std::exception& e) {
            return failLine(number, e.what());
        }
        // Each command's output is out before the next one starts, so that a
        // program driving the batch through a pipe sees it at once.
        std::cout.flush();
        if (code != 0) {
            failLine(number, "the command ended with exit code " + std::to_string(code));
            return code;
        }
    }
}

} // namespace pictura::cli
