// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "Error.h"
#include "Files.h"

// Guarded file operations of the catalogue. Each raises CatalogueError when
// the system call fails; the message is the manager's string-table prefix
// for the step followed directly by the system's error text.
namespace pictura {

// Every failure of the catalogue: file errors and damaged or refused files.
class CatalogueError : public Error {
public:
    using Error::Error;
};

// The catalogue is locked by another process (or another AlbumDB of this
// one). The message names the file and, when the lock file tells, the holder:
// "The catalogue DIR/album.adb is in use by pictura (pid 1234)".
class CatalogueInUse : public CatalogueError {
public:
    CatalogueInUse(const std::string& catalogue, const std::optional<platform::files::LockHolder>& holder);
    const std::optional<platform::files::LockHolder>& Holder() const { return m_holder; }

private:
    std::optional<platform::files::LockHolder> m_holder;
};

using platform::files::Access;
using platform::files::Origin;

// Raises CatalogueError(LoadStr(stringNumber) + system text of `error`).
[[noreturn]] void RaiseSystemError(int stringNumber, int error);

// Raises CatalogueError(LoadStr(stringNumber) + `path` + ": " + what went
// wrong, in words): the message names the file.
[[noreturn]] void RaiseFileError(int stringNumber, const std::string& path, int error);

// Raises "Read file error: unexpected end of file": a file shorter than
// what it says it holds (no system error to report); with `path`, the
// message names the file.
[[noreturn]] void RaiseEndOfFile();
[[noreturn]] void RaiseEndOfFile(const std::string& path);

// Where a handle-based call below takes a `path`, a failure's message names
// that file between the step and the system text.

// Writes all bytes. Failure: "Write database file error: " + system text.
void WriteChecked(int handle, const void* buffer, std::size_t count, const std::string& path = {});

// Reads exactly `count` bytes. Failure or end of file before `count` bytes:
// "Read file error: " + system text ("unexpected end of file" at the end).
void ReadChecked(int handle, void* buffer, std::size_t count, const std::string& path = {});

// Creates a new file for reading and writing, exclusively locked; refuses an
// existing name. Returns the handle. Failure: "Create database file error: ".
int CreateChecked(const std::string& path);

// Opens an existing file. A read-write open also takes the exclusive lock,
// so a second user of the same catalogue fails with EWOULDBLOCK.
// Failure: "Open database file error: " + system text.
int OpenChecked(const std::string& path, Access access);

// Renames `oldPath` to `newPath` (replacing it) after checking the free space
// of the folder: twice the size of `oldPath` must be available, else
// "Can't do this operation: Disk full!" alone. A failed size query or rename
// raises "Modify database file error: " + the file (`newPath` for the
// rename) + system text.
void SafeRename(const std::string& oldPath, const std::string& newPath);

// The folder a file lies in: "." for a bare file name.
std::string FolderOf(const std::string& path);

// The free-space check of SafeRename on its own: raises the disk-full
// message when twice the size of `path` exceeds the free bytes of its folder.
void CheckFreeSpace(const std::string& path);

// Moves the file position and returns it. A position the system refuses
// raises "Read file error: " + system text.
long long FileSeek(int handle, long long offset, Origin origin);

// Copies `length` bytes from `from` at `fromOffset` to `to` at `toOffset`
// (the two handles may be the same file when the ranges do not overlap).
// Failures raise the read or write message.
void CopyRange(int from, long long fromOffset, int to, long long toOffset, long long length,
               const std::string& fromPath = {}, const std::string& toPath = {});

// Size of an open file. Failure: "Read file error: " + system text.
long long FileSizeChecked(int handle, const std::string& path = {});

} // namespace pictura
