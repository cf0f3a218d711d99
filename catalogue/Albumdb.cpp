// SPDX-License-Identifier: GPL-3.0-or-later
// The operations that change or read albums, folders and pictures.
#include "Albumdb.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "Albuminternal.h"

namespace pictura {

namespace files = platform::files;
using namespace catalogue_internal;

// The whole header is written at offset 0 each time, so every change to m_header reaches the file
// only through this call.
void AlbumDB::WriteHeader()
{
    const auto bytes = m_header.encode();
    m_file.write(0, bytes.data(), bytes.size());
}

// Entry i lies at kHeaderSize + i * kNodeEntrySize: entry 2, for example, begins two entries after
// the header.
void AlbumDB::WriteNode(std::size_t index)
{
    const auto bytes = m_nodes[index].encode();
    m_file.write(static_cast<long long>(kHeaderSize + index * kNodeEntrySize), bytes.data(), bytes.size());
}

// The table is built zero-filled in memory and written after the header in one call, so a skipped
// entry leaves its slot zero in the file.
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

// isTailAlbum accepts only the album named here, so this is called each time the current album's
// block has just been written at the end of the file.
void AlbumDB::MarkTailAlbum()
{
    m_header.tailAlbumId = CurrentAlbumId();
    WriteHeader();
}

// Id 0 is refused before the linear scan because DeleteNode frees an entry by setting its id to 0.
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

// Takes the first free entry and returns 0 when there is none; makeRoomForNode is called first so
// a free entry exists. Ids come from the header's counter and are not reused, so the header is
// written before the entry.
std::int32_t AlbumDB::AllocateNode(std::int32_t parentId, const std::string& name, std::int32_t kind, std::int32_t recordOffset)
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (!m_nodes[i].isFree())
            continue;
        // Stopping at INT32_MAX keeps the increment below from overflowing.
        if (m_header.nextNodeId < 1 || m_header.nextNodeId == INT32_MAX)
            damaged("no node id left");
        NodeEntry entry;
        entry.id = m_header.nextNodeId++;
        entry.parentId = parentId;
        entry.kind = kind;
        entry.name = truncateUtf8(name, kAlbumNameFieldSize - 1);
        entry.recordOffset = recordOffset;
        m_nodes[i] = entry;
        m_counts[i] = 0;
        WriteHeader();
        WriteNode(i);
        return entry.id;
    }
    return 0;
}

// Parent id 0 stands for the top level and is always accepted.
static void requireParentFolder(const AlbumDB& db, std::int32_t parentId)
{
    if (parentId == 0)
        return;
    const NodeEntry* parent = db.FindNode(parentId);
    if (!parent || !parent->isFolder())
        throw CatalogueError("No folder with id " + std::to_string(parentId));
}

// Grows the table when the count fills it or no entry is free, then counts the node about to be
// allocated and writes the header.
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

// Order: check the parent, make room in the table, write the album record at the end of the file,
// point a new node at it, open it and mark it as the tail album; commit is reached only when every
// step returned.
std::int32_t AlbumDB::InsertAlbum(std::int32_t parentId, const AlbumData& data)
{
    requireOpen();
    requireParentFolder(*this, parentId);
    Change change(*this);
    makeRoomForNode();
    AlbumRecord record;
    record.name = truncateUtf8(data.name, kAlbumNameFieldSize - 1);
    record.music = truncateUtf8(data.music, kMusicPathFieldSize - 1);
    record.comment = truncateUtf8(data.comment, kAlbumCommentFieldSize - 1);
    record.created = now();
    const std::int32_t offset = fileOffset(m_file.size());
    // Index m_nodes.size() matches no entry, so every live album is checked for overlap with the
    // new record.
    checkBlockFree(m_nodes.size(), offset, offset + static_cast<long long>(kAlbumRecordSize));
    writeAlbumRecordAt(offset, record);
    // AllocateNode truncates the name itself, so the untruncated name is passed.
    const std::int32_t id = AllocateNode(parentId, data.name, kKindAlbum, offset);
    OpenAlbum(id);
    MarkTailAlbum();
    change.commit();
    return id;
}

