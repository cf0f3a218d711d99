// Byte layout of the catalogue's records, and the tree order of a node table.
#include "Albumdb.h"

#include <cstring>
#include <unordered_map>

namespace pictura {

std::array<std::uint8_t, kHeaderSize> AlbumHeader::encode() const
{
    std::array<std::uint8_t, kHeaderSize> b{};
    putU32(&b[0], magic);
    putI32(&b[4], version);
    putI32(&b[8], createdTime);
    putI32(&b[12], createdTimeHalved);
    putI32(&b[16], lastOpened);
    putI32(&b[44], blockCount);
    putI32(&b[48], nodeCount);
    putI32(&b[52], nextNodeId);
    putI32(&b[56], nextPictureId);
    putI32(&b[60], tailAlbumId);
    return b;
}

AlbumHeader AlbumHeader::decode(const std::uint8_t* b)
{
    AlbumHeader h;
    h.magic = getU32(&b[0]);
    h.version = getI32(&b[4]);
    h.createdTime = getI32(&b[8]);
    h.createdTimeHalved = getI32(&b[12]);
    h.lastOpened = getI32(&b[16]);
    h.blockCount = getI32(&b[44]);
    h.nodeCount = getI32(&b[48]);
    h.nextNodeId = getI32(&b[52]);
    h.nextPictureId = getI32(&b[56]);
    h.tailAlbumId = getI32(&b[60]);
    return h;
}

std::array<std::uint8_t, kNodeEntrySize> NodeEntry::encode() const
{
    std::array<std::uint8_t, kNodeEntrySize> b{};
    putI32(&b[0], id);
    putI32(&b[4], parentId);
    putI32(&b[8], kind);
    copyTextField(&b[12], kNameSize, name);
    putI32(&b[76], recordOffset);
    return b;
}

NodeEntry NodeEntry::decode(const std::uint8_t* b)
{
    NodeEntry e;
    e.id = getI32(&b[0]);
    e.parentId = getI32(&b[4]);
    e.kind = getI32(&b[8]);
    e.name = readTextField(&b[12], kNameSize);
    e.recordOffset = getI32(&b[76]);
    return e;
}

std::array<std::uint8_t, kAlbumRecordSize> AlbumRecord::encode() const
{
    std::array<std::uint8_t, kAlbumRecordSize> b{};
    copyTextField(&b[0], kNameSize, name);
    copyTextField(&b[64], kMusicSize, music);
    copyTextField(&b[320], kCommentSize, comment);
    putI32(&b[832], pictureCount);
    putI32(&b[836], created);
    return b;
}

AlbumRecord AlbumRecord::decode(const std::uint8_t* b)
{
    AlbumRecord r;
    r.name = readTextField(&b[0], kNameSize);
    r.music = readTextField(&b[64], kMusicSize);
    r.comment = readTextField(&b[320], kCommentSize);
    r.pictureCount = getI32(&b[832]);
    r.created = getI32(&b[836]);
    return r;
}

std::array<std::uint8_t, kPictureRecordSize> PictureRecord::encode() const
{
    std::array<std::uint8_t, kPictureRecordSize> b{};
    copyTextField(&b[0], kPathSize, path);
    putI32(&b[256], pictureId);
    std::memcpy(&b[260], caption.data(), kCaptionBlockSize);
    putI32(&b[860], backgroundColour);
    return b;
}

PictureRecord PictureRecord::decode(const std::uint8_t* b)
{
    PictureRecord r;
    r.path = readTextField(&b[0], kPathSize);
    r.pictureId = getI32(&b[256]);
    std::memcpy(r.caption.data(), &b[260], kCaptionBlockSize);
    r.backgroundColour = getI32(&b[860]);
    return r;
}

AlbumData AlbumData::fromBuffer(const char* buffer)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(buffer);
    return {readTextField(b, 256), readTextField(b + 256, 256), readTextField(b + 512, 512)};
}

std::vector<TreeNode> TreeOrder(const std::vector<NodeEntry>& table)
{
    // Children of every id in table order, built in one pass, so a large
    // table costs linear time.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> children;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].isFree())
            children[table[i].parentId].push_back(i);

    std::vector<TreeNode> out;
    std::vector<bool> shown(table.size(), false);
    // Explicit stack of (children list, next position, depth): a damaged
    // table (duplicate ids, deep chains) can neither loop nor overflow the
    // call stack, and every entry appears at most once.
    struct Level {
        const std::vector<std::size_t>* list;
        std::size_t next;
        int depth;
    };
    std::vector<Level> stack;
    if (auto top = children.find(0); top != children.end())
        stack.push_back({&top->second, 0, 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.list->size()) {
            stack.pop_back();
            continue;
        }
        const std::size_t i = (*level.list)[level.next++];
        if (shown[i])
            continue;
        shown[i] = true;
        const NodeEntry& e = table[i];
        const int depth = level.depth;
        out.push_back({e.id, e.parentId, e.kind, e.name, depth, i});
        if (e.isFolder())
            if (auto inner = children.find(e.id); inner != children.end())
                stack.push_back({&inner->second, 0, depth + 1});
    }
    return out;
}

} // namespace pictura
