// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli: the catalogue and package work of the suite, for scripts.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "Error.h"

using namespace pictura::cli;

namespace {

// Upper bound for --wait: one day, 86400 seconds.
constexpr int kMaxWaitSeconds = 24 * 60 * 60;

std::vector<Command> allCommands()
{
    std::vector<Command> all;
    // This order is both the order the usage lists and the order main searches, where the first
    // command of a name wins.
    for (auto table : {catalogueCommands, pictureCommands, packageCommands, videoCommands})
        for (auto& c : table())
            all.push_back(std::move(c));
    return all;
}

void printUsage(std::ostream& out, const std::vector<Command>& commands)
{
    out << "usage: pictura-cli [--data DIR] [--wait SECONDS] COMMAND [ARGUMENTS]\n\n"
           "  --data DIR       use the catalogue in DIR (created when missing)\n"
           "  --wait SECONDS   how long to wait for a catalogue that another program has open\n"
           "                   (default 5; 0 gives up at once)\n"
           "  --help           list the commands\n"
           "  --version        show the version\n\n"
           "commands:\n";
    for (const auto& c : commands)
        out << "  " << c.name << ' ' << c.usage << '\n';
    out << "\nA batch line holds one command with its arguments, quoted as in a shell ('...', \"...\",\n"
           "backslashes) but without any expansion; blank lines and # comments are skipped.\n";
}

int runBatchCommand(Context& context, const std::vector<Command>& commands)
{
    // Refuses a batch started from a batch line.
    if (context.inBatch)
        throw UsageError{"a batch cannot run another batch"};
    const auto file = takeOption(context.args, "--file");
    expectNoMore(context.args);
    // Without --file the lines are read from standard input.
    if (!file)
        return runBatch(std::cin, commands, context);
    std::error_code error;
    // A folder is reported by name before any attempt to open it.
    if (std::filesystem::is_directory(*file, error))
        throw pictura::Error("Cannot read the batch file " + *file + ": it is a folder");
    std::ifstream input(*file, std::ios::binary);
    if (!input)
        throw pictura::Error("Cannot read the batch file " + *file + ": " + std::strerror(errno));
    return runBatch(input, commands, context);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Command> commands = allCommands();
    // batch is added after the tables and captures commands by reference, so its lines see every
    // command, itself included; the lambda only runs inside main, while the vector still exists.
    commands.push_back({"batch",
                        "[--file FILE]  run the commands of FILE (or of standard input), one per line, on one "
                        "open catalogue; stops at the first line that fails and names it",
                        [&commands](Context& c) { return runBatchCommand(c, commands); }});
    Context context;
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // --data and --wait are read before the command name is looked at.
        if (auto data = takeOption(args, "--data"))
            context.dataDir = *data;
        if (auto wait = takeOption(args, "--wait")) {
            const int seconds = parseId(*wait, "--wait");
            // 0 is allowed and means give up at once; above 86400 is refused.
            if (seconds < 0 || seconds > kMaxWaitSeconds)
                throw UsageError{"--wait must be 0 to " + std::to_string(kMaxWaitSeconds) + " seconds: " + *wait};
            context.lockWait = std::chrono::seconds(seconds);
        }
        // No command prints the usage on stderr with exit 2, whereas help prints it on stdout with
        // exit 0.
        if (args.empty()) {
            printUsage(std::cerr, commands);
            return 2;
        }
        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            printUsage(std::cout, commands);
            return 0;
        }
        if (args[0] == "--version") {
            std::cout << "pictura-cli " << PICTURA_VERSION << '\n';
            return 0;
        }
        const std::string name = args[0];
        args.erase(args.begin());
        for (const auto& c : commands) {
            if (c.name != name)
                continue;
            context.args = std::move(args);
            // The command receives the arguments left after its name.
            return c.run(context);
        }
        throw UsageError{"unknown command: " + name};
    } catch (const UsageError& e) {
        std::cerr << "pictura-cli: " << e.message << "\n\n";
        printUsage(std::cerr, commands);
        // Exit codes: 2 for a wrong command line, 1 for any other failure.
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
