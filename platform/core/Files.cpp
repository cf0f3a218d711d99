// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace pictura::platform::files {

namespace {

FileSeam* g_seam = nullptr;

// The seam's answer: true when it asked for a failure (errno set).
bool raised(int error)
{
    if (error == 0)
        return false;
    errno = error;
    return true;
}

// Runs the seam for one operation on a path, or on an open handle.
bool injected(Op op, const std::string& path = {})
{
    return g_seam && raised(g_seam->fail(op, path));
}

bool injectedOn(Op op, int handle)
{
    return g_seam && raised(g_seam->failHandle(op, handle));
}

int openFlags(Access access)
{
    return (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
}

// open() again when a signal interrupts it; files it creates are 0666 less
// the umask.
int openRetrying(const std::string& path, int flags)
{
    int handle;
    do {
        handle = ::open(path.c_str(), flags, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

// Takes the exclusive lock on a fresh handle; closes it on failure.
int lockOrClose(int handle)
{
    if (injectedOn(Op::Lock, handle) || ::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        errno = error;
        return -1;
    }
    return handle;
}

// Repeats a read or write step (given the bytes done so far) until `count`
// bytes have moved, retrying interrupted calls; stops early when a step moves
// nothing (the end of the file). Returns the bytes moved, or -1.
template <typename Step>
long long moveAll(std::size_t count, Step step)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

// A write is done when every byte moved; one that makes no progress fails
// with ENOSPC.
bool wroteAll(std::size_t count, long long moved)
{
    if (moved < 0)
        return false;
    if (static_cast<std::size_t>(moved) < count) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

} // namespace

int FileSeam::fail(Op, const std::string&)
{
    return 0;
}

int FileSeam::failHandle(Op op, int)
{
    return fail(op, {});
}

std::optional<std::uint64_t> FileSeam::freeSpace(const std::string&)
{
    return std::nullopt;
}

void setFileSeam(FileSeam* seam)
{
    g_seam = seam;
}

int openFile(const std::string& path, Access access, bool exclusiveLock)
{
    if (injected(Op::Open, path))
        return -1;
    // Non-blocking, so that a FIFO in the file's place cannot stall the open.
    const int handle = openRetrying(path, openFlags(access) | O_NONBLOCK);
    if (handle < 0)
        return -1;
    // Only regular files: reading a FIFO or a device could wait forever.
    struct stat st {};
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(handle);
        errno = error;
        return -1;
    }
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return exclusiveLock ? lockOrClose(handle) : handle;
}

int createFile(const std::string& path, bool exclusiveLock)
{
    if (injected(Op::Create, path))
        return -1;
    const int handle = openRetrying(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return -1;
    return exclusiveLock ? lockOrClose(handle) : handle;
}

int createUniqueFile(const std::string& folder, const std::string& prefix, std::string& path)
{
    if (injected(Op::Create, folder))
        return -1;
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp opens with O_EXCL, so an existing name or link is never used.
    const int handle = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle < 0)
        return -1;
    path = name.data();
    const int locked = lockOrClose(handle);
    if (locked < 0) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
    }
    return locked;
}

namespace {

// The kernel's short name of a process ("pictura", "pictura-cli"), without
// the line end; empty when it cannot be read.
std::string programNameOf(const std::string& pid)
{
    const int handle = openRetrying("/proc/" + pid + "/comm", O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return {};
    char name[64] = {};
    const ssize_t got = ::read(handle, name, sizeof name - 1);
    ::close(handle);
    std::string text(name, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Writes "PID NAME\n" into a lock file this process has just locked. The
// writes go straight to the system: the record is no part of the
// catalogue's operations, which the file seam counts.
void recordLockHolder(int handle)
{
    const std::string record = std::to_string(::getpid()) + ' ' + programNameOf("self") + '\n';
    if (::ftruncate(handle, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(handle, record.data(), record.size(), 0);
    }
}

// "PID NAME\n" with a positive decimal pid and a name of printable bytes.
std::optional<LockHolder> parseLockRecord(const std::string& text)
{
    const std::size_t space = text.find(' ');
    const std::size_t end = text.find('\n');
    if (space == std::string::npos || space == 0 || space > 9 || end == std::string::npos || end <= space + 1
        || end + 1 != text.size())
        return std::nullopt;
    LockHolder holder;
    for (std::size_t i = 0; i < space; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        holder.pid = holder.pid * 10 + (text[i] - '0');
    }
    holder.program = text.substr(space + 1, end - space - 1);
    for (const char c : holder.program)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    if (holder.pid <= 0)
        return std::nullopt;
    return holder;
}

} // namespace

int openLockFile(const std::string& path)
{
    if (injected(Op::Create, path))
        return -1;
    const int handle = openRetrying(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return -1;
    struct stat st {};
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(handle);
        errno = EINVAL;
        return -1;
    }
    if (lockOrClose(handle) < 0)
        return -1;
    recordLockHolder(handle);
    return handle;
}

void clearLockFile(int handle)
{
    if (handle >= 0) {
        [[maybe_unused]] const int cut = ::ftruncate(handle, 0);
    }
}

std::optional<LockHolder> lockHolder(const std::string& path)
{
    const int handle = openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return std::nullopt;
    struct stat st {};
    char bytes[64] = {};
    ssize_t got = -1;
    if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
        got = ::pread(handle, bytes, sizeof bytes, 0);
    ::close(handle);
    if (got <= 0)
        return std::nullopt;
    auto holder = parseLockRecord(std::string(bytes, static_cast<std::size_t>(got)));
    if (!holder)
        return std::nullopt;
    // A record left by a process that is gone, or whose id now belongs to
    // another program, names nobody.
    if (::kill(holder->pid, 0) != 0 && errno != EPERM)
        return std::nullopt;
    const std::string running = programNameOf(std::to_string(holder->pid));
    if (!running.empty() && running != holder->program)
        return std::nullopt;
    return holder;
}

void closeFile(int handle)
{
    if (handle < 0)
        return;
    // A handle closed on the way out of a failure keeps that failure's errno.
    const int error = errno;
    ::close(handle);
    errno = error;
}

void StreamCloser::operator()(std::FILE* stream) const
{
    std::fclose(stream);
}

Stream openReadStream(const std::string& path)
{
    FileHandle handle(openFile(path, Access::ReadOnly, false));
    if (!handle.isOpen())
        return nullptr;
    Stream stream(::fdopen(handle.get(), "rb"));
    if (stream)
        handle.release();
    return stream;
}

long long readFile(int handle, void* buffer, std::size_t count)
{
    if (injectedOn(Op::Read, handle))
        return -1;
    auto* out = static_cast<char*>(buffer);
    return moveAll(count, [&](std::size_t done) { return ::read(handle, out + done, count - done); });
}

bool writeFile(int handle, const void* buffer, std::size_t count)
{
    if (injectedOn(Op::Write, handle))
        return false;
    const auto* in = static_cast<const char*>(buffer);
    return wroteAll(count, moveAll(count, [&](std::size_t done) { return ::write(handle, in + done, count - done); }));
}

long long readFileAt(int handle, void* buffer, std::size_t count, long long offset)
{
    if (injectedOn(Op::Read, handle))
        return -1;
    auto* out = static_cast<char*>(buffer);
    return moveAll(count, [&](std::size_t done) {
        return ::pread(handle, out + done, count - done, static_cast<off_t>(offset + static_cast<long long>(done)));
    });
}

bool writeFileAt(int handle, const void* buffer, std::size_t count, long long offset)
{
    if (injectedOn(Op::Write, handle))
        return false;
    const auto* in = static_cast<const char*>(buffer);
    return wroteAll(count, moveAll(count, [&](std::size_t done) {
        return ::pwrite(handle, in + done, count - done, static_cast<off_t>(offset + static_cast<long long>(done)));
    }));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (m_handle >= 0)
            closeFile(m_handle);
        m_handle = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (m_handle >= 0)
        closeFile(m_handle);
}

int FileHandle::release()
{
    const int handle = m_handle;
    m_handle = -1;
    return handle;
}

bool FileHandle::readAll(long long offset, void* buffer, std::size_t count) const
{
    return readFileAt(m_handle, buffer, count, offset) == static_cast<long long>(count);
}

bool FileHandle::writeAll(long long offset, const void* buffer, std::size_t count) const
{
    return writeFileAt(m_handle, buffer, count, offset);
}

bool truncateFile(int handle, long long length)
{
    if (injectedOn(Op::Truncate, handle))
        return false;
    return ::ftruncate(handle, static_cast<off_t>(length)) == 0;
}

long long firstHole(int handle, long long from)
{
    const off_t hole = ::lseek(handle, static_cast<off_t>(from), SEEK_HOLE);
    if (hole >= 0)
        return static_cast<long long>(hole);
    // Without hole support the whole file counts as data.
    if (errno == EINVAL || errno == EOPNOTSUPP) {
        struct stat st {};
        return ::fstat(handle, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }
    return errno == ENXIO ? from : -1;
}

long long seekFile(int handle, long long offset, Origin origin)
{
    if (injectedOn(Op::Seek, handle))
        return -1;
    const int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    return static_cast<long long>(::lseek(handle, static_cast<off_t>(offset), whence));
}

long long fileSize(int handle)
{
    if (injectedOn(Op::Size, handle))
        return -1;
    struct stat st {};
    if (::fstat(handle, &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

bool syncFile(int handle)
{
    if (injectedOn(Op::Sync, handle))
        return false;
    if (g_seam && !g_seam->flushesReachTheDisk())
        return true;
    // The data and what is needed to read it back (the length); the times
    // of the inode are not worth a second disk write.
    return ::fdatasync(handle) == 0;
}

bool syncFolder(const std::string& folder)
{
    if (injected(Op::SyncFolder, folder))
        return false;
    if (g_seam && !g_seam->flushesReachTheDisk())
        return true;
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool ok = ::fsync(handle) == 0;
    ::close(handle);
    return ok;
}

bool setMode(int handle, unsigned mode)
{
    if (injectedOn(Op::Chmod, handle))
        return false;
    return ::fchmod(handle, static_cast<mode_t>(mode)) == 0;
}

unsigned defaultFileMode()
{
    // Read the umask without changing it (umask() would, for every thread).
    unsigned mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = value;
                break;
            }
        }
        std::fclose(status);
    }
    return 0666u & ~mask;
}

long long fileMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_mode & 07777);
}

bool renameFile(const std::string& oldPath, const std::string& newPath)
{
    if (injected(Op::Rename, oldPath))
        return false;
    return ::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool linkFile(const std::string& oldPath, const std::string& newPath)
{
    if (injected(Op::Link, oldPath))
        return false;
    return ::link(oldPath.c_str(), newPath.c_str()) == 0;
}

bool removeFile(const std::string& path)
{
    if (injected(Op::Remove, path))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::uint64_t> freeSpace(const std::string& folder)
{
    if (injected(Op::FreeSpace, folder))
        return std::nullopt;
    if (g_seam)
        if (auto space = g_seam->freeSpace(folder))
            return space;
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

std::string systemErrorText(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    std::string result = text ? text : "";
    if (result.size() > 255)
        result.resize(255);
    return result;
}

} // namespace pictura::platform::files
