// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// The file services of the catalogue: plain POSIX descriptors, no Qt. Every
// function reports failure the POSIX way (false or -1 with errno set), so the
// caller decides which message to raise. A test can make any call fail
// through the seam below without needing special files or root.
namespace pictura::platform::files {

enum class Access { ReadOnly, ReadWrite };
enum class Origin { Begin, Current, End };

// The operations the seam sees, one per system call family.
enum class Op { Open, Create, Lock, Read, Write, Seek, Size, Sync, Rename, Link, Remove, Chmod, FreeSpace, Truncate,
                SyncFolder };

// Test seam. When installed, fail() runs before each operation: a nonzero
// errno value makes the operation fail with that errno without touching the
// system. freeSpace() may replace the free space a statvfs reports.
// `path` is the file the operation names (the folder for a SyncFolder),
// empty for operations on a handle; those reach failHandle() first, which
// passes them on to fail() unless a seam wants to know the handle.
class FileSeam {
public:
    virtual ~FileSeam() = default;
    virtual int fail(Op op, const std::string& path);
    virtual int failHandle(Op op, int handle);
    virtual std::optional<std::uint64_t> freeSpace(const std::string& folder);
    // False lets a flush that the seam let through return at once: tests
    // that simulate crashes need no real disk flushes.
    virtual bool flushesReachTheDisk() { return true; }
};

// Installs a seam (nullptr removes it). Not thread-safe; for tests.
void setFileSeam(FileSeam* seam);

// Opens an existing regular file (a folder fails with EISDIR, any other
// kind of file with EINVAL). With `exclusiveLock` the file also gets an
// exclusive non-blocking lock (flock); when another open file holds it, the
// open fails with EWOULDBLOCK. Returns the handle or -1.
int openFile(const std::string& path, Access access, bool exclusiveLock);

// Creates a new file for reading and writing; fails when the name exists
// (also as a symbolic link). Optionally locks it like openFile. -1 on failure.
int createFile(const std::string& path, bool exclusiveLock);

// Creates a new file with a unique name "<folder>/<prefix>XXXXXX" (O_EXCL,
// mode 0600, never following links) for reading and writing, locked
// exclusively. Stores its path in `path`. -1 on failure.
int createUniqueFile(const std::string& folder, const std::string& prefix, std::string& path);

// Opens (creating it when missing, never following a link) the lock file
// `path` and locks it exclusively without waiting. The lock lasts until the
// handle is closed. Once locked, the file names its holder: this process's
// id and program name (see lockHolder). -1 on failure (EWOULDBLOCK: another
// open file holds it).
int openLockFile(const std::string& path);

// Empties a lock file before its lock is given up, so that it no longer
// names this process. Best effort.
void clearLockFile(int handle);

// The process a lock file names: its id and program name (the kernel's short
// name of the program, at most 15 bytes).
struct LockHolder {
    int pid = 0;
    std::string program;
};

// The holder a lock file names, when that process still runs under that
// program name; nullopt for a missing, empty or garbled file and for a
// holder that is gone. Reads at most a few bytes, never waits.
std::optional<LockHolder> lockHolder(const std::string& path);

// Closes a handle (nothing for -1); errno stays as it was.
void closeFile(int handle);

// An open handle that closes itself when it goes out of scope, unless it was
// released to another owner first. It moves but is never copied.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int handle) : m_handle(handle) {}
    FileHandle(FileHandle&& other) noexcept : m_handle(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const { return m_handle; }
    bool isOpen() const { return m_handle >= 0; }
    // Gives the handle up without closing it.
    int release();

    // Reads exactly `count` bytes at `offset`; false when fewer are there or
    // the read fails. The file position does not move.
    bool readAll(long long offset, void* buffer, std::size_t count) const;
    // Writes all `count` bytes at `offset`; false on failure.
    bool writeAll(long long offset, const void* buffer, std::size_t count) const;

private:
    int m_handle = -1;
};

// A C stream that closes itself.
struct StreamCloser {
    void operator()(std::FILE* stream) const;
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Opens an existing regular file for reading as a C stream, checked as
// openFile checks it (EISDIR, EINVAL). nullptr on failure, errno set.
Stream openReadStream(const std::string& path);

// Reads up to `count` bytes, retrying short reads until end of file.
// Returns the bytes read (less than count only at end of file) or -1.
long long readFile(int handle, void* buffer, std::size_t count);

// Writes all `count` bytes; false on failure (a write that makes no progress
// fails with ENOSPC).
bool writeFile(int handle, const void* buffer, std::size_t count);

// Reads up to `count` bytes at `offset` without moving the file position;
// like readFile otherwise.
long long readFileAt(int handle, void* buffer, std::size_t count, long long offset);

// Writes all `count` bytes at `offset` without moving the file position.
bool writeFileAt(int handle, const void* buffer, std::size_t count, long long offset);

// Cuts (or extends with zeros) the file to `length` bytes.
bool truncateFile(int handle, long long length);

// The offset of the first hole (a range never written, of a sparse file) at
// or after `from`; the file size when there is none or the file system cannot
// tell. -1 on failure.
long long firstHole(int handle, long long from);

// Moves the file position; returns the new position or -1.
long long seekFile(int handle, long long offset, Origin origin);

// Size of an open file in bytes, or -1.
long long fileSize(int handle);

// Flushes the file's data to the disk.
bool syncFile(int handle);
// Flushes a folder's entries (after a creation, a rename or a removal) to
// the disk; false on failure.
bool syncFolder(const std::string& folder);

// Changes the permission bits of an open file.
bool setMode(int handle, unsigned mode);
// The permission bits a new ordinary file gets: 0666 without the umask.
unsigned defaultFileMode();
// Permission bits of an existing file, or -1.
long long fileMode(const std::string& path);

// Renames, replacing `newPath` in one step when it exists.
bool renameFile(const std::string& oldPath, const std::string& newPath);
// Makes `newPath` a second name (hard link) of `oldPath`.
bool linkFile(const std::string& oldPath, const std::string& newPath);
bool removeFile(const std::string& path);
// True when both names exist and name the same file (hard links).
bool sameFile(const std::string& a, const std::string& b);
// True when the name exists (a dangling symbolic link counts).
bool fileExists(const std::string& path);

// Bytes available to this user on the file system that holds `folder`.
std::optional<std::uint64_t> freeSpace(const std::string& folder);

// The system's text for an errno value, at most 255 characters.
std::string systemErrorText(int error);

} // namespace pictura::platform::files
