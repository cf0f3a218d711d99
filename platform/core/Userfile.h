// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Small files of the user that the programs read whole and replace whole:
// the settings files, and the desktop's screen-saver files the manager
// edits. Reading never waits on a FIFO or a device and never reads more than
// a bound; replacing never leaves a half-written or empty file behind.
namespace pictura::platform {

// The largest such file read: settings files are a few hundred bytes.
inline constexpr std::size_t kUserFileLimit = 1024 * 1024;

// The whole file, or nullopt when no file has that name. Throws
// pictura::Error naming the file and what is wrong ("Cannot read the file X:
// it is a FIFO, not a file") when the name is not a regular file (a FIFO, a
// device, a folder, a socket, or a link to one), when it holds more than
// `limit` bytes, or when reading fails.
std::optional<std::string> readUserFile(const std::filesystem::path& file, std::size_t limit = kUserFileLimit);

// Replaces the file with `bytes` in one step: the bytes go to a new
// temporary file in the same folder, which is flushed to the disk, checked
// (its length and its bytes read back) and only then renamed over the file;
// the folder is flushed last. The new file keeps the old one's permission
// bits (a new one gets 0666 less the umask). When the name is a link, the
// file it leads to is replaced and the link stays. A name that exists but is
// not a regular file is never replaced.
// Throws pictura::Error "Unable to write to <file>: <what failed>." on any
// failure; the old file is then exactly as it was and the temporary is gone.
void replaceUserFile(const std::filesystem::path& file, const std::string& bytes);

// A few words for an errno value as a user reads them ("the disk is full"),
// falling back to the system's own text.
std::string fileErrorWords(int error);

} // namespace pictura::platform
