#include "Albumdb.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

constexpr const char* kDatabaseName = "album.adb";
constexpr const char* kBackupName = "album.bak";
constexpr const char* kLockName = "album.adb.lock";
constexpr const char* kLegacyName = "olddata.db";
constexpr const char* kDamagedLegacyName = "olddata.db.damaged";
constexpr const char* kAlbumNotFound = "OpenAlbum: can not found the album";

// Node table bytes read per step, so that a large table is never held twice.
constexpr std::size_t kTableChunkEntries = 4096;

long long tableEnd(std::int32_t blockCount)
{
    return static_cast<long long>(kHeaderSize) + static_cast<long long>(blockCount) * static_cast<long long>(kNodeBlockSize);
}

[[noreturn]] void damaged(const std::string& what)
{
    throw CatalogueError("album file error: " + what);
}

// An offset that must be stored in a 32-bit field.
std::int32_t fileOffset(long long position)
{
    if (position > INT32_MAX)
        RaiseSystemError(str::WriteDbError, EFBIG);
    return static_cast<std::int32_t>(position);
}

// A name the growth or the creation gave its temporary file (mkstemp's six
// characters behind the prefix), or the copy of a backup.
bool isLeftoverTemporary(const std::string& name)
{
    for (const char* prefix : {"album.adb.", "album.bak."}) {
        const std::size_t length = std::strlen(prefix);
        if (name.size() == length + 6 && name.compare(0, length, prefix) == 0 && name != kLockName)
            return true;
    }
    return false;
}

} // namespace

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
    files::closeFile(m_lock);
    m_lock = -1;
    m_current = -1;
    // A closed catalogue shows an empty tree.
    m_nodes.clear();
    m_counts.clear();
    m_album = {};
}

void AlbumDB::requireOpen() const
{
    // A catalogue being created is not open yet, but its operations work.
    if (!m_file.isOpen() && !m_file.active())
        throw CatalogueError("The album database is not open");
}

void AlbumDB::OpenDatabase()
{
    Close();
    m_openWarning.clear();
    // The lock comes first: no other process may roll back, replace or
    // write the catalogue while this one looks at it.
    m_lock = files::openLockFile(LockPath().string());
    if (m_lock < 0)
        RaiseSystemError(str::OpenDbError, errno);
    try {
        const std::string path = DatabasePath().string();
        tidyFolder();
        if (!files::fileExists(path)) {
            CreateDatabase();
            return;
        }
        readDatabase(OpenChecked(path, Access::ReadWrite));
    } catch (...) {
        Close();
        throw;
    }
}

void AlbumDB::tidyFolder()
{
    const std::string path = DatabasePath().string();
    // An operation cut short: put the catalogue back as it was before it.
    JournalledFile::Recover(path);
    // Temporary files of a growth or a creation that never finished.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (isLeftoverTemporary(name) && entry.is_regular_file(error))
            files::removeFile(entry.path().string());
    }
    // A growth stopped between making the backup (a second name of the old
    // catalogue) and renaming the new file over the catalogue: that name is
    // no backup, since every change would change it too.
    const std::string backup = BackupPath().string();
    if (files::sameFile(path, backup) && !files::removeFile(backup))
        RaiseSystemError(str::ModifyDbError, errno);
}

void AlbumDB::readDatabase(int handle)
{
    try {
        std::array<std::uint8_t, kHeaderSize> bytes{};
        ReadChecked(handle, bytes.data(), bytes.size());
        AlbumHeader header = AlbumHeader::decode(bytes.data());
        if (header.magic != kAlbumMagic)
            throw CatalogueError("album file error");
        if (header.version > kAlbumVersion)
            throw CatalogueError("file version error");
        if (header.blockCount < 1)
            damaged("the node table has no block");
        // The table must be in the file before anything is sized by its count.
        const long long end = tableEnd(header.blockCount);
        if (end > FileSizeChecked(handle))
            RaiseEndOfFile();
        if (files::firstHole(handle, 0) < end)
            damaged("the node table of " + std::to_string(header.blockCount)
                    + " blocks is not in the file (it has holes)");
        m_nodes = ReadNodeTable(handle, header.blockCount);
        header.lastOpened = now();
        m_header = header;
    } catch (...) {
        files::closeFile(handle);
        m_nodes.clear();
        throw;
    }
    m_file.attach(handle, DatabasePath().string());
    m_current = -1;
    m_album = {};
    loadCounts();
}

