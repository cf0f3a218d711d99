#pragma once

#include <filesystem>
#include <optional>

namespace pictura::platform {

// The folder of the running program file (through /proc/self/exe, so links
// resolve to the real folder). Read-only resources lie here: the stubs, the
// sample pictures, the manual.
std::filesystem::path programFolder();

// The folder that holds the catalogue, its backup, the settings file and a
// legacy catalogue to import: `override` when given (created if missing),
// else the program folder when it keeps the data (below), else
// $XDG_DATA_HOME/pictura (~/.local/share/pictura), created on first use.
std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& override = std::nullopt);

// Whether a program folder keeps the data beside the programs: a build tree
// or a portable copy that the user can write to. A copy installed for the
// whole system (under /usr) never does, not even for root, who could write
// there.
bool keepsDataBesideProgram(const std::filesystem::path& programFolder);

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path configFolder();

// A private per-user temporary folder (mode 0700) under $XDG_RUNTIME_DIR or
// the cache folder, created on first use. Throws pictura::Error when it
// cannot be made or is not ours.
std::filesystem::path privateTempFolder();

// Resolves a picture path stored in the catalogue: relative paths resolve
// against the program folder, and backslashes of paths written on another
// platform count as separators.
std::filesystem::path resolveStoredPath(const std::string& stored);

} // namespace pictura::platform
