// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the units of the catalogue share and nobody else needs.
#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Albumdb.h"
#include "StringTable.h"

namespace pictura::catalogue_internal {

inline constexpr const char* kDatabaseName = "album.adb";
inline constexpr const char* kBackupName = "album.bak";
inline constexpr const char* kLockName = "album.adb.lock";
inline constexpr const char* kLegacyName = "olddata.db";
inline constexpr const char* kDamagedLegacyName = "olddata.db.damaged";
inline constexpr const char* kAlbumNotFound = "OpenAlbum: can not found the album";

// Node table entries read per step: a large table is never held twice, and
// the one buffer (44 KB) stays in the processor's cache while it is decoded.
inline constexpr std::size_t kTableChunkEntries = 512;

inline long long tableEnd(std::int32_t blockCount)
{
    return static_cast<long long>(kHeaderSize) + static_cast<long long>(blockCount) * static_cast<long long>(kNodeBlockSize);
}

[[noreturn]] inline void damaged(const std::string& what)
{
    throw CatalogueError("album file error: " + what);
}

// An offset that must be stored in a 32-bit field.
inline std::int32_t fileOffset(long long position)
{
    if (position > INT32_MAX)
        RaiseSystemError(str::WriteDbError, EFBIG);
    return static_cast<std::int32_t>(position);
}

} // namespace pictura::catalogue_internal

namespace pictura {

// One writing operation: all of it reaches the disk, or none of it. On any
// failure the in-memory copies return to what they were, so the instance
// stays in step with the file. Operations that call one another share the
// outermost one.
class AlbumDB::Change {
public:
    explicit Change(AlbumDB& db)
        : m_db(db)
        , m_outer(!db.m_file.active())
    {
        if (!m_outer)
            return;
        db.ensureCounts();
        m_header = db.m_header;
        m_album = db.m_album;
        m_nodes = db.m_nodes;
        m_counts = db.m_counts;
        m_current = db.m_current;
        db.m_file.begin();
    }
    ~Change()
    {
        if (!m_outer || m_done)
            return;
        m_db.m_file.abandon();
        m_db.m_header = std::move(m_header);
        m_db.m_album = std::move(m_album);
        m_db.m_nodes = std::move(m_nodes);
        m_db.m_counts = std::move(m_counts);
        m_db.m_current = m_current;
        // The file closed itself when even putting the old bytes back failed:
        // its journal restores them at the next opening.
        if (!m_db.m_file.isOpen())
            m_db.Close();
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    void commit()
    {
        if (!m_outer)
            return;
        m_db.m_file.commit();
        m_done = true;
    }

private:
    AlbumDB& m_db;
    bool m_outer;
    bool m_done = false;
    AlbumHeader m_header;
    AlbumRecord m_album;
    std::vector<NodeEntry> m_nodes;
    std::vector<std::int32_t> m_counts;
    int m_current = -1;
};

} // namespace pictura
