// SPDX-License-Identifier: GPL-3.0-or-later
// Verification of a catalogue file against the rules every writer keeps:
// one small check per rule, run in the order of the file's parts. The checks
// of the header and the node table stop the run (nothing after them can be
// read); every other check reports and lets the next one run.
//
// The file is read once, front to back: the header and the node table, then
// the album blocks in the order they lie in the file (a block that overlaps
// one read before it, which only a damaged file has, is read on its own).
// What the blocks hold is kept (a picture id per picture record) and checked
// afterwards in table order, so the problems come out in the order of the
// table.
#include "Albumdb.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

// What the checks need of a node entry. Its name is read from the file
// when a problem names the node: a large table is held in a quarter of the
// memory its full entries take.
struct Node {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::int32_t kind = kKindFolder;
    std::int32_t recordOffset = 0;

    bool isFree() const { return id == 0; }

    static Node decode(const std::uint8_t* bytes)
    {
        return {getI32(bytes + node_field::Id), getI32(bytes + node_field::ParentId), getI32(bytes + node_field::Kind),
                getI32(bytes + node_field::RecordOffset)};
    }
};

// Reads a file front to back through one buffer: a range at or after the
// last one costs no system call while it lies in the buffer, and the next
// piece of the file is read when it does not. A range before the buffer is
// read on its own.
class Reader {
public:
    static constexpr std::size_t kPiece = 256 * 1024;

    Reader(int handle, long long size)
        : m_handle(handle)
        , m_size(size)
        , m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(kPiece))
    {
    }

    // The `count` bytes (at most kPiece) at `offset`; nullptr when the file
    // does not hold them all (it ends before them, or the read fails).
    const std::uint8_t* at(long long offset, std::size_t count)
    {
        if (offset >= m_start && offset + static_cast<long long>(count) <= m_start + static_cast<long long>(m_length))
            return m_buffer.get() + (offset - m_start);
        if (offset < m_start) {
            m_aside.resize(count);
            return files::readFileAt(m_handle, m_aside.data(), count, offset) == static_cast<long long>(count)
                ? m_aside.data()
                : nullptr;
        }
        // Ahead: keep what is left of the buffer from `offset` on, then fill it.
        std::size_t kept = 0;
        if (offset < m_start + static_cast<long long>(m_length)) {
            kept = static_cast<std::size_t>(m_start + static_cast<long long>(m_length) - offset);
            std::memmove(m_buffer.get(), m_buffer.get() + (offset - m_start), kept);
        }
        m_start = offset;
        m_length = kept;
        const long long from = offset + static_cast<long long>(kept);
        const std::size_t room = std::min<long long>(static_cast<long long>(kPiece - kept), std::max(m_size - from, 0LL));
        const std::size_t want = std::max(room, count - kept);
        const long long got = files::readFileAt(m_handle, m_buffer.get() + kept, want, from);
        if (got > 0)
            m_length += static_cast<std::size_t>(got);
        return count <= m_length ? m_buffer.get() : nullptr;
    }

private:
    int m_handle;
    long long m_size;
    std::unique_ptr<std::uint8_t[]> m_buffer;   // read into before it is read from
    long long m_start = 0;     // file offset of m_buffer[0]
    std::size_t m_length = 0;  // bytes of the file in m_buffer
    std::vector<std::uint8_t> m_aside;
};

// The picture ids seen so far. Ids below the next picture id (all of them,
// in a sound file) are marked in a bit per id while that costs no more
// memory than an eighth of the file; others go into a hash set.
class IdSet {
public:
    IdSet(std::int32_t below, long long fileSize)
    {
        if (below > 0 && below <= fileSize)
            m_bits.assign((static_cast<std::size_t>(below) + 63) / 64, 0);
        m_limit = static_cast<std::int64_t>(m_bits.size()) * 64;
    }

    // False when the id was there already.
    bool insert(std::int32_t id)
    {
        if (id >= 0 && id < m_limit) {
            std::uint64_t& word = m_bits[static_cast<std::size_t>(id) / 64];
            const std::uint64_t bit = std::uint64_t(1) << (static_cast<unsigned>(id) % 64);
            const bool fresh = (word & bit) == 0;
            word |= bit;
            return fresh;
        }
        return m_others.insert(id).second;
    }

private:
    std::vector<std::uint64_t> m_bits;
    std::int64_t m_limit = 0;
    std::unordered_set<std::int32_t> m_others;
};

