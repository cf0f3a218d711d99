// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "Files.h"
#include "TempDir.h"

namespace pictura::test {

// A fixed "now" so that files can be compared byte for byte.
inline constexpr std::time_t kNow = 1700000000;

inline std::int32_t le32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = v << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(b)));
    return static_cast<std::int32_t>(v);
}

inline void putLe32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes.at(offset + static_cast<std::size_t>(b)) = static_cast<char>(value >> (8 * b));
}

inline void putText(std::string& bytes, std::size_t offset, const std::string& text)
{
    std::memcpy(&bytes.at(offset), text.data(), text.size());
}

inline std::string textAt(const std::string& bytes, std::size_t offset, std::size_t size)
{
    std::string field = bytes.substr(offset, size);
    return field.substr(0, field.find('\0'));
}

inline bool allZero(const std::string& bytes, std::size_t offset, std::size_t size)
{
    for (std::size_t i = offset; i < offset + size; ++i)
        if (bytes.at(i) != '\0')
            return false;
    return true;
}

// The message of the CatalogueError the action raises, or "(no error)".
inline std::string expectMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CatalogueError& e) {
        return e.what();
    }
    return "(no error)";
}

// Makes chosen file operations fail: the n-th call (counting from 1) of an
// operation, or every call from then on; can also report little free space.
class FaultSeam : public platform::files::FileSeam {
public:
    using Op = platform::files::Op;

    FaultSeam() { platform::files::setFileSeam(this); }
    ~FaultSeam() override { platform::files::setFileSeam(nullptr); }
    FaultSeam(const FaultSeam&) = delete;
    FaultSeam& operator=(const FaultSeam&) = delete;

    void failOn(Op op, int error, int nth = 1)
    {
        m_op = op;
        m_error = error;
        m_nth = nth;
        m_seen = 0;
    }
    void setFreeSpace(std::uint64_t bytes) { m_free = bytes; }

    int fail(Op op, const std::string&) override
    {
        if (!m_op || op != *m_op)
            return 0;
        return ++m_seen == m_nth ? m_error : 0;
    }
    std::optional<std::uint64_t> freeSpace(const std::string&) override { return m_free; }

private:
    std::optional<Op> m_op;
    int m_error = 0;
    int m_nth = 1;
    int m_seen = 0;
    std::optional<std::uint64_t> m_free;
};

// A catalogue in its own temporary folder with a fixed clock.
class CatalogueTest : public ::testing::Test {
protected:
    std::filesystem::path adb() const { return m_dir / "album.adb"; }
    std::filesystem::path bak() const { return m_dir / "album.bak"; }
    std::string bytes() const { return readFile(adb()); }
    // The refusal of an opening while this process holds the catalogue.
    std::string inUseByThisProcess() const
    {
        std::string program = readFile("/proc/self/comm");
        program.pop_back();   // the line end
        return "The catalogue " + adb().string() + " is in use by " + program + " (pid " + std::to_string(::getpid()) + ")";
    }

    std::unique_ptr<AlbumDB> open()
    {
        auto db = std::make_unique<AlbumDB>(m_dir.path());
        db->setClock([] { return kNow; });
        db->OpenDatabase();
        return db;
    }

    // The files of the data folder (to see that no temporary is left), but
    // for the lock, which stays once a catalogue was opened, and the journal
    // file an open catalogue keeps between operations (a journal that may
    // still be in force, one that begins with its mark, is listed).
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name == "album.adb.lock"
                || (name == "album.adb-journal" && readFile(entry.path()).substr(0, 7) != "PICJRNL"))
                continue;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
};

} // namespace pictura::test
