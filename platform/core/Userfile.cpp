// SPDX-License-Identifier: GPL-3.0-or-later
#include "Userfile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>

#include "Error.h"
#include "Files.h"

namespace fs = std::filesystem;

namespace pictura::platform {

namespace {

// What a name that is not a regular file is, in words.
std::string kindWords(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a FIFO (a named pipe), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

[[noreturn]] void cannotRead(const fs::path& file, const std::string& why)
{
    throw Error("Cannot read the file " + file.string() + ": " + why + ".");
}

// Removes the temporary of a replacement that failed and raises the failure.
class Replacement {
public:
    explicit Replacement(const fs::path& file) : m_file(file) {}
    ~Replacement()
    {
        if (!m_temporary.empty())
            files::removeFile(m_temporary);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    [[noreturn]] void fail(const std::string& why) const
    {
        throw Error("Unable to write to " + m_file.string() + ": " + why + "."
                    + (m_oldExists ? " The old file is unchanged." : ""));
    }
    [[noreturn]] void failWithErrno(int error) const { fail(fileErrorWords(error)); }

    fs::path m_file;
    std::string m_temporary;
    bool m_oldExists = false;
};

} // namespace

std::string fileErrorWords(int error)
{
    switch (error) {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "the disk quota of the user is used up";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOENT:
        return "the file or its folder does not exist";
    case ENOTDIR:
        return "a part of its path is not a folder";
    case EIO:
        return "the disk reported an input/output error";
    case ENAMETOOLONG:
        return "its name is too long";
    case ELOOP:
        return "its links lead round in a circle";
    case EFBIG:
        return "the file would be too large";
    default:
        return files::systemErrorText(error);
    }
}

std::optional<std::string> readUserFile(const fs::path& file, std::size_t limit)
{
    // Looked at before opening, to name what is there; the open below checks
    // again on the handle itself, so nothing swapped in between is read.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // No file by that name, also when a part of the path is a file.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        cannotRead(file, fileErrorWords(errno));
    }
    if (!S_ISREG(st.st_mode))
        cannotRead(file, kindWords(st.st_mode));
    // Opened without waiting and checked to be a regular file on the handle.
    files::FileHandle handle(files::openFile(file.string(), files::Access::ReadOnly, false));
    if (!handle.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        cannotRead(file, errno == EINVAL ? std::string("it is not a regular file") : fileErrorWords(errno));
    }
    const std::string tooLarge =
        "it holds more than " + std::to_string(limit / 1024) + " KB, far more than a settings file";
    const long long size = files::fileSize(handle.get());
    if (size < 0)
        cannotRead(file, fileErrorWords(errno));
    if (static_cast<unsigned long long>(size) > limit)
        cannotRead(file, tooLarge);
    // One byte more than the size shows a file that grew since.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    const long long got = files::readFile(handle.get(), bytes.data(), bytes.size());
    if (got < 0)
        cannotRead(file, fileErrorWords(errno));
    if (static_cast<unsigned long long>(got) > limit)
        cannotRead(file, tooLarge);
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

void replaceUserFile(const fs::path& file, const std::string& bytes)
{
    Replacement job(file);
    fs::path target = file;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Replace what the link leads to, so that the link stays.
            std::error_code ec;
            target = fs::weakly_canonical(file, ec);
            if (ec)
                job.fail(fileErrorWords(ec.value()));
        }
        if (::stat(target.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                job.fail(kindWords(st.st_mode) + ", so it is left as it is");
            job.m_oldExists = true;
        }
    } else if (errno != ENOENT) {
        job.failWithErrno(errno);
    }
    const unsigned mode = job.m_oldExists ? static_cast<unsigned>(st.st_mode & 07777) : files::defaultFileMode();

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = "." + target.filename().string() + ".pictura-new-";
    files::FileHandle handle(files::createUniqueFile(folder.string(), prefix, job.m_temporary));
    if (!handle.isOpen()) {
        job.m_temporary.clear();
        job.failWithErrno(errno);
    }
    if (!files::setMode(handle.get(), mode) || !files::writeFile(handle.get(), bytes.data(), bytes.size())
        || !files::syncFile(handle.get()))
        job.failWithErrno(errno);
    // What reached the file is what was meant: its length and its bytes.
    const long long size = files::fileSize(handle.get());
    if (size < 0)
        job.failWithErrno(errno);
    if (static_cast<unsigned long long>(size) != bytes.size())
        job.fail("only " + std::to_string(size) + " of " + std::to_string(bytes.size()) + " bytes were written");
    std::string back(bytes.size(), '\0');
    const long long got = files::readFileAt(handle.get(), back.data(), back.size(), 0);
    if (got < 0)
        job.failWithErrno(errno);
    if (back != bytes)
        job.fail("the bytes read back differ from those written");
    handle = files::FileHandle();
    if (!files::renameFile(job.m_temporary, target.string()))
        job.failWithErrno(errno);
    job.m_temporary.clear();
    // The rename is done; flushing the folder makes it last through a power
    // cut, and a folder that cannot be flushed changes nothing for the file.
    files::syncFolder(folder.string());
}

} // namespace pictura::platform