// The live entries by id. Ids from 0 up to twice the table's length (all of
// them, in a sound file) have a slot each, the entry's place in the table;
// others go into a hash map.
class NodeIndex {
public:
    NodeIndex() = default;
    explicit NodeIndex(const std::vector<Node>& table)
        : m_table(table.data()), m_slots(2 * table.size() + 64, kNone)
    {
    }

    // False when the id has an entry already.
    bool insert(const Node& entry)
    {
        const auto place = static_cast<std::uint32_t>(&entry - m_table);
        if (dense(entry.id)) {
            std::uint32_t& slot = m_slots[static_cast<std::size_t>(entry.id)];
            if (slot != kNone)
                return false;
            slot = place;
            return true;
        }
        return m_others.emplace(entry.id, place).second;
    }

    // The entry of the id; nullptr when no live entry has it.
    const Node* find(std::int32_t id) const
    {
        std::uint32_t place = kNone;
        if (dense(id)) {
            place = m_slots[static_cast<std::size_t>(id)];
        } else if (const auto found = m_others.find(id); found != m_others.end()) {
            place = found->second;
        }
        return place == kNone ? nullptr : m_table + place;
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    bool dense(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < m_slots.size(); }

    const Node* m_table = nullptr;
    std::vector<std::uint32_t> m_slots;
    std::unordered_map<std::int32_t, std::uint32_t> m_others;
};

// What the file holds for one album entry whose record lies in the file.
struct AlbumFound {
    static constexpr std::uint32_t kNotGathered = UINT32_MAX;

    std::int32_t pictureCount = 0;
    std::uint32_t firstId = kNotGathered;   // index of its first id in Check::pictureIds, when gathered
    std::int32_t idsRead = 0;                // picture records read (fewer when a read failed)

    bool gathered() const { return firstId != kNotGathered; }
};

// An album block as found in the file.
struct Block {
    long long end;
    std::int32_t begin;
    std::uint32_t node;   // its entry's place in the table
};

// What the checks learn about the file, part by part.
struct Check {
    Check(const files::FileHandle& opened, long long fileSize)
        : file(opened), size(fileSize), reader(opened.get(), fileSize)
    {
    }

    const files::FileHandle& file;
    long long size = 0;
    Reader reader;   // the file front to back: the node table, then the album blocks
    AlbumHeader header;
    long long tableEnd = 0;
    std::vector<Node> nodes;
    NodeIndex byId;
    std::vector<Block> blocks;
    std::vector<AlbumFound> found;         // by entry, for albums whose record is in the file
    std::vector<std::int32_t> pictureIds;  // of the albums gathered in file order
    std::vector<std::string> problems;

    void report(std::string text) { problems.push_back(std::move(text)); }

    std::string nodeName(const Node& e) const
    {
        std::array<std::uint8_t, kAlbumNameFieldSize> name{};
        const long long at = static_cast<long long>(kHeaderSize)
                             + static_cast<long long>(&e - nodes.data()) * static_cast<long long>(kNodeEntrySize)
                             + static_cast<long long>(node_field::Name);
        if (!file.readAll(at, name.data(), name.size()))
            name.fill(0);
        return "node " + std::to_string(e.id) + " (" + readTextField(name.data(), name.size()) + ")";
    }

    // The header: long enough, the magic, a version this program reads and
    // at least one block. False when nothing more can be checked.
    bool readHeader()
    {
        std::array<std::uint8_t, kHeaderSize> bytes{};
        if (size < static_cast<long long>(kHeaderSize) || !file.readAll(0, bytes.data(), bytes.size())) {
            report("the file is shorter than its 384-byte header");
            return false;
        }
        header = AlbumHeader::decode(bytes.data());
        if (header.magic != kAlbumMagic) {
            report("album file error: the file does not start with the catalogue's magic number");
            return false;
        }
        if (header.version > kAlbumVersion)
            report("file version error: version " + std::to_string(header.version) + " is above 300");
        if (header.blockCount < 1) {
            report("block count " + std::to_string(header.blockCount) + " is below 1");
            return false;
        }
        return true;
    }

    // The node table lies whole in the file (a sparse file may claim a table
    // of gigabytes in a few kilobytes) and can be read.
    bool readNodeTable()
    {
        tableEnd = static_cast<long long>(kHeaderSize)
                   + static_cast<long long>(header.blockCount) * static_cast<long long>(kNodeBlockSize);
        if (tableEnd > size) {
            report("the file (" + std::to_string(size) + " bytes) is shorter than its node table of "
                   + std::to_string(header.blockCount) + " blocks");
            return false;
        }
        if (files::firstHole(file.get(), 0) < tableEnd) {
            report("the node table of " + std::to_string(header.blockCount) + " blocks is not in the file (it has holes)");
            return false;
        }
        nodes.resize(static_cast<std::size_t>(header.blockCount) * kNodesPerBlock);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::uint8_t* entry = reader.at(static_cast<long long>(kHeaderSize + i * kNodeEntrySize), kNodeEntrySize);
            if (!entry) {
                report("the node table cannot be read");
                return false;
            }
            nodes[i] = Node::decode(entry);
        }
        return true;
    }

