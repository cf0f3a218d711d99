// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, creating and rewriting the catalogue file: everything that
// replaces album.adb as a whole or tidies up after a crash.
#include "Albumdb.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Albuminternal.h"

namespace pictura {

namespace files = platform::files;
using namespace catalogue_internal;

namespace {

// A file a growth or a creation left when it was cut short (or the copy
// that was to become the backup): a regular file named by mkstemp behind one
// of our prefixes that holds a catalogue, a start of one, or nothing yet (a
// growth writes the header last). Anything else is not ours and stays.
bool isLeftoverTemporary(const std::filesystem::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    bool named = false;
    for (const char* prefix : {kNewCataloguePrefix, kBackupCopyPrefix}) {
        const std::size_t length = std::strlen(prefix);
        named = named
            || (name.size() == length + 6 && name.compare(0, length, prefix) == 0
                && std::all_of(name.begin() + static_cast<long>(length), name.end(),
                               [](unsigned char c) { return std::isalnum(c) != 0; }));
    }
    std::error_code error;
    if (!named || !entry.is_regular_file(error) || entry.is_symlink(error))
        return false;
    const files::FileHandle file(files::openFile(entry.path().string(), Access::ReadOnly, false));
    if (!file.isOpen())
        return false;
    std::uint8_t start[4] = {};
    const long long got = files::readFileAt(file.get(), start, sizeof start, 0);
    return got >= 0 && (getU32(start) == kAlbumMagic || getU32(start) == 0);
}

} // namespace

AlbumDB::AlbumDB(std::filesystem::path dataFolder)
    : m_folder(std::move(dataFolder))
    , m_clock([] { return std::time(nullptr); })
{
}

AlbumDB::~AlbumDB()
{
    Close();
}

std::filesystem::path AlbumDB::DatabasePath() const
{
    return m_folder / kDatabaseName;
}

std::filesystem::path AlbumDB::BackupPath() const
{
    return m_folder / kBackupName;
}

std::filesystem::path AlbumDB::LegacyPath() const
{
    return m_folder / kLegacyName;
}

std::filesystem::path AlbumDB::LockPath() const
{
    return m_folder / kLockName;
}

std::int32_t AlbumDB::now() const
{
    return static_cast<std::int32_t>(m_clock());
}

void AlbumDB::Close()
{
    m_file.close();
    files::clearLockFile(m_lock.get());
    m_lock = files::FileHandle();
    m_current = -1;
    // A closed catalogue shows an empty tree.
    m_nodes.clear();
    m_counts.clear();
    m_countsLoaded = false;
    m_album = {};
}

void AlbumDB::requireOpen() const
{
    // A catalogue being created is not open yet, but its operations work.
    if (!m_file.isOpen() && !m_file.active())
        throw CatalogueError("The album database is not open");
}

std::size_t AlbumDB::requireCurrentAlbum() const
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    return static_cast<std::size_t>(m_current);
}

void AlbumDB::OpenDatabase()
{
    Close();
    m_openWarning.clear();
    // The lock comes first: no other process may roll back, replace or
    // write the catalogue while this one looks at it.
    takeLock();
    try {
        const std::string path = DatabasePath().string();
        tidyFolder();
        if (!files::fileExists(path)) {
            CreateDatabase();
            return;
        }
        const int handle = files::openFile(path, Access::ReadWrite, true);
        if (handle < 0 && errno == EWOULDBLOCK)
            RaiseSystemError(str::OpenDbError, errno);
        if (handle < 0)
            RaiseFileError(str::OpenDbError, path, errno);
        readDatabase(handle);
    } catch (...) {
        Close();
        throw;
    }
}

void AlbumDB::LockDatabase()
{
    Close();
    m_openWarning.clear();
    takeLock();
    try {
        tidyFolder();
        if (!files::fileExists(DatabasePath().string()))
            CreateDatabase();
    } catch (...) {
        Close();
        throw;
    }
}

void AlbumDB::takeLock()
{
    // flock cannot wait with a time limit, so a held lock is tried again
    // every few milliseconds until the wait is over.
    constexpr auto kRetryEvery = std::chrono::milliseconds(50);
    const auto deadline = std::chrono::steady_clock::now() + m_lockWait;
    for (bool first = true;; first = false) {
        m_lock = files::FileHandle(files::openLockFile(LockPath().string()));
        if (m_lock.isOpen())
            return;
        if (errno != EWOULDBLOCK)
            RaiseFileError(str::OpenDbError, LockPath().string(), errno);
        const auto refusal = [this] {
            return CatalogueInUse(DatabasePath().string(), files::lockHolder(LockPath().string()));
        };
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            throw refusal();
        if (first && m_lockWaiting)
            m_lockWaiting(refusal());
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kRetryEvery));
    }
}

