// SPDX-License-Identifier: GPL-3.0-or-later
#include "Partfile.h"

// Standard library
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// System
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Project
#include "Error.h"
#include "Videoutil.h"

namespace fs = std::filesystem;

namespace pictura::video {

namespace {

// The count of trailing characters that mkostemp replaces; isPartFileName uses it to find the dot
// before them.
constexpr std::size_t kUniqueLength = 6;  // mkstemp's XXXXXX

bool isVideoExtension(const std::string& ext)
{
    return ext == ".mp4" || ext == ".m4v" || ext == ".mov" || ext == ".webm";
}

fs::path folderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

} // namespace

bool isPartFileName(const std::string& name)
{
    // Nine characters is the shortest name that leaves room for the dot, the six letters and one
    // character between, which keeps the index arithmetic below in range.
    if (name.size() < 2 + kUniqueLength + 1 || name[0] != '.')
        return false;
    // For ".a.mp4.Ab12Cd" (13 characters) the dot is at 13 - 6 - 1 = 6, and the video name taken
    // below is "a.mp4".
    const std::size_t dot = name.size() - kUniqueLength - 1;
    if (name[dot] != '.')
        return false;
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        if (!std::isalnum(c))
            return false;
    }
    const std::string video = name.substr(1, dot - 1);
    return !video.empty() && isVideoExtension(lowerExtension(fs::path(video)));
}

int removeLeftPartFiles(const fs::path& folder)
{
    int removed = 0;
    std::error_code ec;
    // The error_code overloads never throw: a folder that cannot be read, or a failed step, just
    // ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isPartFileName(name))
            continue;
        // O_NOFOLLOW makes a symlink with a temporary's name fail to open, so it is skipped, and
        // O_NONBLOCK keeps a FIFO from blocking the open.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Unlinked while holding the lock: a renderer that creates a file
        // and locks it after we looked sees it gone and makes another.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

PartFile::PartFile(const fs::path& target) : m_target(target)
{
    std::error_code ec;
    if (fs::is_directory(target, ec))
        fail(EISDIR);
    const fs::path folder = folderOf(target);
    removeLeftPartFiles(folder);
    // A file lost to another renderer's clean-up is retried under a new name; after five losses
    // EAGAIN is reported.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The pattern is rebuilt on each attempt because mkostemp writes the unique letters into
        // it in place.
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        struct stat st {};
        // This lock blocks, but a clean-up holds it only while it unlinks; st_nlink then shows
        // whether the file survived.
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            fail(code);
        }
        if (st.st_nlink == 0) {  // removed by another renderer's clean-up
            ::close(fd);
            continue;
        }
        // mkstemp makes the file private; a finished video gets the usual
        // permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        // The descriptor stays open while the object lives, so the lock lasts until the destructor
        // closes it.
        m_lock = fd;
        m_path = pattern;
        return;
    }
    fail(EAGAIN);
}

PartFile::~PartFile()
{
    // The file is removed before the descriptor closes, so a clean-up never finds it unlocked.
    if (!m_path.empty()) {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

void PartFile::commit()
{
    std::error_code ec;
    fs::rename(m_path, m_target, ec);
    if (ec)
        fail(ec.value());
    // Once the path is cleared the destructor leaves the committed file alone; if the rename fails
    // the path stays set and the temporary is removed.
    m_path.clear();
}

void PartFile::fail(int code) const
{
    throw Error("Cannot write the video \"" + m_target.string() + "\": " + std::strerror(code));
}

} // namespace pictura::video
