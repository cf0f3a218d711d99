// SPDX-License-Identifier: GPL-3.0-or-later
// Verification of a catalogue file against the rules every writer keeps:
// one small check per rule, run in the order of the file's parts. The checks
// of the header and the node table stop the run (nothing after them can be
// read); every other check reports and lets the next one run.
#include "Albumdb.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

std::string nodeName(const NodeEntry& e)
{
    return "node " + std::to_string(e.id) + " (" + e.name + ")";
}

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
    std::map<std::int32_t, const NodeEntry*> byId;
    std::vector<Block> blocks;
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
                    report(nodeName(**it) + " is its own ancestor");
            }
            for (const NodeEntry* done : chain)
                state[done] = 2;
        }
    }

    // A folder has no record; an album's record and pictures lie in the file
    // after the node table, and its picture ids are unique and below the next
    // picture id. Albums whose block fits are kept for the checks after this.
    void albumBlocks()
    {
        std::set<std::int32_t> pictureIds;
        for (const NodeEntry& e : nodes) {
            if (e.isFree())
                continue;
            if (e.kind != kKindAlbum) {
                if (e.recordOffset != 0)
                    report(nodeName(e) + ": a folder with record offset " + std::to_string(e.recordOffset));
                continue;
            }
            albumBlock(e, pictureIds);
        }
    }

    void albumBlock(const NodeEntry& e, std::set<std::int32_t>& pictureIds)
    {
        if (e.recordOffset < tableEnd || e.recordOffset + static_cast<long long>(kAlbumRecordSize) > size) {
            report(nodeName(e) + ": record offset " + std::to_string(e.recordOffset)
                   + " does not point at an album record");
            return;
        }
        std::array<std::uint8_t, kAlbumRecordSize> recordBytes{};
        file.readAll(e.recordOffset, recordBytes.data(), recordBytes.size());
        const AlbumRecord record = AlbumRecord::decode(recordBytes.data());
        const long long first = e.recordOffset + static_cast<long long>(kAlbumRecordSize);
        const long long end = e.recordOffset + albumBlockBytes(record.pictureCount);
        if (record.pictureCount < 0 || end > size) {
            report(nodeName(e) + ": its " + std::to_string(record.pictureCount)
                   + " picture records do not fit in the file");
            return;
        }
        blocks.push_back({e.recordOffset, end, &e});
        std::array<std::uint8_t, kPictureRecordSize> pictureBytes{};
        for (std::int32_t p = 0; p < record.pictureCount; ++p) {
            const long long at = first + static_cast<long long>(p) * static_cast<long long>(kPictureRecordSize);
            if (!file.readAll(at, pictureBytes.data(), pictureBytes.size()))
                break;
            const PictureRecord picture = PictureRecord::decode(pictureBytes.data());
            if (!pictureIds.insert(picture.pictureId).second)
                report(nodeName(e) + ": picture id " + std::to_string(picture.pictureId) + " is used more than once");
            if (picture.pictureId >= header.nextPictureId)
                report(nodeName(e) + ": picture id " + std::to_string(picture.pictureId)
                       + " is not below the next picture id " + std::to_string(header.nextPictureId));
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