void AlbumDB::tidyFolder()
{
    const std::string path = DatabasePath().string();
    // An operation cut short: put the catalogue back as it was before it.
    JournalledFile::Recover(path);
    // Temporary files of a growth or a creation that never finished.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error))
        if (isLeftoverTemporary(entry))
            files::removeFile(entry.path().string());
    // A growth stopped between making the backup (a second name of the old
    // catalogue) and renaming the new file over the catalogue: that name is
    // no backup, since every change would change it too.
    const std::string backup = BackupPath().string();
    if (files::sameFile(path, backup) && !files::removeFile(backup))
        RaiseFileError(str::ModifyDbError, backup, errno);
}

void AlbumDB::readDatabase(int handle)
{
    files::FileHandle owned(handle);
    try {
        std::array<std::uint8_t, kHeaderSize> bytes{};
        const std::string path = DatabasePath().string();
        ReadChecked(handle, bytes.data(), bytes.size(), path);
        AlbumHeader header = AlbumHeader::decode(bytes.data());
        if (header.magic != kAlbumMagic)
            throw CatalogueError("album file error");
        if (header.version > kAlbumVersion)
            throw CatalogueError("file version error");
        if (header.blockCount < 1)
            damaged("the node table has no block");
        // The table must be in the file before anything is sized by its count.
        const long long end = tableEnd(header.blockCount);
        if (end > FileSizeChecked(handle, path))
            RaiseEndOfFile(path);
        if (files::firstHole(handle, 0) < end)
            damaged("the node table of " + std::to_string(header.blockCount)
                    + " blocks is not in the file (it has holes)");
        m_nodes = ReadNodeTable(handle, header.blockCount, path);
        header.lastOpened = now();
        m_header = header;
    } catch (...) {
        m_nodes.clear();
        throw;
    }
    m_file.attach(owned.release(), DatabasePath().string());
    m_current = -1;
    m_album = {};
    m_counts.clear();
    m_countsLoaded = false;
}

void AlbumDB::ensureCounts()
{
    if (!m_countsLoaded && m_file.isOpen())
        loadCounts();
}

void AlbumDB::loadCounts()
{
    // The picture count of every live album, so that a change can tell
    // whether the block it writes meets another album's block.
    const long long size = m_file.size();
    m_counts.assign(m_nodes.size(), 0);
    std::vector<std::pair<long long, std::size_t>> wanted; // count's offset, node
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const NodeEntry& e = m_nodes[i];
        if (e.isFree() || !e.isAlbum() || e.recordOffset < 0 || e.recordOffset + static_cast<long long>(kAlbumRecordSize) > size)
            continue;
        wanted.emplace_back(e.recordOffset + album_field::PictureCount, i);
    }
    // In file order, with one read for every run of counts that lies within
    // a window of the file (albums made one after another lie close
    // together), never reading further than the last count of the run.
    std::sort(wanted.begin(), wanted.end());
    constexpr long long kWindow = 256 * 1024;
    constexpr long long kCountBytes = 4;
    std::vector<std::uint8_t> window;
    for (std::size_t first = 0; first < wanted.size();) {
        const long long start = wanted[first].first;
        std::size_t last = first;
        while (last + 1 < wanted.size() && wanted[last + 1].first + kCountBytes - start <= kWindow)
            ++last;
        window.resize(static_cast<std::size_t>(wanted[last].first + kCountBytes - start));
        m_file.read(start, window.data(), window.size());
        for (std::size_t k = first; k <= last; ++k)
            m_counts[wanted[k].second] = std::max(0, getI32(window.data() + (wanted[k].first - start)));
        first = last + 1;
    }
    m_countsLoaded = true;
}