void AlbumDB::loadCounts()
{
    // The picture count of every live album, so that a change can tell
    // whether the block it writes meets another album's block.
    const long long size = m_file.size();
    m_counts.assign(m_nodes.size(), 0);
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const NodeEntry& e = m_nodes[i];
        if (e.isFree() || !e.isAlbum() || e.recordOffset < 0 || e.recordOffset + static_cast<long long>(kAlbumRecordSize) > size)
            continue;
        std::array<std::uint8_t, 4> count{};
        m_file.read(e.recordOffset + 832, count.data(), count.size());
        m_counts[i] = std::max(0, getI32(count.data()));
    }
}

void AlbumDB::CreateDatabase()
{
    const std::string folder = m_folder.string();
    // The new catalogue is built under a temporary name and appears as
    // album.adb only when complete, so a failure leaves nothing behind.
    std::string temporary;
    const int handle = files::createUniqueFile(folder, "album.adb.", temporary);
    if (handle < 0)
        RaiseSystemError(str::CreateDbError, errno);
    m_file.attach(-1, DatabasePath().string());
    Change change(*this);
    m_file.replaceWith(handle, temporary, JournalledFile::Replace::Create);
    if (!files::setMode(handle, files::defaultFileMode()))
        RaiseSystemError(str::CreateDbError, errno);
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
    m_current = -1;
    m_album = {};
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
    m_current = -1;
    m_album = {};
    WriteHeader();
    WriteNodeTable();
}

std::vector<NodeEntry> AlbumDB::ReadNodeTable(int handle, std::int32_t blockCount)
{
    std::vector<NodeEntry> nodes(static_cast<std::size_t>(blockCount) * kNodesPerBlock);
    std::vector<std::uint8_t> chunk(std::min(nodes.size(), kTableChunkEntries) * kNodeEntrySize);
    for (std::size_t first = 0; first < nodes.size(); first += kTableChunkEntries) {
        const std::size_t count = std::min(kTableChunkEntries, nodes.size() - first);
        const long long got = files::readFileAt(handle, chunk.data(), count * kNodeEntrySize,
                                                static_cast<long long>(kHeaderSize + first * kNodeEntrySize));
        if (got < 0)
            RaiseSystemError(str::ReadFileError, errno);
        if (static_cast<std::size_t>(got) < count * kNodeEntrySize)
            RaiseEndOfFile();
        for (std::size_t i = 0; i < count; ++i)
            nodes[first + i] = NodeEntry::decode(&chunk[i * kNodeEntrySize]);
    }
    return nodes;
}

void AlbumDB::WriteHeader()
{
    const auto bytes = m_header.encode();
    m_file.write(0, bytes.data(), bytes.size());
}

void AlbumDB::WriteNode(std::size_t index)
{
    const auto bytes = m_nodes[index].encode();
    m_file.write(static_cast<long long>(kHeaderSize + index * kNodeEntrySize), bytes.data(), bytes.size());
}

void AlbumDB::WriteNodeTable()
{
    std::vector<std::uint8_t> table(m_nodes.size() * kNodeEntrySize);
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].isFree() && m_nodes[i].name.empty() && m_nodes[i].parentId == 0 && m_nodes[i].kind == 0
            && m_nodes[i].recordOffset == 0)
            continue;   // already zero
        const auto bytes = m_nodes[i].encode();
        std::memcpy(&table[i * kNodeEntrySize], bytes.data(), bytes.size());
    }
    m_file.write(static_cast<long long>(kHeaderSize), table.data(), table.size());
}

void AlbumDB::MarkTailAlbum()
{
    m_header.tailAlbumId = CurrentAlbumId();
    WriteHeader();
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

int AlbumDB::findEntryIndex(std::int32_t nodeId) const
{
    if (nodeId == 0)
        return -1;
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].id == nodeId)
            return static_cast<int>(i);
    return -1;
}

