// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common.h"
#include "Decoder.h"

namespace pictura::picture {

struct Source::State {
    std::string name;
    std::filesystem::path path;
    std::size_t size = 0;
    std::shared_ptr<const std::vector<unsigned char>> bytes;  // all, or the head
    ByteReader reader;
    int fd = -1;

    ~State()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

Source Source::file(std::filesystem::path path)
{
    auto state = std::make_shared<State>();
    state->name = path.string();
    state->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (state->fd < 0 || ::fstat(state->fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw PictureError("Cannot read the picture \"" + state->name + "\": "
                           + (state->fd < 0 ? std::string(std::strerror(errno))
                                            : std::string("it is no regular file")));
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
    state->bytes = std::move(bytes);
    Source source;
    source.m_state = std::move(state);
    return source;
}

Source Source::pieces(std::shared_ptr<const std::vector<unsigned char>> head, std::size_t size,
                      ByteReader read, std::string name)
{
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    state->size = size;
    state->bytes = std::move(head);
    state->reader = std::move(read);
    Source source;
    source.m_state = std::move(state);
    return source;
}

const std::string& Source::name() const { return m_state->name; }
const std::filesystem::path& Source::path() const { return m_state->path; }
std::size_t Source::size() const { return m_state->size; }

const unsigned char* Source::data() const
{
    const auto& bytes = m_state->bytes;
    if (bytes && !m_state->reader && bytes->size() == m_state->size)
        return bytes->data();
    return nullptr;
}

std::size_t Source::read(std::size_t offset, unsigned char* buffer, std::size_t count) const
{
    const State& s = *m_state;
    if (offset >= s.size || !buffer)
        return 0;
    count = std::min(count, s.size - offset);
    if (s.fd >= 0) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(s.fd, buffer + done, count - done,
                                        static_cast<off_t>(offset + done));
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }
    if (s.bytes && offset + count <= s.bytes->size()) {
        std::memcpy(buffer, s.bytes->data() + offset, count);
        return count;
    }
    if (s.reader) {
        try {
            return s.reader(offset, buffer, count);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

} // namespace pictura::picture
