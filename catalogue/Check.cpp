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
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

std::string nodeName(const NodeEntry& e)
{
    return "node " + std::to_string(e.id) + " (" + e.name + ")";
}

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
        , m_buffer(kPiece)
    {
    }

    // The `count` bytes (at most kPiece) at `offset`; nullptr when the file
    // does not hold them all (it ends before them, or the read fails).
    const std::uint8_t* at(long long offset, std::size_t count)
    {
        if (offset >= m_start && offset + static_cast<long long>(count) <= m_start + static_cast<long long>(m_length))
            return m_buffer.data() + (offset - m_start);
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
            std::memmove(m_buffer.data(), m_buffer.data() + (offset - m_start), kept);
        }
        m_start = offset;
        m_length = kept;
        const long long from = offset + static_cast<long long>(kept);
        const std::size_t room = std::min<long long>(static_cast<long long>(kPiece - kept), std::max(m_size - from, 0LL));
        const std::size_t want = std::max(room, count - kept);
        const long long got = files::readFileAt(m_handle, m_buffer.data() + kept, want, from);
        if (got > 0)
            m_length += static_cast<std::size_t>(got);
        return count <= m_length ? m_buffer.data() : nullptr;
    }

private:
    int m_handle;
    long long m_size;
    std::vector<std::uint8_t> m_buffer;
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

// What the file holds for one album entry whose record lies in the file.
struct AlbumFound {
    std::int32_t pictureCount = 0;
    bool gathered = false;       // its picture ids are in Check::pictureIds
    std::size_t firstId = 0;     // index of its first id there
    std::int32_t idsRead = 0;    // picture records read (fewer when a read failed)
};

// An album block as found in the file.
struct Block {
    long long begin;
    long long end;
    const NodeEntry* node;
};

// What the checks learn about the file, part by part.
struct Check {
    Check(const files::FileHandle& opened, std::string name) : file(opened), path(std::move(name)) {}

    const files::FileHandle& file;
    std::string path;
    long long size = 0;
    AlbumHeader header;
    long long tableEnd = 0;
    std::vector<NodeEntry> nodes;
    std::unordered_map<std::int32_t, const NodeEntry*> byId;
    std::vector<Block> blocks;
    std::vector<AlbumFound> found;         // by entry, for albums whose record is in the file
    std::vector<std::int32_t> pictureIds;  // of the albums gathered in file order
    std::vector<std::string> problems;

    void report(std::string text) { problems.push_back(std::move(text)); }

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
        try {
            nodes = AlbumDB::ReadNodeTable(file.get(), header.blockCount, path);
        } catch (const CatalogueError&) {
            report("the node table cannot be read");
            return false;
        }
        return true;
    }

    // Ids unique, non-negative and below the next id; kinds known; the node
    // count equal to the live entries.
    void ids()
    {
        byId.reserve(nodes.size());
        std::int32_t live = 0;
        for (const NodeEntry& e : nodes) {
            if (e.isFree())
                continue;
            ++live;
            if (!byId.emplace(e.id, &e).second)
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
        for (const NodeEntry& e : nodes) {
            if (e.isFree() || e.parentId == 0)
                continue;
            auto parent = byId.find(e.parentId);
            if (parent == byId.end() || parent->second->kind != kKindFolder)
                report(nodeName(e) + ": parent " + std::to_string(e.parentId) + " is not a live folder");
        }
    }

    // No node is its own ancestor. Each chain of parents is followed once
    // (linear time even for deep chains); a chain that comes back to a node
    // on it is a cycle, and each node of the cycle is reported.
    void ancestry()
    {
        std::vector<std::uint8_t> states(nodes.size(), 0);   // 1 on the current chain, 2 done
        auto state = [&](const NodeEntry* node) -> std::uint8_t& {
            return states[static_cast<std::size_t>(node - nodes.data())];
        };
        std::vector<const NodeEntry*> chain;
        for (const NodeEntry& e : nodes) {
            if (e.isFree() || state(&e) != 0)
                continue;
            chain.clear();
            const NodeEntry* node = &e;
            while (node && state(node) == 0) {
                state(node) = 1;
                chain.push_back(node);
                auto up = node->parentId == 0 ? byId.end() : byId.find(node->parentId);
                node = up == byId.end() ? nullptr : up->second;
            }
            if (node && state(node) == 1) {
                auto first = std::find(chain.begin(), chain.end(), node);
                for (auto it = first; it != chain.end(); ++it)
                    report(nodeName(**it) + " is its own ancestor");
            }
            for (const NodeEntry* done : chain)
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
        for (const NodeEntry& e : nodes) {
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

    bool recordInFile(const NodeEntry& e) const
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
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].isFree() && nodes[i].kind == kKindAlbum && recordInFile(nodes[i]))
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return nodes[a].recordOffset < nodes[b].recordOffset;
        });
        found.assign(nodes.size(), AlbumFound{});
        Reader reader(file.get(), size);
        long long readUpTo = tableEnd;   // end of the blocks gathered so far
        for (const std::size_t i : order) {
            const long long offset = nodes[i].recordOffset;
            AlbumFound& album = found[i];
            // A record that cannot be read counts as one of zeros.
            const std::uint8_t* record = reader.at(offset, kAlbumRecordSize);
            album.pictureCount = record ? getI32(record + album_field::PictureCount) : 0;
            // Blocks that overlap one gathered before them are read in table
            // order later, so that what is kept never exceeds the file.
            if (!fits(album.pictureCount, offset, size) || offset < readUpTo)
                continue;
            album.gathered = true;
            album.firstId = pictureIds.size();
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

    void albumBlock(const NodeEntry& e, IdSet& pictureIdsSeen)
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
        blocks.push_back({e.recordOffset, end, &e});
        auto checkId = [&](std::int32_t pictureId) {
            if (!pictureIdsSeen.insert(pictureId))
                report(nodeName(e) + ": picture id " + std::to_string(pictureId) + " is used more than once");
            if (pictureId >= header.nextPictureId)
                report(nodeName(e) + ": picture id " + std::to_string(pictureId)
                       + " is not below the next picture id " + std::to_string(header.nextPictureId));
        };
        if (album.gathered) {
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
                report(nodeName(*blocks[i].node) + ": its album block overlaps that of "
                       + nodeName(*blocks[i - 1].node));
    }

    // The tail album's block is the last one in the file.
    void tailAlbum()
    {
        if (header.tailAlbumId == 0)
            return;
        auto tail = byId.find(header.tailAlbumId);
        if (tail == byId.end() || tail->second->kind != kKindAlbum)
            return;
        auto block = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.node == tail->second; });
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
    Check check(handle, file.string());
    check.size = files::fileSize(handle.get());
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