const NodeEntry* AlbumDB::FindNode(std::int32_t nodeId) const
{
    const int index = findEntryIndex(nodeId);
    return index < 0 ? nullptr : &m_nodes[static_cast<std::size_t>(index)];
}

const NodeEntry* AlbumDB::CurrentNode() const
{
    return m_current < 0 ? nullptr : &m_nodes[static_cast<std::size_t>(m_current)];
}

std::int32_t AlbumDB::CurrentAlbumId() const
{
    return m_current < 0 ? 0 : m_nodes[static_cast<std::size_t>(m_current)].id;
}

bool AlbumDB::hasFreeEntry() const
{
    return std::any_of(m_nodes.begin(), m_nodes.end(), [](const NodeEntry& e) { return e.isFree(); });
}

std::int32_t AlbumDB::AllocateNode(std::int32_t parentId, const std::string& name, std::int32_t kind, std::int32_t recordOffset)
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (!m_nodes[i].isFree())
            continue;
        if (m_header.nextNodeId < 1 || m_header.nextNodeId == INT32_MAX)
            damaged("no node id left");
        NodeEntry entry;
        entry.id = m_header.nextNodeId++;
        entry.parentId = parentId;
        entry.kind = kind;
        entry.name = truncateUtf8(name, kNameSize - 1);
        entry.recordOffset = recordOffset;
        m_nodes[i] = entry;
        m_counts[i] = 0;
        WriteHeader();
        WriteNode(i);
        return entry.id;
    }
    return 0;
}

static void requireParentFolder(const AlbumDB& db, std::int32_t parentId)
{
    if (parentId == 0)
        return;
    const NodeEntry* parent = db.FindNode(parentId);
    if (!parent || !parent->isFolder())
        throw CatalogueError("No folder with id " + std::to_string(parentId));
}

void AlbumDB::makeRoomForNode()
{
    // A count beyond the table (or below zero) is a damaged header: adding to
    // it would overflow or grow the table for nothing.
    if (m_header.nodeCount < 0 || m_header.nodeCount > static_cast<long long>(m_nodes.size()))
        damaged("the node count " + std::to_string(m_header.nodeCount) + " does not fit the node table of "
                + std::to_string(m_nodes.size()) + " entries");
    if (m_header.nodeCount == static_cast<long long>(m_nodes.size()) || !hasFreeEntry())
        GrowNodeTable();
    m_header.nodeCount += 1;
    WriteHeader();
}

std::int32_t AlbumDB::InsertAlbum(std::int32_t parentId, const AlbumData& data)
{
    requireOpen();
    requireParentFolder(*this, parentId);
    Change change(*this);
    makeRoomForNode();
    AlbumRecord record;
    record.name = truncateUtf8(data.name, kNameSize - 1);
    record.music = truncateUtf8(data.music, kMusicSize - 1);
    record.comment = truncateUtf8(data.comment, kCommentSize - 1);
    record.created = now();
    const std::int32_t offset = fileOffset(m_file.size());
    checkBlockFree(m_nodes.size(), offset, offset + static_cast<long long>(kAlbumRecordSize));
    writeAlbumRecordAt(offset, record);
    const std::int32_t id = AllocateNode(parentId, data.name, kKindAlbum, offset);
    OpenAlbum(id);
    MarkTailAlbum();
    change.commit();
    return id;
}

std::int32_t AlbumDB::InsertAlbum(std::int32_t parentId, const char* albumData)
{
    return InsertAlbum(parentId, AlbumData::fromBuffer(albumData));
}

std::int32_t AlbumDB::InsertFolder(std::int32_t parentId, const std::string& name)
{
    requireOpen();
    requireParentFolder(*this, parentId);
    Change change(*this);
    const std::int32_t remembered = CurrentAlbumId();
    makeRoomForNode();
    const std::int32_t id = AllocateNode(parentId, name, kKindFolder, 0);
    if (remembered != 0)
        OpenAlbum(remembered);
    change.commit();
    return id;
}

void AlbumDB::readAlbumRecordAt(std::int32_t offset, AlbumRecord& record)
{
    if (offset < tableEnd(m_header.blockCount))
        damaged("an album record lies inside the node table");
    std::array<std::uint8_t, kAlbumRecordSize> bytes{};
    m_file.read(offset, bytes.data(), bytes.size());
    record = AlbumRecord::decode(bytes.data());
}