std::int32_t AlbumDB::InsertFolder(std::int32_t parentId, const std::string& name)
{
    requireOpen();
    requireParentFolder(*this, parentId);
    Change change(*this);
    const std::int32_t remembered = CurrentAlbumId();
    makeRoomForNode();
    const std::int32_t id = AllocateNode(parentId, name, kKindFolder, 0);
    // Reopening reloads the album record into m_album and puts the reading position back at its
    // first picture.
    if (remembered != 0)
        OpenAlbum(remembered);
    change.commit();
    return id;
}

// Offsets before the end of the node table are refused before reading, so header or table bytes
// are never decoded as an album.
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

// An album block is its record followed by pictureCount picture records; it must begin after the
// node table and end within the file.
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
        // Half-open ranges overlap when each begins before the other ends: writing 1000..2000
        // against another album's 1500..2500 gives 1000 < 2500 and 1500 < 2000, so it is refused.
        if (begin < otherEnd && other.recordOffset < end)
            damaged((index < m_nodes.size() ? "the block of album " + std::to_string(m_nodes[index].id)
                                            : std::string("a new album block"))
                    + " overlaps that of album " + std::to_string(other.id));
    }
}

// Uses the open album's picture count, so it is meant for the entry of the current album.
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
    // ReadNextPicture starts here, at the first picture record after the album record.
    m_position = offset + static_cast<long long>(kAlbumRecordSize);
}

// The caller decides how many records to read; the returned reference is to m_picture, which the
// next call overwrites.
const PictureRecord& AlbumDB::ReadNextPicture()
{
    requireOpen();
    std::array<std::uint8_t, kPictureRecordSize> bytes{};
    m_file.read(m_position, bytes.data(), bytes.size());
    m_position += static_cast<long long>(kPictureRecordSize);
    m_picture = PictureRecord::decode(bytes.data());
    return m_picture;
}

// All picture records of the album are read in one call, after checking the block fits the file.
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
    // Advancing past the run leaves ReadNextPicture positioned after the last picture.
    m_position += static_cast<long long>(run.size());
    return pictures;
}

