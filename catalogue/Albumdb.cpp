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
constexpr const char* kLegacyName = "olddata.db";
constexpr const char* kAlbumNotFound = "OpenAlbum: can not found the album";

// Bytes copied per step when album blocks move.
constexpr std::size_t kCopyChunk = 64 * 1024;

long long tableEnd(std::int32_t blockCount)
{
    return static_cast<long long>(kHeaderSize) + static_cast<long long>(blockCount) * static_cast<long long>(kNodeBlockSize);
}

long long blockBytes(std::int32_t pictureCount)
{
    return static_cast<long long>(kAlbumRecordSize) + static_cast<long long>(pictureCount) * static_cast<long long>(kPictureRecordSize);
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

// Copies `length` bytes from `from` at `fromOffset` to `to` at `toOffset`
// (the two handles may be the same file when the ranges do not overlap).
void copyRange(int from, long long fromOffset, int to, long long toOffset, long long length)
{
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<long long>(length, kCopyChunk)));
    long long done = 0;
    while (done < length) {
        const auto step = static_cast<std::size_t>(std::min<long long>(length - done, kCopyChunk));
        FileSeek(from, fromOffset + done, Origin::Begin);
        ReadChecked(from, buffer.data(), step);
        FileSeek(to, toOffset + done, Origin::Begin);
        WriteChecked(to, buffer.data(), step);
        done += static_cast<long long>(step);
    }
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

std::int32_t AlbumDB::now() const
{
    return static_cast<std::int32_t>(m_clock());
}

void AlbumDB::Close()
{
    files::closeFile(m_handle);
    m_handle = -1;
    m_current = -1;
    // A closed catalogue shows an empty tree.
    m_nodes.clear();
    m_album = {};
}

void AlbumDB::requireOpen() const
{
    if (m_handle < 0)
        throw CatalogueError("The album database is not open");
}

void AlbumDB::OpenDatabase()
{
    Close();
    const std::string path = DatabasePath().string();
    if (!files::fileExists(path)) {
        CreateDatabase();
        return;
    }
    const int handle = OpenChecked(path, Access::ReadWrite);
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
        if (tableEnd(header.blockCount) > FileSizeChecked(handle))
            throw CatalogueError(std::string(LoadStr(str::ReadFileError)) + "unexpected end of file");
        std::vector<std::uint8_t> table(static_cast<std::size_t>(header.blockCount) * kNodeBlockSize);
        ReadChecked(handle, table.data(), table.size());
        std::vector<NodeEntry> nodes(static_cast<std::size_t>(header.blockCount) * kNodesPerBlock);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i] = NodeEntry::decode(&table[i * kNodeEntrySize]);
        header.lastOpened = now();
        m_header = header;
        m_nodes = std::move(nodes);
    } catch (...) {
        files::closeFile(handle);
        throw;
    }
    m_handle = handle;
    m_current = -1;
    m_album = {};
}

void AlbumDB::CreateDatabase()
{
    Close();
    const std::string folder = m_folder.string();
    const std::string path = DatabasePath().string();
    // The new catalogue is built under a temporary name and appears as
    // album.adb only when complete, so a failed import leaves nothing behind
    // and is tried again at the next start.
    std::string temporary;
    const int handle = files::createUniqueFile(folder, "album.adb.", temporary);
    if (handle < 0)
        RaiseSystemError(str::CreateDbError, errno);
    m_handle = handle;
    try {
        files::setMode(handle, files::defaultFileMode());
        const std::int32_t created = now();
        m_header = AlbumHeader{};
        m_header.createdTime = created;
        m_header.createdTimeHalved = created >> 1;
        m_header.lastOpened = created;
        m_nodes.assign(kNodesPerBlock, NodeEntry{});
        m_current = -1;
        m_album = {};
        WriteHeader();
        WriteNodeTable();

        const bool imported = files::fileExists(LegacyPath().string()) && ImportLegacyCatalogue();
        if (!imported)
            WriteDemoAlbum();

        if (!files::syncFile(m_handle))
            RaiseSystemError(str::WriteDbError, errno);
        // link() never replaces an existing album.adb; where the file system
        // has no hard links, rename() does the same job.
        if (files::linkFile(temporary, path)) {
            files::removeFile(temporary);
        } else if (errno == EEXIST || !files::renameFile(temporary, path)) {
            RaiseSystemError(str::CreateDbError, errno);
        }
        files::syncFolder(folder);
    } catch (...) {
        files::closeFile(m_handle);
        m_handle = -1;
        m_current = -1;
        m_nodes.clear();
        files::removeFile(temporary);
        throw;
    }
}

void AlbumDB::WriteHeader()
{
    const auto bytes = m_header.encode();
    FileSeek(m_handle, 0, Origin::Begin);
    WriteChecked(m_handle, bytes.data(), bytes.size());
}