void AlbumDB::writeAlbumRecordAt(std::int32_t offset, const AlbumRecord& record)
{
    const auto bytes = record.encode();
    m_file.write(offset, bytes.data(), bytes.size());
}

void AlbumDB::checkAlbumBlock(const NodeEntry& entry, std::int32_t pictureCount) const
{
    if (entry.recordOffset < tableEnd(m_header.blockCount) || pictureCount < 0
        || entry.recordOffset + albumBlockBytes(pictureCount) > m_file.size())
        damaged("the pictures of album " + std::to_string(entry.id) + " do not fit in the file");
}

void AlbumDB::checkBlockFree(std::size_t index, long long begin, long long end) const
{
    // Writing here must not change the header, the node table or the block
    // of any other live album: a damaged file is refused, not spread.
    if (begin < tableEnd(m_header.blockCount))
        damaged("an album record lies inside the node table");
    for (std::size_t j = 0; j < m_nodes.size(); ++j) {
        const NodeEntry& other = m_nodes[j];
        if (j == index || other.isFree() || !other.isAlbum())
            continue;
        const long long otherEnd = other.recordOffset + albumBlockBytes(m_counts[j]);
        if (begin < otherEnd && other.recordOffset < end)
            damaged((index < m_nodes.size() ? "the block of album " + std::to_string(m_nodes[index].id)
                                            : std::string("a new album block"))
                    + " overlaps that of album " + std::to_string(other.id));
    }
}

bool AlbumDB::isTailAlbum(const NodeEntry& entry) const
{
    if (m_header.tailAlbumId == 0 || entry.id != m_header.tailAlbumId)
        return false;
    // Pictures may grow in place only when no live album lies behind the block.
    for (const NodeEntry& other : m_nodes)
        if (!other.isFree() && other.isAlbum() && &other != &entry && other.recordOffset >= entry.recordOffset)
            return false;
    return entry.recordOffset + albumBlockBytes(m_album.pictureCount) <= m_file.size();
}

void AlbumDB::OpenAlbum(std::int32_t albumId)
{
    requireOpen();
    const int index = findEntryIndex(albumId);
    if (index < 0 || !m_nodes[static_cast<std::size_t>(index)].isAlbum())
        throw CatalogueError(kAlbumNotFound);
    const std::int32_t offset = m_nodes[static_cast<std::size_t>(index)].recordOffset;
    AlbumRecord record;
    readAlbumRecordAt(offset, record);
    m_album = std::move(record);
    m_current = index;
    m_position = offset + static_cast<long long>(kAlbumRecordSize);
}

const PictureRecord& AlbumDB::ReadNextPicture()
{
    requireOpen();
    std::array<std::uint8_t, kPictureRecordSize> bytes{};
    m_file.read(m_position, bytes.data(), bytes.size());
    m_position += static_cast<long long>(kPictureRecordSize);
    m_picture = PictureRecord::decode(bytes.data());
    return m_picture;
}

std::vector<std::uint8_t> AlbumDB::readPictureRun(const NodeEntry& entry)
{
    checkAlbumBlock(entry, m_album.pictureCount);
    std::vector<std::uint8_t> run(static_cast<std::size_t>(m_album.pictureCount) * kPictureRecordSize);
    m_file.read(entry.recordOffset + static_cast<long long>(kAlbumRecordSize), run.data(), run.size());
    return run;
}

std::vector<PictureRecord> AlbumDB::ListPictures(std::int32_t albumId)
{
    OpenAlbum(albumId);
    const std::vector<std::uint8_t> run = readPictureRun(m_nodes[static_cast<std::size_t>(m_current)]);
    std::vector<PictureRecord> pictures;
    pictures.reserve(static_cast<std::size_t>(m_album.pictureCount));
    for (std::size_t at = 0; at < run.size(); at += kPictureRecordSize)
        pictures.push_back(PictureRecord::decode(&run[at]));
    m_position += static_cast<long long>(run.size());
    return pictures;
}