void AlbumDB::AddPictures(const std::vector<std::string>& paths)
{
    const std::size_t index = requireCurrentAlbum();
    if (paths.empty())
        return;
    Change change(*this);
    checkAlbumBlock(m_nodes[index], m_album.pictureCount);
    // The sums are done in long long so a count near INT32_MAX is refused instead of overflowing.
    if (static_cast<long long>(m_album.pictureCount) + static_cast<long long>(paths.size()) > INT32_MAX
        || m_header.nextPictureId < 1
        || static_cast<long long>(m_header.nextPictureId) + static_cast<long long>(paths.size()) > INT32_MAX)
        damaged("no picture id left");
    // With 10 pictures and 3 paths, the grown block is albumBlockBytes(10) plus 3 more records.
    const long long grownBytes = albumBlockBytes(m_album.pictureCount) + static_cast<long long>(paths.size() * kPictureRecordSize);

    if (!isTailAlbum(m_nodes[index])) {
        // Only the album at the end of the file may grow in place: copy the
        // whole block to the end first; the old copy stays, unreferenced.
        const std::int32_t newOffset = fileOffset(m_file.size());
        checkBlockFree(index, newOffset, newOffset + grownBytes);
        const long long first = m_nodes[index].recordOffset + static_cast<long long>(kAlbumRecordSize);
        // Only the picture records are copied; the album record is written afresh at the new
        // offset, and the node is pointed there before anything is appended.
        m_file.copy(first, newOffset + static_cast<long long>(kAlbumRecordSize),
                    albumBlockBytes(m_album.pictureCount) - static_cast<long long>(kAlbumRecordSize));
        writeAlbumRecordAt(newOffset, m_album);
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
        picture.path = truncateUtf8(path, kPicturePathFieldSize - 1);
        picture.pictureId = m_header.nextPictureId++;
        const auto bytes = picture.encode();
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    // New records go right after the existing ones; the count, the in-memory copy in m_counts and
    // the album record are updated only after that write, and the album becomes the tail because
    // its block now ends the file.
    m_file.write(offset + albumBlockBytes(m_album.pictureCount), records.data(), records.size());
    m_album.pictureCount += static_cast<std::int32_t>(paths.size());
    m_counts[index] = m_album.pictureCount;
    writeAlbumRecordAt(offset, m_album);
    MarkTailAlbum();
    change.commit();
}

void AlbumDB::DeletePicture(std::int32_t pictureId)
{
    const std::size_t index = requireCurrentAlbum();
    Change change(*this);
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
    // An id not in the album changes nothing, and the change is left uncommitted.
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

// Reads the run 64 records at a time so memory stays bounded in large albums, and writes back only
// the matching record; 150 pictures are read as 64, 64 and 22. An unknown id writes nothing and is
// not committed.
void AlbumDB::UpdatePicture(std::int32_t pictureId, const CaptionBlock& caption, std::int32_t backgroundColour)
{
    const std::size_t index = requireCurrentAlbum();
    Change change(*this);
    const NodeEntry& entry = m_nodes[index];
    checkAlbumBlock(entry, m_album.pictureCount);
    checkBlockFree(index, entry.recordOffset, entry.recordOffset + albumBlockBytes(m_album.pictureCount));
    // The records are looked at a piece of the run at a time.
    constexpr std::size_t kPiece = 64;
    // The buffer holds at most one piece; with no pictures it is empty and the loop does not run.
    std::vector<std::uint8_t> piece(std::min<std::size_t>(kPiece, static_cast<std::size_t>(m_album.pictureCount))
                                    * kPictureRecordSize);
    const long long first = entry.recordOffset + static_cast<long long>(kAlbumRecordSize);
    for (std::size_t done = 0; done < static_cast<std::size_t>(m_album.pictureCount); done += kPiece) {
        const std::size_t count = std::min(kPiece, static_cast<std::size_t>(m_album.pictureCount) - done);
        const long long at = first + static_cast<long long>(done * kPictureRecordSize);
        m_file.read(at, piece.data(), count * kPictureRecordSize);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* bytes = &piece[i * kPictureRecordSize];
            if (getI32(&bytes[picture_field::PictureId]) != pictureId)
                continue;
            // Replace only the caption block and the colour; everything else
            // keeps its bytes.
            std::memcpy(&bytes[picture_field::Caption], caption.data(), kCaptionBlockSize);
            putI32(&bytes[picture_field::BackgroundColour], backgroundColour);
            m_file.write(at + static_cast<long long>(i * kPictureRecordSize), bytes, kPictureRecordSize);
            change.commit();
            return;
        }
    }
}

void AlbumDB::SetAlbumMusic(std::int32_t albumId, const std::string& path)
{
    setAlbumText(albumId, &AlbumRecord::music, kMusicPathFieldSize - 1, path);
}

void AlbumDB::SetAlbumComment(std::int32_t albumId, const std::string& text)
{
    setAlbumText(albumId, &AlbumRecord::comment, kAlbumCommentFieldSize - 1, text);
}

// The pointer to member picks which text field changes; the record is read fresh from the file,
// and the open album's copy is updated too so m_album matches the file.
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

// An unknown id or a folder id gives false here, where OpenAlbum would throw.
bool AlbumDB::GetAlbumRecord(std::int32_t albumId, AlbumRecord& record)
{
    requireOpen();
    const int index = findEntryIndex(albumId);
    if (index < 0 || !m_nodes[static_cast<std::size_t>(index)].isAlbum())
        return false;
    readAlbumRecordAt(m_nodes[static_cast<std::size_t>(index)].recordOffset, record);
    return true;
}

// Moving 3 under 7, whose parent is 5, whose parent is 3, walks 7, 5, 3 and meets 3, so it is
// refused. A chain that reaches an id not in the table counts as outside the node; a walk that
// runs out of steps without reaching the top level gives false.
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
    // Only the parent id changes; album records and picture blocks stay where they are.
    m_nodes[static_cast<std::size_t>(index)].parentId = newParentId;
    WriteNode(static_cast<std::size_t>(index));
    change.commit();
}

bool AlbumDB::HasChildren(std::int32_t folderId) const
{
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [folderId](const NodeEntry& e) { return !e.isFree() && e.parentId == folderId; });
}

// The header count is lowered first, then the entry is freed by setting its id to 0; its other
// fields and any album block stay in the file, and no album is open afterwards if it was the
// current one.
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
    // The whole table, free entries included, is handed to TreeOrder.
    return TreeOrder(m_nodes);
}


} // namespace pictura
