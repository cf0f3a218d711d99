// SPDX-License-Identifier: GPL-3.0-or-later
#include "Packagereader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace pictura {

namespace {

// Music is copied through a buffer of this size, so a hostile length never
// sizes an allocation.
constexpr std::size_t kCopyChunk = 1 << 20;

std::string systemText(int error)
{
    return std::strerror(error);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool isSafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// ---- PackageStream -------------------------------------------------------

std::unique_ptr<PackageStream> PackageStream::openFile(const fs::path& path)
{
    // Opening without waiting, then checking the type, keeps a FIFO named as a
    // package from blocking until somebody writes into it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd.get(), "rb");
    if (!file)
        return nullptr;
    fd.release();
    std::unique_ptr<PackageStream> stream(new PackageStream);
    stream->m_file = file;
    stream->m_size = st.st_size;
    return stream;
}

std::unique_ptr<PackageStream> PackageStream::fromBytes(const void* data, std::size_t size)
{
    std::unique_ptr<PackageStream> stream(new PackageStream);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    stream->m_bytes.assign(bytes, bytes + size);
    stream->m_size = static_cast<std::int64_t>(size);
    return stream;
}

PackageStream::~PackageStream()
{
    if (m_file)
        std::fclose(m_file);
}

std::int64_t PackageStream::tell() const
{
    return m_file ? static_cast<std::int64_t>(::ftello(m_file)) : m_position;
}

void PackageStream::seek(std::int64_t position)
{
    position = std::max<std::int64_t>(position, 0);
    if (m_file)
        ::fseeko(m_file, static_cast<off_t>(position), SEEK_SET);
    else
        m_position = position;
}

std::size_t PackageStream::read(void* buffer, std::size_t count)
{
    if (m_file)
        return std::fread(buffer, 1, count, m_file);
    // An empty read must not reach memcpy: the bytes of an empty stream have
    // no address.
    if (count == 0 || m_position >= m_size)
        return 0;
    std::size_t n = std::min(count, static_cast<std::size_t>(m_size - m_position));
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += static_cast<std::int64_t>(n);
    return n;
}

std::size_t PackageStream::readAt(std::int64_t position, void* buffer, std::size_t count) const
{
    if (position < 0 || position >= m_size || count == 0)
        return 0;
    count = std::min(count, static_cast<std::size_t>(m_size - position));
    if (!m_file) {
        std::memcpy(buffer, m_bytes.data() + position, count);
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(::fileno(m_file), static_cast<std::uint8_t*>(buffer) + done, count - done,
                                  static_cast<off_t>(position) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::int64_t PackageStream::remaining() const
{
    return std::max<std::int64_t>(m_size - tell(), 0);
}

// ---- reading -------------------------------------------------------------

std::unique_ptr<PackageStream> OpenOwnPackage()
{
    return PackageStream::openFile("/proc/self/exe");
}

namespace {

bool hasMarker(PackageStream& stream, std::int64_t payloadOffset, std::string_view marker)
{
    const auto start = payloadOffset - static_cast<std::int64_t>(marker.size());
    if (stream.size() < payloadOffset)
        return false;
    std::string bytes(marker.size(), '\0');
    stream.seek(start);
    return stream.read(bytes.data(), bytes.size()) == bytes.size() && bytes == marker;
}

} // namespace

PackageKind PackageKindOf(PackageStream& stream)
{
    if (hasMarker(stream, kRunshowPayloadOffset, kRunshowMarker))
        return PackageKind::SelfRunningAlbum;
    if (hasMarker(stream, kSaveshowPayloadOffset, kSaveshowMarker))
        return PackageKind::ScreenSaver;
    return PackageKind::Unknown;
}

std::int64_t PayloadOffsetOf(PackageKind kind)
{
    switch (kind) {
    case PackageKind::SelfRunningAlbum:
        return kRunshowPayloadOffset;
    case PackageKind::ScreenSaver:
        return kSaveshowPayloadOffset;
    case PackageKind::Unknown:
        break;
    }
    return 0;
}

bool RewindPayload(PackageStream& stream, std::int64_t payloadOffset, PackageHeader& header)
{
    stream.seek(payloadOffset);
    PackageHeaderBytes bytes;
    if (stream.read(bytes.data(), bytes.size()) != bytes.size()) {
        stream.seek(stream.size());
        return false;
    }
    header = decodeHeader(bytes);
    // Skipping past the end is harmless: the next record read then fails,
    // which ends the pictures.
    stream.seek(stream.tell() + header.musicLength);
    return true;
}

bool ReadPackageRecord(PackageStream& stream, PackagePictureRecord& record)
{
    PackageRecordBytes bytes;
    if (stream.read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    PackagePictureRecord next = decodeRecord(bytes);
    // The writer names every record after a file; a record with neither a
    // name nor bytes is no picture but the start of padding or a zero-filled
    // tail (a package padded, preallocated or damaged by a copy), where every
    // further "record" would be empty too: the pictures end here.
    if (next.fileName.empty() && next.dataLength == 0)
        return false;
    // The length comes from the file: a length beyond its end is a short read,
    // found before anything is sized from it.
    if (static_cast<std::int64_t>(next.dataLength) > stream.remaining())
        return false;
    record = std::move(next);
    return true;
}

bool ReadPackagePicture(PackageStream& stream, MemoryStream& memory, PackagePictureRecord& record)
{
    return ReadPackagePictureHead(stream, memory, record, kMaxPackagePictureBytes);
}

bool ReadPackagePictureHead(PackageStream& stream, MemoryStream& memory, PackagePictureRecord& record,
                            std::size_t headBytes)
{
    PackagePictureRecord next;
    if (!ReadPackageRecord(stream, next))
        return false;
    memory.position = 0;
    memory.unread = 0;
    if (next.dataLength > kMaxPackagePictureBytes) {
        stream.seek(stream.tell() + next.dataLength);
        memory.bytes.clear();
    } else {
        // The memory of the picture before is reused: pictures of about one
        // size need no new pages and no clearing. The record's length was
        // checked against the stream, so only a failing read stops here.
        const std::size_t head = std::min<std::size_t>(next.dataLength, headBytes);
        memory.bytes.resize(head);
        if (stream.read(memory.bytes.data(), head) != head)
            return false;
        memory.unread = next.dataLength - head;
    }
    record = std::move(next);
    return true;
}

void SkipPackagePictureRest(PackageStream& stream, MemoryStream& memory)
{
    memory.unreadAt = stream.tell();
    stream.seek(memory.unreadAt + static_cast<std::int64_t>(memory.unread));
}

bool ReadPackagePictureRest(const PackageStream& stream, MemoryStream& memory, std::size_t count)
{
    count = std::min(count, memory.unread);
    const std::size_t start = memory.bytes.size();
    memory.bytes.resize(start + count);
    const std::size_t got = stream.readAt(memory.unreadAt, memory.bytes.data() + start, count);
    memory.bytes.resize(start + got);
    memory.unreadAt += static_cast<std::int64_t>(got);
    memory.unread -= got;
    if (got != count) {
        memory.unread = 0;
        return false;
    }
    return true;
}

bool ReadNextPackagePictureBytes(PackageStream* stream, MemoryStream& memory, bool loop,
                                 std::int64_t payloadOffset, PackageHeader& header,
                                 PackagePictureRecord& record)
{
    if (!stream)
        return false;
    if (ReadPackagePicture(*stream, memory, record))
        return true;
    if (!loop)
        return false;
    RewindPayload(*stream, payloadOffset, header);
    return ReadPackagePicture(*stream, memory, record);
}

std::string ExtractPackageMusic(PackageStream& stream, std::int64_t payloadOffset,
                                const PackageHeader& header)
{
    if (header.musicLength == 0)
        return {};
    const std::int64_t musicStart = payloadOffset + static_cast<std::int64_t>(kPackageHeaderSize);
    if (musicStart + static_cast<std::int64_t>(header.musicLength) > stream.size())
        return {};

    // Everything happens relative to the private folder's descriptor, so no
    // name on the way can be swapped for a link after it was checked.
    const std::string name = PlainFileName(header.musicPath, "music");
    const fs::path path = platform::privateTempFolder() / name;
    const int folder = platform::privateTempFolderHandle();
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Unpacked before (an earlier show of this run): use it as it is. Anything
        // else standing under that name is not ours to play.
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            return path.string();
        return {};
    }

    FileDescriptor fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return path.string();

    const std::int64_t kept = stream.tell();
    stream.seek(musicStart);
    std::vector<std::uint8_t> buffer(std::min<std::size_t>(kCopyChunk, header.musicLength));
    std::uint32_t left = header.musicLength;
    bool complete = true;
    while (left > 0 && complete) {
        std::size_t want = std::min<std::size_t>(buffer.size(), left);
        std::size_t got = stream.read(buffer.data(), want);
        complete = got == want && writeAll(fd.get(), buffer.data(), got);
        left -= static_cast<std::uint32_t>(got);
    }
    stream.seek(kept);
    if (::close(fd.release()) != 0)
        complete = false;
    // A half-written file would be taken as unpacked by the next show.
    if (!complete)
        ::unlinkat(folder, name.c_str(), 0);
    return path.string();
}

namespace {

// Writes a new file in `folder` through `fill` and renames it over
// `plainName`; see SavePackagePicture. `fill` returns 0 or an errno value.
fs::path saveThrough(const fs::path& folder, const std::string& plainName,
                     const std::function<int(int fd)>& fill)
{
    const fs::path target = folder / plainName;
    if (!isSafeName(plainName))
        throw Error("Can't write file " + target.string() + ": not a plain file name");
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        throw Error("Can't write file " + target.string() + ": " + systemText(errno));

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = ".pictura-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
        fd = ::openat(dir.get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw Error("Can't write file " + target.string() + ": " + systemText(errno));

    FileDescriptor file(fd);
    int error = fill(file.get());
    bool ok = error == 0;
    if (::close(file.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(dir.get(), temporary.c_str(), dir.get(), plainName.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(dir.get(), temporary.c_str(), 0);
        throw Error("Can't write file " + target.string() + ": " + systemText(error));
    }
    return target;
}

} // namespace

fs::path SavePackagePicture(const fs::path& folder, const std::string& plainName,
                            const std::vector<std::uint8_t>& bytes)
{
    return saveThrough(folder, plainName, [&](int fd) {
        return writeAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
    });
}

fs::path SavePackagePicture(const fs::path& folder, const std::string& plainName,
                            PackageStream& stream, std::uint32_t length)
{
    return saveThrough(folder, plainName, [&](int fd) {
        std::vector<std::uint8_t> buffer(std::min<std::size_t>(kCopyChunk, length));
        for (std::uint32_t left = length; left > 0;) {
            const std::size_t want = std::min<std::size_t>(buffer.size(), left);
            if (stream.read(buffer.data(), want) != want)
                return EIO;
            if (!writeAll(fd, buffer.data(), want))
                return errno;
            left -= static_cast<std::uint32_t>(want);
        }
        return 0;
    });
}

} // namespace pictura