void AlbumDB::AddPictures(const std::vector<std::string>& paths)
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    if (paths.empty())
        return;
    Change change(*this);
    const std::size_t index = static_cast<std::size_t>(m_current);
    checkAlbumBlock(m_nodes[index], m_album.pictureCount);
    if (static_cast<long long>(m_album.pictureCount) + static_cast<long long>(paths.size()) > INT32_MAX
        || m_header.nextPictureId < 1
        || static_cast<long long>(m_header.nextPictureId) + static_cast<long long>(paths.size()) > INT32_MAX)
        damaged("no picture id left");
    const long long grownBytes = albumBlockBytes(m_album.pictureCount) + static_cast<long long>(paths.size() * kPictureRecordSize);

    if (!isTailAlbum(m_nodes[index])) {
        // Only the album at the end of the file may grow in place: copy the
        // whole block to the end first; the old copy stays, unreferenced.
        const std::int32_t newOffset = fileOffset(m_file.size());
        checkBlockFree(index, newOffset, newOffset + grownBytes);
        const std::vector<std::uint8_t> run = readPictureRun(m_nodes[index]);
        writeAlbumRecordAt(newOffset, m_album);
        m_file.write(newOffset + static_cast<long long>(kAlbumRecordSize), run.data(), run.size());
        m_nodes[index].recordOffset = newOffset;
        WriteNode(index);
    } else {
        checkBlockFree(index, m_nodes[index].recordOffset, m_nodes[index].recordOffset + grownBytes);
    }

    const std::int32_t offset = m_nodes[index].recordOffset;
    fileOffset(offset + grownBytes);
    std::vector<std::uint8_t> records;
    records.reserve(paths.size() * kPictureRecordSize);
    for (const std::string& path : paths) {
        PictureRecord picture;
        picture.path = truncateUtf8(path, kPathSize - 1);
        picture.pictureId = m_header.nextPictureId++;
        const auto bytes = picture.encode();
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    m_file.write(offset + albumBlockBytes(m_album.pictureCount), records.data(), records.size());
    m_album.pictureCount += static_cast<std::int32_t>(paths.size());
    m_counts[index] = m_album.pictureCount;
    writeAlbumRecordAt(offset, m_album);
    MarkTailAlbum();
    change.commit();
}

void AlbumDB::DeletePicture(std::int32_t pictureId)
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    Change change(*this);
    const std::size_t index = static_cast<std::size_t>(m_current);
    const NodeEntry& entry = m_nodes[index];
    const std::vector<std::uint8_t> run = readPictureRun(entry);
    checkBlockFree(index, entry.recordOffset, entry.recordOffset + albumBlockBytes(m_album.pictureCount));
    const auto count = static_cast<std::size_t>(m_album.pictureCount);
    std::size_t found = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (PictureRecord::decode(&run[i * kPictureRecordSize]).pictureId == pictureId) {
            found = i;
            break;
        }
    }
    if (found == count)
        return;
    // The records behind it move down one place; the last 868 bytes of the
    // old run stay in the file, unreferenced.
    const std::size_t behind = (count - found - 1) * kPictureRecordSize;
    const long long first = entry.recordOffset + static_cast<long long>(kAlbumRecordSize);
    if (behind > 0)
        m_file.write(first + static_cast<long long>(found * kPictureRecordSize), &run[(found + 1) * kPictureRecordSize],
                     behind);
    m_album.pictureCount -= 1;
    m_counts[index] = m_album.pictureCount;
    writeAlbumRecordAt(entry.recordOffset, m_album);
    change.commit();
}

void AlbumDB::UpdatePicture(std::int32_t pictureId, const CaptionBlock& caption, std::int32_t backgroundColour)
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    Change change(*this);
    const std::size_t index = static_cast<std::size_t>(m_current);
    const NodeEntry& entry = m_nodes[index];
    std::vector<std::uint8_t> run = readPictureRun(entry);
    checkBlockFree(index, entry.recordOffset, entry.recordOffset + albumBlockBytes(m_album.pictureCount));
    for (std::size_t at = 0; at < run.size(); at += kPictureRecordSize) {
        std::uint8_t* bytes = &run[at];
        if (getI32(&bytes[256]) != pictureId)
            continue;
        // Replace only the caption block and the colour; everything else
        // keeps its bytes.
        std::memcpy(&bytes[260], caption.data(), kCaptionBlockSize);
        putI32(&bytes[860], backgroundColour);
        m_file.write(entry.recordOffset + static_cast<long long>(kAlbumRecordSize + at), bytes, kPictureRecordSize);
        change.commit();
        return;
    }
}

