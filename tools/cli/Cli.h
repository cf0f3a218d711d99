// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pictura {
class AlbumDB;
}

namespace pictura::cli {

// Raised for a wrong command line; main() prints it with the usage and exits 2.
struct UsageError {
    std::string message;
};

// What every command receives: its arguments (after the command name), the
// data folder chosen with --data, if any, and the session's catalogue.
struct Context {
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    std::vector<std::string> args;
    std::optional<std::filesystem::path> dataDir;
    // How long opening waits for a catalogue that another process holds.
    std::chrono::seconds lockWait{5};
    // Set while a batch runs its lines.
    bool inBatch = false;

    // The catalogue of the data folder: opened (and created when missing,
    // exactly as the manager creates it) at the first call, then kept open
    // for the rest of the run, so that a batch is one session under one lock.
    AlbumDB& catalogue();
    // Gives the catalogue up (and its lock); the next catalogue() opens it again.
    void closeCatalogue();
    // True while catalogue() holds the catalogue open.
    bool hasCatalogue() const { return m_catalogue != nullptr; }
    // The catalogue prepared as catalogue() would open it (locked, a crashed
    // operation rolled back, created when missing) but not read: for a
    // command that reads the whole file itself. The lock lasts as long as
    // the returned object.
    std::unique_ptr<AlbumDB> lockedCatalogue();

private:
    std::unique_ptr<AlbumDB> m_catalogue;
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
std::vector<Command> packageCommands();
std::vector<Command> videoCommands();
// The commands whose code is in the picture plugin (Picturecommands.h).
std::vector<Command> pictureCommands();

// Runs the commands of a batch, one per line of `input` (words split as a
// shell splits them, see SplitBatchLine), in one session of `context`; each
// command's output goes to standard output as it runs. Stops at the first
// line that fails, saying which on standard error: 1 then (or the failed
// command's own exit code), else 0.
int runBatch(std::istream& input, const std::vector<Command>& commands, Context& context);

} // namespace pictura::cli
