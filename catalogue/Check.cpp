// Verification of a catalogue file against the rules every writer keeps.
#include "Albumdb.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

struct Reader {
    int handle;
    ~Reader() { files::closeFile(handle); }
    bool readAt(long long offset, std::uint8_t* buffer, std::size_t count) const
    {
        return files::seekFile(handle, offset, Origin::Begin) == offset
            && files::readFile(handle, buffer, count) == static_cast<long long>(count);
    }
};

std::string nodeName(const NodeEntry& e)
{
    return "node " + std::to_string(e.id) + " (" + e.name + ")";
}

} // namespace

std::vector<std::string> CheckCatalogue(const std::filesystem::path& file)
{
    std::vector<std::string> problems;
    const int handle = files::openFile(file.string(), Access::ReadOnly, false);
    if (handle < 0) {
        problems.push_back(std::string(LoadStr(str::OpenDbError)) + files::systemErrorText(errno));
        return problems;
    }
    Reader reader{handle};
    const long long size = files::fileSize(handle);

    std::array<std::uint8_t, kHeaderSize> headerBytes{};
    if (size < static_cast<long long>(kHeaderSize) || !reader.readAt(0, headerBytes.data(), headerBytes.size())) {
        problems.push_back("the file is shorter than its 384-byte header");
        return problems;
    }
    const AlbumHeader header = AlbumHeader::decode(headerBytes.data());
    if (header.magic != kAlbumMagic) {
        problems.push_back("album file error: the file does not start with the catalogue's magic number");
        return problems;
    }
    if (header.version > kAlbumVersion)
        problems.push_back("file version error: version " + std::to_string(header.version) + " is above 300");
    if (header.blockCount < 1) {
        problems.push_back("block count " + std::to_string(header.blockCount) + " is below 1");
        return problems;
    }
    const long long tableEnd = static_cast<long long>(kHeaderSize)
        + static_cast<long long>(header.blockCount) * static_cast<long long>(kNodeBlockSize);
    if (tableEnd > size) {
        problems.push_back("the file (" + std::to_string(size) + " bytes) is shorter than its node table of "
                           + std::to_string(header.blockCount) + " blocks");
        return problems;
    }

    // A sparse file may claim a table of gigabytes in a few kilobytes.
    if (files::firstHole(handle, 0) < tableEnd) {
        problems.push_back("the node table of " + std::to_string(header.blockCount)
                           + " blocks is not in the file (it has holes)");
        return problems;
    }
    std::vector<NodeEntry> nodes;
    try {
        nodes = AlbumDB::ReadNodeTable(handle, header.blockCount);
    } catch (const CatalogueError&) {
        problems.push_back("the node table cannot be read");
        return problems;
    }

    // Ids and the counters.
    std::map<std::int32_t, const NodeEntry*> byId;
    std::int32_t live = 0;
    for (const NodeEntry& e : nodes) {
        if (e.isFree())
            continue;
        ++live;
        if (!byId.emplace(e.id, &e).second)
            problems.push_back("node id " + std::to_string(e.id) + " is used more than once");
        if (e.id >= header.nextNodeId)
            problems.push_back(nodeName(e) + ": id is not below the next node id " + std::to_string(header.nextNodeId));
        if (e.id < 0)
            problems.push_back(nodeName(e) + ": id is negative");
        if (e.kind != kKindFolder && e.kind != kKindAlbum)
            problems.push_back(nodeName(e) + ": kind " + std::to_string(e.kind) + " is neither folder nor album");
    }
    if (live != header.nodeCount)
        problems.push_back("node count " + std::to_string(header.nodeCount) + " differs from the "
                           + std::to_string(live) + " live entries");

    // Parents.
    for (const NodeEntry& e : nodes) {
        if (e.isFree() || e.parentId == 0)
            continue;
        auto parent = byId.find(e.parentId);
        if (parent == byId.end() || parent->second->kind != kKindFolder)
            problems.push_back(nodeName(e) + ": parent " + std::to_string(e.parentId) + " is not a live folder");
    }

    // Ancestry: follow each chain of parents once (linear time even for deep
    // chains); a chain that comes back to a node on it is a cycle, and each
    // node of the cycle is its own ancestor.
    std::map<const NodeEntry*, int> state;   // 1 on the current chain, 2 done
    for (const NodeEntry& e : nodes) {
        if (e.isFree() || state[&e] != 0)
            continue;
        std::vector<const NodeEntry*> chain;
        const NodeEntry* node = &e;
        while (node && state[node] == 0) {
            state[node] = 1;
            chain.push_back(node);
            auto up = node->parentId == 0 ? byId.end() : byId.find(node->parentId);
            node = up == byId.end() ? nullptr : up->second;
        }
        if (node && state[node] == 1) {
            auto first = std::find(chain.begin(), chain.end(), node);
            for (auto it = first; it != chain.end(); ++it)
                problems.push_back(nodeName(**it) + " is its own ancestor");
        }
        for (const NodeEntry* done : chain)
            state[done] = 2;
    }

    // Album blocks: in the file, not overlapping, picture ids unique.
    struct Block {
        long long begin;
        long long end;
        const NodeEntry* node;
    };
    std::vector<Block> blocks;
    std::set<std::int32_t> pictureIds;
    std::array<std::uint8_t, kAlbumRecordSize> recordBytes{};
    std::array<std::uint8_t, kPictureRecordSize> pictureBytes{};
    for (const NodeEntry& e : nodes) {
        if (e.isFree())
            continue;
        if (e.kind != kKindAlbum) {
            if (e.recordOffset != 0)
                problems.push_back(nodeName(e) + ": a folder with record offset " + std::to_string(e.recordOffset));
            continue;
        }
        if (e.recordOffset < tableEnd || e.recordOffset + static_cast<long long>(kAlbumRecordSize) > size) {
            problems.push_back(nodeName(e) + ": record offset " + std::to_string(e.recordOffset)
                               + " does not point at an album record");
            continue;
        }
        reader.readAt(e.recordOffset, recordBytes.data(), recordBytes.size());
        const AlbumRecord record = AlbumRecord::decode(recordBytes.data());
        const long long end = e.recordOffset + static_cast<long long>(kAlbumRecordSize)
            + static_cast<long long>(record.pictureCount) * static_cast<long long>(kPictureRecordSize);
        if (record.pictureCount < 0 || end > size) {
            problems.push_back(nodeName(e) + ": its " + std::to_string(record.pictureCount)
                               + " picture records do not fit in the file");
            continue;
        }
        blocks.push_back({e.recordOffset, end, &e});
        for (std::int32_t p = 0; p < record.pictureCount; ++p) {
            const long long at = e.recordOffset + static_cast<long long>(kAlbumRecordSize)
                + static_cast<long long>(p) * static_cast<long long>(kPictureRecordSize);
            if (!reader.readAt(at, pictureBytes.data(), pictureBytes.size()))
                break;
            const PictureRecord picture = PictureRecord::decode(pictureBytes.data());
            if (!pictureIds.insert(picture.pictureId).second)
                problems.push_back(nodeName(e) + ": picture id " + std::to_string(picture.pictureId)
                                   + " is used more than once");
            if (picture.pictureId >= header.nextPictureId)
                problems.push_back(nodeName(e) + ": picture id " + std::to_string(picture.pictureId)
                                   + " is not below the next picture id " + std::to_string(header.nextPictureId));
        }
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i].begin < blocks[i - 1].end)
            problems.push_back(nodeName(*blocks[i].node) + ": its album block overlaps that of "
                               + nodeName(*blocks[i - 1].node));

    // The tail album: its block is the last one and ends within the file.
    if (header.tailAlbumId != 0) {
        auto tail = byId.find(header.tailAlbumId);
        if (tail != byId.end() && tail->second->kind == kKindAlbum) {
            auto block = std::find_if(blocks.begin(), blocks.end(),
                                      [&](const Block& b) { return b.node == tail->second; });
            if (block != blocks.end() && block + 1 != blocks.end())
                problems.push_back("tail album " + std::to_string(header.tailAlbumId)
                                   + " is not the last album block in the file");
        }
    }
    return problems;
}

} // namespace pictura