void AlbumDB::CreateDatabase()
{
    const std::string folder = m_folder.string();
    // The new catalogue is built under a temporary name and appears as
    // album.adb only when complete, so a failure leaves nothing behind.
    std::string temporary;
    const int handle = files::createUniqueFile(folder, kNewCataloguePrefix, temporary);
    if (handle < 0)
        RaiseFileError(str::CreateDbError, DatabasePath().string(), errno);
    m_file.attach(-1, DatabasePath().string());
    Change change(*this);
    m_file.replaceWith(handle, temporary, JournalledFile::Replace::Create);
    if (!files::setMode(handle, files::defaultFileMode()))
        RaiseFileError(str::CreateDbError, DatabasePath().string(), errno);
    const std::int32_t created = now();
    startEmpty(created);

    bool damagedLegacy = false;
    if (files::fileExists(LegacyPath().string())) {
        bool imported = false;
        try {
            imported = ImportLegacyCatalogue();
        } catch (const CatalogueError& e) {
            // A legacy file that cannot be read must not block every start:
            // say so, start as without one, and keep it under another name.
            damagedLegacy = true;
            m_openWarning = std::string("The legacy catalogue ") + kLegacyName + " is damaged and was not imported ("
                + e.what() + "). It is kept as " + kDamagedLegacyName
                + "; the catalogue starts with the sample album.";
            m_file.discardChanges();
            startEmpty(created);
        }
        if (!imported)
            WriteDemoAlbum();
    } else {
        WriteDemoAlbum();
    }
    change.commit();
    loadCounts();
    if (damagedLegacy)
        files::renameFile(LegacyPath().string(), (m_folder / kDamagedLegacyName).string());
}

void AlbumDB::startEmpty(std::int32_t created)
{
    m_header = AlbumHeader{};
    m_header.createdTime = created;
    m_header.createdTimeHalved = created >> 1;
    m_header.lastOpened = created;
    m_nodes.assign(kNodesPerBlock, NodeEntry{});
    m_counts.assign(kNodesPerBlock, 0);
    m_countsLoaded = true;
    m_current = -1;
    m_album = {};
    WriteHeader();
    WriteNodeTable();
}

std::vector<NodeEntry> AlbumDB::ReadNodeTable(int handle, std::int32_t blockCount, const std::string& path)
{
    std::vector<NodeEntry> nodes(static_cast<std::size_t>(blockCount) * kNodesPerBlock);
    // Every byte of the buffer is read into before it is decoded: no need
    // to clear it first.
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(std::min(nodes.size(), kTableChunkEntries) * kNodeEntrySize);
    for (std::size_t first = 0; first < nodes.size(); first += kTableChunkEntries) {
        const std::size_t count = std::min(kTableChunkEntries, nodes.size() - first);
        const long long got = files::readFileAt(handle, chunk.get(), count * kNodeEntrySize,
                                                static_cast<long long>(kHeaderSize + first * kNodeEntrySize));
        if (got < 0)
            RaiseFileError(str::ReadFileError, path, errno);
        if (static_cast<std::size_t>(got) < count * kNodeEntrySize)
            RaiseEndOfFile(path);
        for (std::size_t i = 0; i < count; ++i)
            nodes[first + i] = NodeEntry::decode(&chunk[i * kNodeEntrySize]);
    }
    return nodes;
}
void AlbumDB::WriteDemoAlbum()
{
    InsertAlbum(0, AlbumData{"Sample Album", "", "This is a sample album."});
    const std::size_t index = static_cast<std::size_t>(m_current);
    const std::int32_t offset = m_nodes[index].recordOffset;
    long long end = m_file.size();
    const std::pair<const char*, std::int32_t> samples[] = {
        {"./sample/flower.jpg", 12632256},   // silver
        {"./sample/sample.jpg", 0},          // black
    };
    for (const auto& [path, colour] : samples) {
        PictureRecord picture;
        picture.path = path;
        picture.pictureId = m_header.nextPictureId++;
        picture.backgroundColour = colour;
        const auto bytes = picture.encode();
        m_file.write(end, bytes.data(), bytes.size());
        end += static_cast<long long>(bytes.size());
        m_album.pictureCount += 1;
    }
    m_counts[index] = m_album.pictureCount;
    writeAlbumRecordAt(offset, m_album);
    WriteHeader();
}

// The growth of the node table by one block, in named steps: plan the copy,
// write it into a new file, then swap that in for album.adb, which stays as
// the backup. The operation that needed the room goes on in the new file.
class AlbumDB::Growth {
public:
    explicit Growth(AlbumDB& db) : m_db(db) {}