    // Ids unique, non-negative and below the next id; kinds known; the node
    // count equal to the live entries.
    void ids()
    {
        byId = NodeIndex(nodes);
        std::int32_t live = 0;
        for (const Node& e : nodes) {
            if (e.isFree())
                continue;
            ++live;
            if (!byId.insert(e))
                report("node id " + std::to_string(e.id) + " is used more than once");
            if (e.id >= header.nextNodeId)
                report(nodeName(e) + ": id is not below the next node id " + std::to_string(header.nextNodeId));
            if (e.id < 0)
                report(nodeName(e) + ": id is negative");
            if (e.kind != kKindFolder && e.kind != kKindAlbum)
                report(nodeName(e) + ": kind " + std::to_string(e.kind) + " is neither folder nor album");
        }
        if (live != header.nodeCount)
            report("node count " + std::to_string(header.nodeCount) + " differs from the " + std::to_string(live)
                   + " live entries");
    }

    // Every parent is a live folder.
    void parents()
    {
        for (const Node& e : nodes) {
            if (e.isFree() || e.parentId == 0)
                continue;
            const Node* parent = byId.find(e.parentId);
            if (!parent || parent->kind != kKindFolder)
                report(nodeName(e) + ": parent " + std::to_string(e.parentId) + " is not a live folder");
        }
    }

    // No node is its own ancestor. Each chain of parents is followed once
    // (linear time even for deep chains); a chain that comes back to a node
    // on it is a cycle, and each node of the cycle is reported.
    void ancestry()
    {
        std::vector<std::uint8_t> states(nodes.size(), 0);   // 1 on the current chain, 2 done
        auto state = [&](const Node* node) -> std::uint8_t& {
            return states[static_cast<std::size_t>(node - nodes.data())];
        };
        std::vector<const Node*> chain;
        for (const Node& e : nodes) {
            if (e.isFree() || state(&e) != 0)
                continue;
            chain.clear();
            const Node* node = &e;
            while (node && state(node) == 0) {
                state(node) = 1;
                chain.push_back(node);
                node = node->parentId == 0 ? nullptr : byId.find(node->parentId);
            }
            if (node && state(node) == 1) {
                auto first = std::find(chain.begin(), chain.end(), node);
                for (auto it = first; it != chain.end(); ++it)
                    report(nodeName(**it) + " is its own ancestor");
            }
            for (const Node* done : chain)
                state(done) = 2;
        }
    }

    // A folder has no record; an album's record and pictures lie in the file
    // after the node table, and its picture ids are unique and below the next
    // picture id. Albums whose block fits are kept for the checks after this.
    void albumBlocks()
    {
        readAlbumBlocks();
        IdSet pictureIdsSeen(header.nextPictureId, size);
        for (const Node& e : nodes) {
            if (e.isFree())
                continue;
            if (e.kind != kKindAlbum) {
                if (e.recordOffset != 0)
                    report(nodeName(e) + ": a folder with record offset " + std::to_string(e.recordOffset));
                continue;
            }
            albumBlock(e, pictureIdsSeen);
        }
    }

    bool recordInFile(const Node& e) const
    {
        return e.recordOffset >= tableEnd && e.recordOffset + static_cast<long long>(kAlbumRecordSize) <= size;
    }

    static bool fits(std::int32_t pictureCount, long long recordOffset, long long fileSize)
    {
        return pictureCount >= 0 && recordOffset + albumBlockBytes(pictureCount) <= fileSize;
    }

