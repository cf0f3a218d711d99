// SPDX-License-Identifier: GPL-3.0-or-later
// Byte layout of the catalogue's records, and the tree order of a node table.
#include "Albumdb.h"

#include <cstring>
#include <unordered_map>

namespace pictura {

namespace H = catalogue_header;
namespace N = node_field;
namespace A = album_field;
namespace P = picture_field;

std::array<std::uint8_t, kHeaderSize> AlbumHeader::encode() const
{
    std::array<std::uint8_t, kHeaderSize> b{};
    putU32(&b[H::Magic], magic);
    putI32(&b[H::Version], version);
    putI32(&b[H::CreatedTime], createdTime);
    putI32(&b[H::CreatedTimeHalved], createdTimeHalved);
    putI32(&b[H::LastOpened], lastOpened);
    putI32(&b[H::BlockCount], blockCount);
    putI32(&b[H::NodeCount], nodeCount);
    putI32(&b[H::NextNodeId], nextNodeId);
    putI32(&b[H::NextPictureId], nextPictureId);
    putI32(&b[H::TailAlbumId], tailAlbumId);
    return b;
}

AlbumHeader AlbumHeader::decode(const std::uint8_t* b)
{
    AlbumHeader h;
    h.magic = getU32(&b[H::Magic]);
    h.version = getI32(&b[H::Version]);
    h.createdTime = getI32(&b[H::CreatedTime]);
    h.createdTimeHalved = getI32(&b[H::CreatedTimeHalved]);
    h.lastOpened = getI32(&b[H::LastOpened]);
    h.blockCount = getI32(&b[H::BlockCount]);
    h.nodeCount = getI32(&b[H::NodeCount]);
    h.nextNodeId = getI32(&b[H::NextNodeId]);
    h.nextPictureId = getI32(&b[H::NextPictureId]);
    h.tailAlbumId = getI32(&b[H::TailAlbumId]);
    return h;
}

std::array<std::uint8_t, kNodeEntrySize> NodeEntry::encode() const
{
    std::array<std::uint8_t, kNodeEntrySize> b{};
    putI32(&b[N::Id], id);
    putI32(&b[N::ParentId], parentId);
    putI32(&b[N::Kind], kind);
    copyTextField(&b[N::Name], kAlbumNameFieldSize, name);
    putI32(&b[N::RecordOffset], recordOffset);
    return b;
}

NodeEntry NodeEntry::decode(const std::uint8_t* b)
{
    NodeEntry e;
    e.id = getI32(&b[N::Id]);
    e.parentId = getI32(&b[N::ParentId]);
    e.kind = getI32(&b[N::Kind]);
    e.name = readTextField(&b[N::Name], kAlbumNameFieldSize);
    e.recordOffset = getI32(&b[N::RecordOffset]);
    return e;
}

std::array<std::uint8_t, kAlbumRecordSize> AlbumRecord::encode() const
{
    std::array<std::uint8_t, kAlbumRecordSize> b{};
    copyTextField(&b[A::Name], kAlbumNameFieldSize, name);
    copyTextField(&b[A::Music], kMusicPathFieldSize, music);
    copyTextField(&b[A::Comment], kAlbumCommentFieldSize, comment);
    putI32(&b[A::PictureCount], pictureCount);
    putI32(&b[A::Created], created);
    return b;
}

AlbumRecord AlbumRecord::decode(const std::uint8_t* b)
{
    AlbumRecord r;
    r.name = readTextField(&b[A::Name], kAlbumNameFieldSize);
    r.music = readTextField(&b[A::Music], kMusicPathFieldSize);
    r.comment = readTextField(&b[A::Comment], kAlbumCommentFieldSize);
    r.pictureCount = getI32(&b[A::PictureCount]);
    r.created = getI32(&b[A::Created]);
    return r;
}

std::array<std::uint8_t, kPictureRecordSize> PictureRecord::encode() const
{
    std::array<std::uint8_t, kPictureRecordSize> b{};
    copyTextField(&b[P::Path], kPicturePathFieldSize, path);
    putI32(&b[P::PictureId], pictureId);
    std::memcpy(&b[P::Caption], caption.data(), kCaptionBlockSize);
    putI32(&b[P::BackgroundColour], backgroundColour);
    return b;
}

PictureRecord PictureRecord::decode(const std::uint8_t* b)
{
    PictureRecord r;
    r.path = readTextField(&b[P::Path], kPicturePathFieldSize);
    r.pictureId = getI32(&b[P::PictureId]);
    std::memcpy(r.caption.data(), &b[P::Caption], kCaptionBlockSize);
    r.backgroundColour = getI32(&b[P::BackgroundColour]);
    return r;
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
    out.reserve(table.size());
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