void AlbumDB::WriteNode(std::size_t index)
{
    const auto bytes = m_nodes[index].encode();
    FileSeek(m_handle, static_cast<long long>(kHeaderSize + index * kNodeEntrySize), Origin::Begin);
    WriteChecked(m_handle, bytes.data(), bytes.size());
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
    FileSeek(m_handle, static_cast<long long>(kHeaderSize), Origin::Begin);
    WriteChecked(m_handle, table.data(), table.size());
}

void AlbumDB::MarkTailAlbum()
{
    m_header.tailAlbumId = CurrentAlbumId();
    WriteHeader();
}

void AlbumDB::WriteDemoAlbum()
{
    const std::int32_t id = InsertAlbum(0, AlbumData{"Sample Album", "", "This is a sample album."});
    (void)id;
    const NodeEntry& entry = m_nodes[static_cast<std::size_t>(m_current)];
    FileSeek(m_handle, 0, Origin::End);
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
        WriteChecked(m_handle, bytes.data(), bytes.size());
        m_album.pictureCount += 1;
    }
    writeAlbumRecordAt(entry.recordOffset, m_album);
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

std::int32_t AlbumDB::InsertAlbum(std::int32_t parentId, const AlbumData& data)
{
    requireOpen();
    requireParentFolder(*this, parentId);
    if (m_header.nodeCount >= static_cast<long long>(m_nodes.size()) || !hasFreeEntry())
        GrowNodeTable();
    m_header.nodeCount += 1;
    WriteHeader();
    AlbumRecord record;
    record.name = truncateUtf8(data.name, kNameSize - 1);
    record.music = truncateUtf8(data.music, kMusicSize - 1);
    record.comment = truncateUtf8(data.comment, kCommentSize - 1);
    record.created = now();
    const std::int32_t offset = fileOffset(FileSeek(m_handle, 0, Origin::End));
    const auto bytes = record.encode();
    WriteChecked(m_handle, bytes.data(), bytes.size());
    const std::int32_t id = AllocateNode(parentId, data.name, kKindAlbum, offset);
    OpenAlbum(id);
    MarkTailAlbum();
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
    const std::int32_t remembered = CurrentAlbumId();
    if (m_header.nodeCount >= static_cast<long long>(m_nodes.size()) || !hasFreeEntry())
        GrowNodeTable();
    m_header.nodeCount += 1;
    WriteHeader();
    const std::int32_t id = AllocateNode(parentId, name, kKindFolder, 0);
    if (remembered != 0)
        OpenAlbum(remembered);
    return id;
}

void AlbumDB::readAlbumRecordAt(std::int32_t offset, AlbumRecord& record)
{
    if (offset < tableEnd(m_header.blockCount))
        damaged("an album record lies inside the node table");
    std::array<std::uint8_t, kAlbumRecordSize> bytes{};
    FileSeek(m_handle, offset, Origin::Begin);
    ReadChecked(m_handle, bytes.data(), bytes.size());
    record = AlbumRecord::decode(bytes.data());
}

void AlbumDB::writeAlbumRecordAt(std::int32_t offset, const AlbumRecord& record)
{
    const auto bytes = record.encode();
    FileSeek(m_handle, offset, Origin::Begin);
    WriteChecked(m_handle, bytes.data(), bytes.size());
}

void AlbumDB::checkAlbumBlock(const NodeEntry& entry, std::int32_t pictureCount) const
{
    if (entry.recordOffset < tableEnd(m_header.blockCount) || pictureCount < 0
        || entry.recordOffset + blockBytes(pictureCount) > FileSizeChecked(m_handle))
        damaged("the pictures of album " + std::to_string(entry.id) + " do not fit in the file");
}

bool AlbumDB::isTailAlbum(const NodeEntry& entry) const
{
    if (m_header.tailAlbumId == 0 || entry.id != m_header.tailAlbumId)
        return false;
    // Pictures may grow in place only when no live album lies behind the block.
    for (const NodeEntry& other : m_nodes)
        if (!other.isFree() && other.isAlbum() && &other != &entry && other.recordOffset >= entry.recordOffset)
            return false;
    return entry.recordOffset + blockBytes(m_album.pictureCount) <= FileSizeChecked(m_handle);
}

void AlbumDB::OpenAlbum(std::int32_t albumId)
{
    requireOpen();
    const int index = findEntryIndex(albumId);
    if (index < 0 || !m_nodes[static_cast<std::size_t>(index)].isAlbum())
        throw CatalogueError(kAlbumNotFound);
    AlbumRecord record;
    readAlbumRecordAt(m_nodes[static_cast<std::size_t>(index)].recordOffset, record);
    m_album = std::move(record);
    m_current = index;
}