    // The one pass over the album blocks, in file order: each album's
    // picture count and the ids of its pictures.
    void readAlbumBlocks()
    {
        std::vector<std::uint32_t> order;
        order.reserve(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].isFree() && nodes[i].kind == kKindAlbum && recordInFile(nodes[i]))
                order.push_back(static_cast<std::uint32_t>(i));
        blocks.reserve(order.size());
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return nodes[a].recordOffset < nodes[b].recordOffset;
        });
        found.assign(nodes.size(), AlbumFound{});
        // No more ids than picture records fit after the table.
        pictureIds.reserve(static_cast<std::size_t>(std::max(size - tableEnd, 0LL)) / kPictureRecordSize);
        long long readUpTo = tableEnd;   // end of the blocks gathered so far
        for (const std::uint32_t i : order) {
            const long long offset = nodes[i].recordOffset;
            AlbumFound& album = found[i];
            // A record that cannot be read counts as one of zeros.
            const std::uint8_t* record = reader.at(offset, kAlbumRecordSize);
            album.pictureCount = record ? getI32(record + album_field::PictureCount) : 0;
            // Blocks that overlap one gathered before them are read in table
            // order later, so that what is kept never exceeds the file.
            if (!fits(album.pictureCount, offset, size) || offset < readUpTo)
                continue;
            album.firstId = static_cast<std::uint32_t>(pictureIds.size());
            const long long first = offset + static_cast<long long>(kAlbumRecordSize);
            for (std::int32_t p = 0; p < album.pictureCount; ++p) {
                const std::uint8_t* picture =
                    reader.at(first + static_cast<long long>(p) * static_cast<long long>(kPictureRecordSize), kPictureRecordSize);
                if (!picture)
                    break;
                pictureIds.push_back(getI32(picture + picture_field::PictureId));
                ++album.idsRead;
            }
            readUpTo = offset + albumBlockBytes(album.pictureCount);
        }
    }

    void albumBlock(const Node& e, IdSet& pictureIdsSeen)
    {
        if (!recordInFile(e)) {
            report(nodeName(e) + ": record offset " + std::to_string(e.recordOffset)
                   + " does not point at an album record");
            return;
        }
        const AlbumFound& album = found[static_cast<std::size_t>(&e - nodes.data())];
        const long long first = e.recordOffset + static_cast<long long>(kAlbumRecordSize);
        const long long end = e.recordOffset + albumBlockBytes(album.pictureCount);
        if (!fits(album.pictureCount, e.recordOffset, size)) {
            report(nodeName(e) + ": its " + std::to_string(album.pictureCount)
                   + " picture records do not fit in the file");
            return;
        }
        blocks.push_back({end, e.recordOffset, static_cast<std::uint32_t>(&e - nodes.data())});
        auto checkId = [&](std::int32_t pictureId) {
            if (!pictureIdsSeen.insert(pictureId))
                report(nodeName(e) + ": picture id " + std::to_string(pictureId) + " is used more than once");
            if (pictureId >= header.nextPictureId)
                report(nodeName(e) + ": picture id " + std::to_string(pictureId)
                       + " is not below the next picture id " + std::to_string(header.nextPictureId));
        };
        if (album.gathered()) {
            for (std::int32_t p = 0; p < album.idsRead; ++p)
                checkId(pictureIds[album.firstId + static_cast<std::size_t>(p)]);
            return;
        }
        std::array<std::uint8_t, kPictureRecordSize> pictureBytes{};
        for (std::int32_t p = 0; p < album.pictureCount; ++p) {
            const long long at = first + static_cast<long long>(p) * static_cast<long long>(kPictureRecordSize);
            if (!file.readAll(at, pictureBytes.data(), pictureBytes.size()))
                break;
            checkId(getI32(&pictureBytes[picture_field::PictureId]));
        }
    }

    // No two album blocks overlap.
    void overlaps()
    {
        std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.begin < b.begin; });
        for (std::size_t i = 1; i < blocks.size(); ++i)
            if (blocks[i].begin < blocks[i - 1].end)
                report(nodeName(nodes[blocks[i].node]) + ": its album block overlaps that of "
                       + nodeName(nodes[blocks[i - 1].node]));
    }

    // The tail album's block is the last one in the file.
    void tailAlbum()
    {
        if (header.tailAlbumId == 0)
            return;
        const Node* tail = byId.find(header.tailAlbumId);
        if (!tail || tail->kind != kKindAlbum)
            return;
        auto block = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return &nodes[b.node] == tail; });
        if (block != blocks.end() && block + 1 != blocks.end())
            report("tail album " + std::to_string(header.tailAlbumId) + " is not the last album block in the file");
    }
};

} // namespace

std::vector<std::string> CheckCatalogue(const std::filesystem::path& file)
{
    const files::FileHandle handle(files::openFile(file.string(), Access::ReadOnly, false));
    if (!handle.isOpen())
        return {std::string(LoadStr(str::OpenDbError)) + file.string() + ": " + files::systemErrorText(errno)};
    Check check(handle, files::fileSize(handle.get()));
    if (check.readHeader() && check.readNodeTable()) {
        check.ids();
        check.parents();
        check.ancestry();
        check.albumBlocks();
        check.overlaps();
        check.tailAlbum();
    }
    return std::move(check.problems);
}

} // namespace pictura
