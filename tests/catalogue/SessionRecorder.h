// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The record of a session's file-changing calls, for the session tests
// (SessionTest.cpp): a seam records what each write changed, which file a
// flush was for and how the folder's names changed, so that the states a
// crash can leave are rebuilt from the record.
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"

namespace pictura::test::session {

using Op = platform::files::Op;

// The data folder as the disk holds it: names bound to files (two names
// may share a file), and each file's bytes. The lock file is left out.
struct Model {
    std::map<std::string, int> names;
    std::map<int, std::string> contents;
};

// What one file-changing call did.
struct Event {
    enum class Kind { None, Write, Truncate, Sync, Names, FolderSync } kind = Kind::None;
    int file = -1;                              // Write, Truncate, Sync
    long long offset = 0;                       // Write
    std::string bytes;                          // Write
    long long size = 0;                         // Truncate
    std::map<std::string, int> names;           // Names: new binding, or -1 when removed
};

inline void apply(Model& model, const Event& e)
{
    switch (e.kind) {
    case Event::Kind::Write: {
        std::string& content = model.contents[e.file];
        const auto end = static_cast<std::size_t>(e.offset) + e.bytes.size();
        if (content.size() < end)
            content.resize(end, '\0');
        content.replace(static_cast<std::size_t>(e.offset), e.bytes.size(), e.bytes);
        break;
    }
    case Event::Kind::Truncate:
        model.contents[e.file].resize(static_cast<std::size_t>(e.size), '\0');
        break;
    case Event::Kind::Names:
        for (const auto& [name, file] : e.names) {
            if (file < 0)
                model.names.erase(name);
            else
                model.names[name] = file;
        }
        break;
    default:
        break;
    }
}

inline std::string readWhole(int handle)
{
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(handle, buffer, sizeof buffer, at);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// Records the calls that change files, or stops (fails) every one from the
// `stopAt`-th on, as a kill stops a process.
class Recorder : public platform::files::FileSeam {
public:
    Recorder(std::filesystem::path folder, int stopAt)
        : m_folder(std::move(folder))
        , m_stopAt(stopAt)
    {
        for (const auto& [name, ino] : listing()) {
            const int file = m_next++;
            m_real.names[name] = file;
            m_real.contents[file] = readFile(m_folder / name);
            m_files[ino] = file;
        }
        initial = m_real;
        platform::files::setFileSeam(this);
    }
    ~Recorder() override { platform::files::setFileSeam(nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int fail(Op op, const std::string&) override { return change(op, -1); }
    int failHandle(Op op, int handle) override { return change(op, handle); }
    bool flushesReachTheDisk() override { return false; }

    // Completes the record of the last call (it has returned by now).
    void settle()
    {
        if (!m_pending)
            return;
        const Op op = *m_pending;
        m_pending.reset();
        Event& e = events.back();
        switch (op) {
        case Op::Write:
        case Op::Truncate: {
            const int file = fileOf(m_handle);
            if (file < 0)
                return;
            const std::string now = readWhole(m_handle);
            std::string& before = m_real.contents[file];
            if (op == Op::Truncate) {
                e.kind = Event::Kind::Truncate;
                e.file = file;
                e.size = static_cast<long long>(now.size());
            } else {
                std::size_t first = 0;
                while (first < now.size() && first < before.size() && now[first] == before[first])
                    ++first;
                std::size_t end = now.size();
                if (now.size() <= before.size())
                    while (end > first && now[end - 1] == before[end - 1])
                        --end;
                if (first < end) {
                    e.kind = Event::Kind::Write;
                    e.file = file;
                    e.offset = static_cast<long long>(first);
                    e.bytes = now.substr(first, end - first);
                }
            }
            before = now;
            return;
        }
        case Op::Sync:
            e.kind = Event::Kind::Sync;
            e.file = fileOf(m_handle);
            return;
        case Op::SyncFolder:
            e.kind = Event::Kind::FolderSync;
            return;
        default:
            break;
        }
        // A name was made, moved, linked or removed.
        std::map<std::string, int> now;
        for (const auto& [name, ino] : listing()) {
            const auto known = m_files.find(ino);
            const auto old = m_real.names.find(name);
            int file;
            if (op == Op::Create && old == m_real.names.end()) {
                file = m_next++;   // a new file, whatever number the system gave it
                m_files[ino] = file;
                m_real.contents[file] = readFile(m_folder / name);
            } else {
                file = known != m_files.end() ? known->second : -1;
            }
            now[name] = file;
            if (old == m_real.names.end() || old->second != file)
                e.names[name] = file;
        }
        for (const auto& [name, file] : m_real.names)
            if (!now.count(name))
                e.names[name] = -1;
        if (!e.names.empty())
            e.kind = Event::Kind::Names;
        m_real.names = std::move(now);
    }

    Model initial;
    std::vector<Event> events;

private:
    int change(Op op, int handle)
    {
        switch (op) {
        case Op::Create:
        case Op::Write:
        case Op::Sync:
        case Op::SyncFolder:
        case Op::Rename:
        case Op::Link:
        case Op::Remove:
        case Op::Truncate:
            break;
        default:
            return 0;
        }
        settle();
        events.emplace_back();
        if (m_stopAt >= 0 && static_cast<int>(events.size()) > m_stopAt)
            return EIO;
        m_pending = op;
        m_handle = handle;
        return 0;
    }

    int fileOf(int handle) const
    {
        struct stat st {};
        if (handle < 0 || ::fstat(handle, &st) != 0)
            return -1;
        const auto found = m_files.find(st.st_ino);
        return found == m_files.end() ? -1 : found->second;
    }

    std::map<std::string, ino_t> listing() const
    {
        std::map<std::string, ino_t> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            if (name != "album.adb.lock" && ::lstat(entry.path().c_str(), &st) == 0)
                names[name] = st.st_ino;
        }
        return names;
    }

    std::filesystem::path m_folder;
    int m_stopAt;
    Model m_real;
    std::map<ino_t, int> m_files;
    int m_next = 0;
    std::optional<Op> m_pending;
    int m_handle = -1;
};

struct Command {
    std::string name;
    std::function<void(AlbumDB&)> run;
};

// One run of a session: the record, where each command's calls begin, and
// the catalogue before the first command and after each one (the last
// "command" is the closing).
struct Session {
    Model initial;
    std::vector<Event> events;
    std::vector<std::size_t> starts;
    std::vector<std::string> images;
    int failed = -1;   // the command that reported an error
};

} // namespace pictura::test::session