const PictureRecord& AlbumDB::ReadNextPicture()
{
    requireOpen();
    std::array<std::uint8_t, kPictureRecordSize> bytes{};
    ReadChecked(m_handle, bytes.data(), bytes.size());
    m_picture = PictureRecord::decode(bytes.data());
    return m_picture;
}

std::vector<PictureRecord> AlbumDB::ListPictures(std::int32_t albumId)
{
    OpenAlbum(albumId);
    const NodeEntry& entry = m_nodes[static_cast<std::size_t>(m_current)];
    checkAlbumBlock(entry, m_album.pictureCount);
    FileSeek(m_handle, entry.recordOffset + static_cast<long long>(kAlbumRecordSize), Origin::Begin);
    std::vector<PictureRecord> pictures;
    pictures.reserve(static_cast<std::size_t>(m_album.pictureCount));
    for (std::int32_t i = 0; i < m_album.pictureCount; ++i)
        pictures.push_back(ReadNextPicture());
    return pictures;
}

void AlbumDB::AddPictures(const std::vector<std::string>& paths)
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    if (paths.empty())
        return;
    const std::size_t index = static_cast<std::size_t>(m_current);
    checkAlbumBlock(m_nodes[index], m_album.pictureCount);
    if (static_cast<long long>(m_album.pictureCount) + static_cast<long long>(paths.size()) > INT32_MAX
        || m_header.nextPictureId < 1
        || static_cast<long long>(m_header.nextPictureId) + static_cast<long long>(paths.size()) > INT32_MAX)
        damaged("no picture id left");

    if (!isTailAlbum(m_nodes[index])) {
        // Only the album at the end of the file may grow in place: copy the
        // whole block to the end first. The entry is pointed at the copy only
        // once the copy is complete, so a failure never loses the pictures.
        const long long oldOffset = m_nodes[index].recordOffset;
        const std::int32_t newOffset = fileOffset(FileSeek(m_handle, 0, Origin::End));
        writeAlbumRecordAt(newOffset, m_album);
        copyRange(m_handle, oldOffset + static_cast<long long>(kAlbumRecordSize), m_handle,
                  newOffset + static_cast<long long>(kAlbumRecordSize),
                  static_cast<long long>(m_album.pictureCount) * static_cast<long long>(kPictureRecordSize));
        m_nodes[index].recordOffset = newOffset;
        WriteNode(index);
    }

    const long long offset = m_nodes[index].recordOffset;
    fileOffset(offset + blockBytes(m_album.pictureCount) + static_cast<long long>(paths.size() * kPictureRecordSize));
    FileSeek(m_handle, offset + blockBytes(m_album.pictureCount), Origin::Begin);
    for (const std::string& path : paths) {
        PictureRecord picture;
        picture.path = truncateUtf8(path, kPathSize - 1);
        picture.pictureId = m_header.nextPictureId++;
        const auto bytes = picture.encode();
        WriteChecked(m_handle, bytes.data(), bytes.size());
        m_album.pictureCount += 1;
    }
    writeAlbumRecordAt(static_cast<std::int32_t>(offset), m_album);
    MarkTailAlbum();
}

void AlbumDB::DeletePicture(std::int32_t pictureId)
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    const NodeEntry& entry = m_nodes[static_cast<std::size_t>(m_current)];
    checkAlbumBlock(entry, m_album.pictureCount);
    const long long first = entry.recordOffset + static_cast<long long>(kAlbumRecordSize);
    const auto count = static_cast<std::size_t>(m_album.pictureCount);
    std::vector<std::uint8_t> run(count * kPictureRecordSize);
    FileSeek(m_handle, first, Origin::Begin);
    ReadChecked(m_handle, run.data(), run.size());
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
    if (behind > 0) {
        FileSeek(m_handle, first + static_cast<long long>(found * kPictureRecordSize), Origin::Begin);
        WriteChecked(m_handle, &run[(found + 1) * kPictureRecordSize], behind);
    }
    m_album.pictureCount -= 1;
    writeAlbumRecordAt(entry.recordOffset, m_album);
}

