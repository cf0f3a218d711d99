// pictura-cli: the catalogue and package work of the suite, for scripts.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"

using namespace pictura::cli;

namespace {

std::vector<Command> allCommands()
{
    std::vector<Command> all;
    for (auto table : {catalogueCommands, exifCommands, packageCommands, videoCommands, thumbnailCommands})
        for (auto& c : table())
            all.push_back(std::move(c));
    return all;
}

void printUsage(std::ostream& out, const std::vector<Command>& commands)
{
    out << "usage: pictura-cli [--data DIR] COMMAND [ARGUMENTS]\n\n"
           "  --data DIR   use the catalogue in DIR (created when missing)\n"
           "  --help       list the commands\n"
           "  --version    show the version\n\n"
           "commands:\n";
    for (const auto& c : commands)
        out << "  " << c.name << ' ' << c.usage << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Command> commands = allCommands();
    Context context;
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (auto data = takeOption(args, "--data"))
            context.dataDir = *data;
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
            return c.run(context);
        }
        throw UsageError{"unknown command: " + name};
    } catch (const UsageError& e) {
        std::cerr << "pictura-cli: " << e.message << "\n\n";
        printUsage(std::cerr, commands);
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
