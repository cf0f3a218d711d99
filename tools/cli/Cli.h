#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pictura::cli {

// Raised for a wrong command line; main() prints it with the usage and exits 2.
struct UsageError {
    std::string message;
};

// What every command receives: its arguments (after the command name) and the
// data folder chosen with --data, if any.
struct Context {
    std::vector<std::string> args;
    std::optional<std::filesystem::path> dataDir;
};

struct Command {
    std::string name;
    std::string usage;   // one line: arguments and a short description
    std::function<int(Context&)> run;  // exit code; errors are thrown
};

// Argument helpers shared by the commands.
// Takes "--name VALUE" out of args; nullopt when absent; UsageError when the value is missing.
std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& name);
// Like takeOption but the option must be present.
std::string requireOption(std::vector<std::string>& args, const std::string& name);
// Takes a flag "--name" out of args; true when it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& name);
// Parses a decimal 32-bit integer or throws UsageError naming the option.
int parseId(const std::string& text, const std::string& what);
// Throws UsageError when unexpected arguments remain.
void expectNoMore(const std::vector<std::string>& args);

// The command tables of each subsystem.
std::vector<Command> catalogueCommands();
std::vector<Command> exifCommands();
std::vector<Command> packageCommands();
std::vector<Command> videoCommands();
std::vector<Command> thumbnailCommands();

} // namespace pictura::cli