void AlbumDB::UpdatePicture(std::int32_t pictureId, const CaptionBlock& caption, std::int32_t backgroundColour)
{
    requireOpen();
    if (m_current < 0)
        throw CatalogueError(kAlbumNotFound);
    const NodeEntry& entry = m_nodes[static_cast<std::size_t>(m_current)];
    checkAlbumBlock(entry, m_album.pictureCount);
    // Start from the album's first picture whatever the file position is.
    FileSeek(m_handle, entry.recordOffset + static_cast<long long>(kAlbumRecordSize), Origin::Begin);
    for (std::int32_t i = 0; i < m_album.pictureCount; ++i) {
        std::array<std::uint8_t, kPictureRecordSize> bytes{};
        ReadChecked(m_handle, bytes.data(), bytes.size());
        PictureRecord picture = PictureRecord::decode(bytes.data());
        if (picture.pictureId != pictureId)
            continue;
        // Replace only the caption block and the colour; everything else
        // keeps its bytes.
        std::memcpy(&bytes[260], caption.data(), kCaptionBlockSize);
        const auto colour = static_cast<std::uint32_t>(backgroundColour);
        for (int b = 0; b < 4; ++b)
            bytes[860 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(colour >> (8 * b));
        FileSeek(m_handle, -static_cast<long long>(kPictureRecordSize), Origin::Current);
        WriteChecked(m_handle, bytes.data(), bytes.size());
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
    const std::int32_t offset = m_nodes[static_cast<std::size_t>(index)].recordOffset;
    AlbumRecord record;
    readAlbumRecordAt(offset, record);
    record.*field = truncateUtf8(text, maxBytes);
    writeAlbumRecordAt(offset, record);
    if (index == m_current)
        m_album.*field = record.*field;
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
    m_nodes[static_cast<std::size_t>(index)].parentId = newParentId;
    WriteNode(static_cast<std::size_t>(index));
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
    m_header.nodeCount -= 1;
    WriteHeader();
    m_nodes[static_cast<std::size_t>(index)].id = 0;
    WriteNode(static_cast<std::size_t>(index));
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
    const std::string folder = m_folder.string();
    const std::string path = DatabasePath().string();
    const std::string backup = BackupPath().string();
    if (m_header.blockCount >= INT32_MAX / static_cast<std::int32_t>(kNodeBlockSize))
        damaged("the node table cannot grow further");

    // The rewrite needs room for itself beside the old file.
    CheckFreeSpace(path);

    // Plan the copy: every live album's block must lie in the file, and
    // together they cannot be larger than the file (blocks never overlap).
    const long long size = FileSizeChecked(m_handle);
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
        total += blockBytes(record.pictureCount);
        if (total > size)
            damaged("album blocks overlap");
    }

    AlbumHeader header = m_header;
    header.blockCount += 1;
    std::vector<NodeEntry> nodes(static_cast<std::size_t>(header.blockCount) * kNodesPerBlock);
    fileOffset(tableEnd(header.blockCount) + total);

    std::string temporary;
    const int handle = files::createUniqueFile(folder, "album.adb.", temporary);
    if (handle < 0)
        RaiseSystemError(str::CreateDbError, errno);
    try {
        const long long mode = files::fileMode(path);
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
                const long long length = blockBytes(counts[i]);
                copyRange(m_handle, entry.recordOffset, handle, end, length);
                entry.recordOffset = static_cast<std::int32_t>(end);
                end += length;
                lastAlbum = entry.id;
            }
            nodes[next++] = entry;
        }
        header.tailAlbumId = lastAlbum;

        const auto headerBytes = header.encode();
        FileSeek(handle, 0, Origin::Begin);
        WriteChecked(handle, headerBytes.data(), headerBytes.size());
        std::vector<std::uint8_t> table(nodes.size() * kNodeEntrySize);
        for (std::size_t i = 0; i < next; ++i) {
            const auto bytes = nodes[i].encode();
            std::memcpy(&table[i * kNodeEntrySize], bytes.data(), bytes.size());
        }
        WriteChecked(handle, table.data(), table.size());
        if (!files::syncFile(handle))
            RaiseSystemError(str::WriteDbError, errno);

        // album.bak: the catalogue as it was before this growth, as a second
        // name of the old file (a copy where hard links are not possible).
        if (!files::removeFile(backup) && errno != ENOENT)
            RaiseSystemError(str::ModifyDbError, errno);
        if (!files::linkFile(path, backup)) {
            std::string copyName;
            const int copy = files::createUniqueFile(folder, "album.bak.", copyName);
            if (copy < 0)
                RaiseSystemError(str::ModifyDbError, errno);
            try {
                copyRange(m_handle, 0, copy, 0, size);
                if (!files::syncFile(copy) || !files::renameFile(copyName, backup))
                    RaiseSystemError(str::ModifyDbError, errno);
            } catch (...) {
                files::closeFile(copy);
                files::removeFile(copyName);
                throw;
            }
            files::closeFile(copy);
        }

        // One step replaces album.adb: before it the old catalogue is whole,
        // after it the new one is.
        SafeRename(temporary, path);
    } catch (...) {
        files::closeFile(handle);
        files::removeFile(temporary);
        throw;
    }
    files::syncFolder(folder);

    // The new file is already open and locked: keep using it.
    const std::int32_t current = CurrentAlbumId();
    files::closeFile(m_handle);
    m_handle = handle;
    m_header = header;
    m_nodes = std::move(nodes);
    m_current = current == 0 ? -1 : findEntryIndex(current);
}

} // namespace pictura
