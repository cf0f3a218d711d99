// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albumfile.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

// Names the holder as its program and pid, e.g. "viewer (pid 412)", or says "another program" when
// no holder is known.
std::string inUseMessage(const std::string& catalogue, const std::optional<files::LockHolder>& holder)
{
    const std::string who = holder ? holder->program + " (pid " + std::to_string(holder->pid) + ")" : "another program";
    return "The catalogue " + catalogue + " is in use by " + who;
}

} // namespace

// Keeps the holder beside the message, so a caller can say who holds the catalogue.
CatalogueInUse::CatalogueInUse(const std::string& catalogue, const std::optional<files::LockHolder>& holder)
    : CatalogueError(inUseMessage(catalogue, holder))
    , m_holder(holder)
{
}

// Without a path, the message is just the loaded string followed by the system's error text.
void RaiseSystemError(int stringNumber, int error)
{
    throw CatalogueError(std::string(LoadStr(stringNumber)) + files::systemErrorText(error));
}

// With a path, the message is the loaded string, the path, ": " and the reason.
void RaiseFileError(int stringNumber, const std::string& path, int error)
{
    // Only regular files are opened: that is what EINVAL says there.
    const std::string what = stringNumber == str::OpenDbError && error == EINVAL
        ? std::string("not a regular file")
        : files::systemErrorText(error);
    throw CatalogueError(std::string(LoadStr(stringNumber)) + path + ": " + what);
}

// A short read has no errno to report, so both forms say "unexpected end of file" themselves.
void RaiseEndOfFile()
{
    throw CatalogueError(std::string(LoadStr(str::ReadFileError)) + "unexpected end of file");
}

void RaiseEndOfFile(const std::string& path)
{
    throw CatalogueError(std::string(LoadStr(str::ReadFileError)) + path + ": unexpected end of file");
}

namespace {

// The message with the file's name when the caller knows it.
[[noreturn]] void raise(int stringNumber, const std::string& path, int error)
{
    // An empty path means the caller does not know the file, so the message without a path is
    // chosen; both branches throw, which keeps the [[noreturn]] promise.
    if (path.empty())
        RaiseSystemError(stringNumber, error);
    RaiseFileError(stringNumber, path, error);
}

[[noreturn]] void raiseEndOfFile(const std::string& path)
{
    if (path.empty())
        RaiseEndOfFile();
    RaiseEndOfFile(path);
}

} // namespace

void WriteChecked(int handle, const void* buffer, std::size_t count, const std::string& path)
{
    if (!files::writeFile(handle, buffer, count))
        raise(str::WriteDbError, path, errno);
}

// A negative count is a system error reported through errno; a non-negative count below `count` is
// a truncated file.
void ReadChecked(int handle, void* buffer, std::size_t count, const std::string& path)
{
    const long long got = files::readFile(handle, buffer, count);
    if (got < 0)
        raise(str::ReadFileError, path, errno);
    // A short read is no system error, so say what happened.
    if (static_cast<std::size_t>(got) < count)
        raiseEndOfFile(path);
}

// A failed create reports errno without the path.
int CreateChecked(const std::string& path)
{
    const int handle = files::createFile(path, true);
    if (handle < 0)
        RaiseSystemError(str::CreateDbError, errno);
    return handle;
}

int OpenChecked(const std::string& path, Access access)
{
    // The third argument is true only for ReadWrite access.
    const int handle = files::openFile(path, access, access == Access::ReadWrite);
    if (handle < 0)
        RaiseSystemError(str::OpenDbError, errno);
    return handle;
}

// A bare file name has an empty parent, so "album.adb" yields "." and the free-space query gets a
// usable folder.
std::string FolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

void CheckFreeSpace(const std::string& path)
{
    // The handle exists only inside this lambda, so only the size leaves it.
    const long long size = [&] {
        const files::FileHandle handle(files::openFile(path, Access::ReadOnly, false));
        if (!handle.isOpen())
            RaiseFileError(str::ModifyDbError, path, errno);
        return files::fileSize(handle.get());
    }();
    if (size < 0)
        RaiseFileError(str::ModifyDbError, path, errno);
    const std::string folder = FolderOf(path);
    const auto space = files::freeSpace(folder);
    if (!space)
        RaiseFileError(str::ModifyDbError, folder, errno);
    // The folder must have twice the file's size free: a 10 MB file needs 20 MB. The size is
    // non-negative here, so the unsigned cast is exact.
    if (2 * static_cast<unsigned long long>(size) > *space)
        throw CatalogueError(LoadStr(str::DiskFull));
}

void SafeRename(const std::string& oldPath, const std::string& newPath)
{
    // The space check runs before the rename; a failed rename names the target path.
    CheckFreeSpace(oldPath);
    if (!files::renameFile(oldPath, newPath))
        RaiseFileError(str::ModifyDbError, newPath, errno);
}

long long FileSeek(int handle, long long offset, Origin origin)
{
    const long long position = files::seekFile(handle, offset, origin);
    if (position < 0)
        RaiseSystemError(str::ReadFileError, errno);
    return position;
}

// Copies in chunks of at most 64 KiB using positioned reads and writes, so neither handle's file
// position is used. For example, 150000 bytes take steps of 65536, 65536 and 18928. A length of 0
// allocates nothing and copies nothing.
void CopyRange(int from, long long fromOffset, int to, long long toOffset, long long length,
               const std::string& fromPath, const std::string& toPath)
{
    constexpr long long kChunk = 64 * 1024;
    // The buffer never exceeds one chunk, and short copies allocate only their own length.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(length, kChunk)));
    for (long long done = 0; done < length;) {
        const auto step = static_cast<std::size_t>(std::min(length - done, kChunk));
        const long long got = files::readFileAt(from, buffer.data(), step, fromOffset + done);
        if (got < 0)
            raise(str::ReadFileError, fromPath, errno);
        if (static_cast<std::size_t>(got) < step)
            raiseEndOfFile(fromPath);
        if (!files::writeFileAt(to, buffer.data(), step, toOffset + done))
            raise(str::WriteDbError, toPath, errno);
        done += static_cast<long long>(step);
    }
}

long long FileSizeChecked(int handle, const std::string& path)
{
    // A negative size is reported through errno, with the path when one is given.
    const long long size = files::fileSize(handle);
    if (size < 0)
        raise(str::ReadFileError, path, errno);
    return size;
}

} // namespace pictura