void AlbumDB::SetAlbumMusic(std::int32_t albumId, const std::string& path)
{
    setAlbumText(albumId, &AlbumRecord::music, kMusicSize - 1, path);
}

void AlbumDB::SetAlbumComment(std::int32_t albumId, const std::string& text)
{
    setAlbumText(albumId, &AlbumRecord::comment, kCommentSize - 1, text);
}

void AlbumDB::setAlbumText(std::int32_t albumId, std::string AlbumRecord::*field, std::size_t maxBytes,
                           const std::string& text)
{
    requireOpen();
    const int index = findEntryIndex(albumId);
    if (index < 0 || !m_nodes[static_cast<std::size_t>(index)].isAlbum())
        throw CatalogueError(kAlbumNotFound);
    Change change(*this);
    const std::int32_t offset = m_nodes[static_cast<std::size_t>(index)].recordOffset;
    AlbumRecord record;
    readAlbumRecordAt(offset, record);
    checkBlockFree(static_cast<std::size_t>(index), offset, offset + static_cast<long long>(kAlbumRecordSize));
    record.*field = truncateUtf8(text, maxBytes);
    writeAlbumRecordAt(offset, record);
    if (index == m_current)
        m_album.*field = record.*field;
    change.commit();
}

bool AlbumDB::GetAlbumRecord(std::int32_t albumId, AlbumRecord& record)
{
    requireOpen();
    const int index = findEntryIndex(albumId);
    if (index < 0 || !m_nodes[static_cast<std::size_t>(index)].isAlbum())
        return false;
    readAlbumRecordAt(m_nodes[static_cast<std::size_t>(index)].recordOffset, record);
    return true;
}

bool AlbumDB::CanMoveNode(std::int32_t nodeId, std::int32_t newParentId) const
{
    if (!FindNode(nodeId))
        return false;
    if (newParentId == 0)
        return true;
    const NodeEntry* parent = FindNode(newParentId);
    if (!parent || !parent->isFolder())
        return false;
    // Walk up from the new parent; meeting the node means a move into itself.
    // The walk is bounded so that a damaged (cyclic) table cannot loop.
    std::unordered_map<std::int32_t, std::int32_t> parents;
    for (const NodeEntry& e : m_nodes)
        if (!e.isFree())
            parents.emplace(e.id, e.parentId);
    std::int32_t id = newParentId;
    for (std::size_t steps = 0; id != 0 && steps <= m_nodes.size(); ++steps) {
        if (id == nodeId)
            return false;
        const auto up = parents.find(id);
        if (up == parents.end())
            return true;
        id = up->second;
    }
    return id == 0;
}

void AlbumDB::MoveNode(std::int32_t nodeId, std::int32_t newParentId)
{
    requireOpen();
    const int index = findEntryIndex(nodeId);
    if (index < 0)
        throw CatalogueError("No node with id " + std::to_string(nodeId));
    if (!CanMoveNode(nodeId, newParentId))
        throw CatalogueError("Can't move " + m_nodes[static_cast<std::size_t>(index)].name
                             + " there: the target must be a folder outside it");
    Change change(*this);
    m_nodes[static_cast<std::size_t>(index)].parentId = newParentId;
    WriteNode(static_cast<std::size_t>(index));
    change.commit();
}

bool AlbumDB::HasChildren(std::int32_t folderId) const
{
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [folderId](const NodeEntry& e) { return !e.isFree() && e.parentId == folderId; });
}

