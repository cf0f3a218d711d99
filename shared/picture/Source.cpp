// SPDX-License-Identifier: GPL-3.0-or-later
// Where a picture's bytes come from, and the decoder its first bytes name.
#include "Decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "Common.h"
#include "Files.h"

namespace pictura::picture {

// Sources share their state through one shared_ptr, so copies read the same file and bytes.
struct Source::State {
    std::string name;
    std::filesystem::path path;
    std::size_t size = 0;
    // Memory: all the bytes. Pieces: the first ones.
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    // For pieces: delivers the bytes past the head.
    ByteReader read;
    platform::files::Stream file;
};

namespace {

// pread reads at an absolute offset without moving a shared file position; short reads are
// repeated, EINTR is retried, and end of file or another error stops the loop with what was read
// so far.
std::size_t fileRead(int fd, std::size_t offset, unsigned char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return done;
}

} // namespace

Source Source::file(std::filesystem::path path)
{
    auto state = std::make_shared<State>();
    state->name = path.string();
    // Anything but a regular file (a FIFO, a device) is refused at once:
    // reading it could wait for ever.
    state->file = platform::files::openReadStream(path.string());
    if (!state->file) {
        // errno is saved before building the message can change it.
        const int error = errno;
        throw PictureError("Cannot open the picture \"" + state->name + "\": "
                           + (error == EINVAL ? "not a regular file" : std::strerror(error)));
    }
    struct stat st {};
    // The size is fixed at open: bytes added later are never read, and a failed fstat leaves 0, so
    // every read returns nothing.
    if (::fstat(::fileno(state->file.get()), &st) == 0 && st.st_size > 0)
        state->size = static_cast<std::size_t>(st.st_size);
    state->path = std::move(path);
    Source source;
    source.m_state = std::move(state);
    return source;
}

Source Source::memory(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string name)
{
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    state->size = bytes ? bytes->size() : 0;
    // bytes is never null afterwards, so data() and read() can dereference it.
    state->bytes = bytes ? std::move(bytes) : std::make_shared<const std::vector<unsigned char>>();
    Source source;
    source.m_state = std::move(state);
    return source;
}

Source Source::pieces(std::shared_ptr<const std::vector<unsigned char>> head, std::size_t size,
                      ByteReader read, std::string name)
{
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    state->bytes = head ? std::move(head) : std::make_shared<const std::vector<unsigned char>>();
    // The size is at least the head's, so every head byte stays readable.
    state->size = std::max(size, state->bytes->size());
    state->read = std::move(read);
    Source source;
    source.m_state = std::move(state);
    return source;
}

const std::string& Source::name() const
{
    return m_state->name;
}

const std::filesystem::path& Source::path() const
{
    return m_state->path;
}

std::size_t Source::size() const
{
    return m_state->size;
}

const unsigned char* Source::data() const
{
    // Only a source whose bytes are all held in memory gives a contiguous pointer; callers must
    // fall back to read() on null.
    if (m_state->read || m_state->file || m_state->bytes->empty())
        return nullptr;
    return m_state->bytes->data();
}

std::size_t Source::read(std::size_t offset, unsigned char* buffer, std::size_t count) const
{
    const State& s = *m_state;
    if (offset >= s.size || count == 0)
        return 0;
    // Reads are clipped to the size, so a reader is never asked past the end.
    count = std::min(count, s.size - offset);
    if (s.file)
        return fileRead(::fileno(s.file.get()), offset, buffer, count);
    std::size_t done = 0;
    // Head bytes come first and the reader supplies the rest: with a 4096-byte head, read(4000,
    // 200) copies 96 bytes and asks the reader for 104 at offset 4096.
    if (offset < s.bytes->size()) {
        done = std::min(count, s.bytes->size() - offset);
        std::memcpy(buffer, s.bytes->data() + offset, done);
    }
    if (done < count && s.read) {
        // The caller sees a short count instead of an exception.
        try {
            done += s.read(offset + done, buffer + done, count - done);
        } catch (...) {
            // A reader that throws delivers nothing more.
        }
    }
    return done;
}

Format sniffFormat(const unsigned char* head, std::size_t size)
{
    auto starts = [&](std::size_t at, const char* text) {
        const std::size_t n = std::strlen(text);
        return size >= at + n && std::memcmp(head + at, text, n) == 0;
    };
    if (!head)
        return Format::Unknown;
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xD8)
        return Format::Jpeg;
    if (starts(0, "\x89PNG\r\n\x1a\n"))
        return Format::Png;
    if (starts(0, "RIFF") && starts(8, "WEBP"))
        return Format::Webp;
    // A box size below 12 leaves no brand to check, and the box is cut to the bytes the head
    // holds.
    if (starts(4, "ftyp") && size >= 12) {
        // The major brand and the compatible brands, to the box's end.
        const std::size_t box = std::min<std::size_t>(
            size, (std::size_t(head[0]) << 24) | (std::size_t(head[1]) << 16) | (std::size_t(head[2]) << 8) | head[3]);
        bool heif = false;
        // From the major brand at 8 the step jumps to 16, skipping the minor version at 12; later
        // compatible brands follow every 4 bytes.
        for (std::size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) {
            const std::string brand(reinterpret_cast<const char*>(head + at), 4);
            // An AVIF brand anywhere wins over HEIF brands found before it.
            if (brand == "avif" || brand == "avis")
                return Format::Avif;
            if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc"
                || brand == "hevx" || brand == "mif1" || brand == "msf1")
                heif = true;
        }
        if (heif)
            return Format::Heif;
    }
    if (starts(0, "BM"))
        return Format::Bmp;
    return Format::Unknown;
}

// Up to kSniffBytes are read; the first table entry whose format matches opens the source.
std::unique_ptr<Decoder> openDecoder(const Source& source)
{
    unsigned char head[kSniffBytes];
    const std::size_t got = source.read(0, head, sizeof head);
    const Format format = sniffFormat(head, got);
    for (const DecoderEntry& entry : decoderTable())
        if (entry.format == format)
            return entry.open(source);
    // An empty source gets its own message only when no table entry took it.
    if (got == 0)
        throw PictureError("Cannot read the picture \"" + source.name() + "\": the file is empty");
    throw PictureError("Cannot read the picture \"" + source.name() + "\": not a picture of a known format");
}

} // namespace pictura::picture