    // Every live album's block must lie in the file, and together they
    // cannot be larger than the file (blocks never overlap); the grown file
    // must still fit the 32-bit offsets.
    void plan()
    {
        if (m_db.m_header.blockCount >= INT32_MAX / static_cast<std::int32_t>(kNodeBlockSize))
            damaged("the node table cannot grow further");
        // The rewrite needs room for itself beside the old file.
        CheckFreeSpace(m_db.DatabasePath().string());

        const long long size = m_db.m_file.size();
        m_counts.assign(m_db.m_nodes.size(), 0);
        long long total = 0;
        for (std::size_t i = 0; i < m_db.m_nodes.size(); ++i) {
            const NodeEntry& e = m_db.m_nodes[i];
            if (e.isFree() || !e.isAlbum())
                continue;
            AlbumRecord record;
            m_db.readAlbumRecordAt(e.recordOffset, record);
            m_db.checkAlbumBlock(e, record.pictureCount);
            m_counts[i] = record.pictureCount;
            total += albumBlockBytes(record.pictureCount);
            if (total > size)
                damaged("album blocks overlap");
        }
        m_header = m_db.m_header;
        m_header.blockCount += 1;
        m_nodes.assign(static_cast<std::size_t>(m_header.blockCount) * kNodesPerBlock, NodeEntry{});
        m_newCounts.assign(m_nodes.size(), 0);
        fileOffset(tableEnd(m_header.blockCount) + total);
    }

    // The new file under a temporary name: the live entries packed at the
    // start of the larger table, each album's block copied after it in table
    // order, the last one becoming the tail album. A failure removes it.
    void write()
    {
        const int handle = files::createUniqueFile(m_db.m_folder.string(), kNewCataloguePrefix, m_temporary);
        if (handle < 0)
            RaiseFileError(str::CreateDbError, m_db.DatabasePath().string(), errno);
        m_file = files::FileHandle(handle);
        try {
            const long long mode = files::fileMode(m_db.DatabasePath().string());
            if (mode >= 0)
                files::setMode(handle, static_cast<unsigned>(mode));
            copyBlocks();
            writeTable();
        } catch (...) {
            m_file = files::FileHandle();
            files::removeFile(m_temporary);
            throw;
        }
    }

    // Replaces album.adb with the new file (the old one becomes the backup)
    // and makes the instance follow it.
    void swap()
    {
        m_db.m_file.replaceWith(m_file.release(), m_temporary, JournalledFile::Replace::Grow,
                                m_db.BackupPath().string());
        const std::int32_t current = m_db.CurrentAlbumId();
        m_db.m_header = m_header;
        m_db.m_nodes = std::move(m_nodes);
        m_db.m_counts = std::move(m_newCounts);
        m_db.m_current = current == 0 ? -1 : m_db.findEntryIndex(current);
    }

private:
    void copyBlocks()
    {
        long long end = tableEnd(m_header.blockCount);
        std::int32_t lastAlbum = 0;
        for (std::size_t i = 0; i < m_db.m_nodes.size(); ++i) {
            if (m_db.m_nodes[i].isFree())
                continue;
            NodeEntry entry = m_db.m_nodes[i];
            if (entry.isAlbum()) {
                const long long length = albumBlockBytes(m_counts[i]);
                CopyRange(m_db.m_file.handle(), entry.recordOffset, m_file.get(), end, length,
                          m_db.DatabasePath().string(), m_db.DatabasePath().string());
                entry.recordOffset = static_cast<std::int32_t>(end);
                end += length;
                lastAlbum = entry.id;
                m_newCounts[m_used] = m_counts[i];
            }
            m_nodes[m_used++] = entry;
        }
        m_header.tailAlbumId = lastAlbum;
    }

    void writeTable()
    {
        std::vector<std::uint8_t> start(static_cast<std::size_t>(tableEnd(m_header.blockCount)), 0);
        const auto headerBytes = m_header.encode();
        std::memcpy(start.data(), headerBytes.data(), headerBytes.size());
        for (std::size_t i = 0; i < m_used; ++i) {
            const auto bytes = m_nodes[i].encode();
            std::memcpy(&start[kHeaderSize + i * kNodeEntrySize], bytes.data(), bytes.size());
        }
        if (!m_file.writeAll(0, start.data(), start.size()))
            RaiseFileError(str::WriteDbError, m_db.DatabasePath().string(), errno);
    }

    AlbumDB& m_db;
    std::vector<std::int32_t> m_counts;      // picture counts by old entry
    AlbumHeader m_header;                    // of the new file
    std::vector<NodeEntry> m_nodes;          // of the new file
    std::vector<std::int32_t> m_newCounts;   // by new entry
    std::size_t m_used = 0;                  // entries of the new table in use
    files::FileHandle m_file;
    std::string m_temporary;
};

void AlbumDB::GrowNodeTable()
{
    requireOpen();
    Growth growth(*this);
    growth.plan();
    growth.write();
    growth.swap();
}

} // namespace pictura