void AlbumDB::DeleteNode(std::int32_t nodeId)
{
    requireOpen();
    const int index = findEntryIndex(nodeId);
    if (index < 0)
        throw CatalogueError("No node with id " + std::to_string(nodeId));
    if (m_header.nodeCount < 1)
        damaged("the node count " + std::to_string(m_header.nodeCount) + " leaves no node to delete");
    Change change(*this);
    m_header.nodeCount -= 1;
    WriteHeader();
    m_nodes[static_cast<std::size_t>(index)].id = 0;
    WriteNode(static_cast<std::size_t>(index));
    change.commit();
    if (index == m_current)
        m_current = -1;
}

std::optional<std::string> AlbumDB::GetNodeName(std::int32_t nodeId) const
{
    const NodeEntry* node = FindNode(nodeId);
    if (!node)
        return std::nullopt;
    return node->name;
}

std::vector<TreeNode> AlbumDB::FillTree() const
{
    return TreeOrder(m_nodes);
}


void AlbumDB::GrowNodeTable()
{
    requireOpen();
    if (m_header.blockCount >= INT32_MAX / static_cast<std::int32_t>(kNodeBlockSize))
        damaged("the node table cannot grow further");

    // The rewrite needs room for itself beside the old file.
    CheckFreeSpace(DatabasePath().string());

    // Plan the copy: every live album's block must lie in the file, and
    // together they cannot be larger than the file (blocks never overlap).
    const long long size = m_file.size();
    std::vector<std::int32_t> counts(m_nodes.size(), 0);
    long long total = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const NodeEntry& e = m_nodes[i];
        if (e.isFree() || !e.isAlbum())
            continue;
        AlbumRecord record;
        readAlbumRecordAt(e.recordOffset, record);
        checkAlbumBlock(e, record.pictureCount);
        counts[i] = record.pictureCount;
        total += albumBlockBytes(record.pictureCount);
        if (total > size)
            damaged("album blocks overlap");
    }

    AlbumHeader header = m_header;
    header.blockCount += 1;
    std::vector<NodeEntry> nodes(static_cast<std::size_t>(header.blockCount) * kNodesPerBlock);
    std::vector<std::int32_t> newCounts(nodes.size(), 0);
    fileOffset(tableEnd(header.blockCount) + total);

    // The new file is written under a temporary name; the operation that
    // needed the room goes on in it, and it replaces album.adb when that
    // operation is done.
    std::string temporary;
    const int handle = files::createUniqueFile(m_folder.string(), "album.adb.", temporary);
    if (handle < 0)
        RaiseSystemError(str::CreateDbError, errno);
    try {
        const long long mode = files::fileMode(DatabasePath().string());
        if (mode >= 0)
            files::setMode(handle, static_cast<unsigned>(mode));

        long long end = tableEnd(header.blockCount);
        std::int32_t lastAlbum = 0;
        std::size_t next = 0;
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes[i].isFree())
                continue;
            NodeEntry entry = m_nodes[i];
            if (entry.isAlbum()) {
                const long long length = albumBlockBytes(counts[i]);
                CopyRange(m_file.handle(), entry.recordOffset, handle, end, length);
                entry.recordOffset = static_cast<std::int32_t>(end);
                end += length;
                lastAlbum = entry.id;
                newCounts[next] = counts[i];
            }
            nodes[next++] = entry;
        }
        header.tailAlbumId = lastAlbum;

        std::vector<std::uint8_t> start(static_cast<std::size_t>(tableEnd(header.blockCount)), 0);
        const auto headerBytes = header.encode();
        std::memcpy(start.data(), headerBytes.data(), headerBytes.size());
        for (std::size_t i = 0; i < next; ++i) {
            const auto bytes = nodes[i].encode();
            std::memcpy(&start[kHeaderSize + i * kNodeEntrySize], bytes.data(), bytes.size());
        }
        if (!files::writeFileAt(handle, start.data(), start.size(), 0))
            RaiseSystemError(str::WriteDbError, errno);
    } catch (...) {
        files::closeFile(handle);
        files::removeFile(temporary);
        throw;
    }
    m_file.replaceWith(handle, temporary, JournalledFile::Replace::Grow, BackupPath().string());

    const std::int32_t current = CurrentAlbumId();
    m_header = header;
    m_nodes = std::move(nodes);
    m_counts = std::move(newCounts);
    m_current = current == 0 ? -1 : findEntryIndex(current);
}

} // namespace pictura
