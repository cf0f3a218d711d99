// SPDX-License-Identifier: GPL-3.0-or-later
// Byte layout of the catalogue's records, and the tree order of a node table.
#include "Albumdb.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pictura {

namespace H = catalogue_header;
namespace N = node_field;
namespace A = album_field;
namespace P = picture_field;

// Each field is written at its fixed offset in the catalogue_header layout; bytes that no field
// covers stay zero because the array is value-initialised.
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

// The caller must supply at least kHeaderSize readable bytes; magic and version are taken as they
// stand, and nothing here checks them.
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

// Encoding is field by field into a zeroed array, so padding between fields is always zero; the
// name goes through copyTextField limited to kAlbumNameFieldSize bytes.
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

// The three text fields each get their own fixed width, so an over-long string cannot spill into
// the next field's bytes.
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

// The caption block is copied raw, kCaptionBlockSize bytes, with no interpretation of its
// contents.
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

// The live entries are returned in depth-first pre-order. Roots are entries whose parentId is 0,
// and only folders are descended into, so entries under a missing parent or under an album are
// left out. Example: A(id 1, parent 0, folder), B(id 2, parent 1), C(id 3, parent 0) gives A at
// depth 0, B at depth 1, then C at depth 0.
std::vector<TreeNode> TreeOrder(const std::vector<NodeEntry>& table)
{
    // The live entries by parent id, each parent's children in table order:
    // one sort of a flat list, then a binary search per folder, so a large
    // table costs n log n time and no allocation per node.
    struct Child {
        std::int32_t parentId;
        std::uint32_t index;
    };
    std::vector<Child> byParent;
    byParent.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].isFree())
            byParent.push_back({table[i].parentId, static_cast<std::uint32_t>(i)});
    // Stable in effect: the index breaks ties, which keeps table order.
    std::sort(byParent.begin(), byParent.end(), [](const Child& a, const Child& b) {
        return a.parentId != b.parentId ? a.parentId < b.parentId : a.index < b.index;
    });
    using Range = std::pair<const Child*, const Child*>;
    // equal_range compares only parentId, which is valid because the sort orders by parentId
    // first; the iterators are turned into pointers so a Range can sit on the stack.
    auto childrenOf = [&](std::int32_t id) -> Range {
        const auto [first, last] = std::equal_range(byParent.begin(), byParent.end(), Child{id, 0},
                                                    [](const Child& a, const Child& b) { return a.parentId < b.parentId; });
        return {byParent.data() + (first - byParent.begin()), byParent.data() + (last - byParent.begin())};
    };

    std::vector<TreeNode> out;
    out.reserve(byParent.size());
    // This is indexed by table position, not id. If two folders share id 5, both would list the
    // children of 5; the second visit to each child is skipped.
    std::vector<bool> shown(table.size(), false);
    // Explicit stack of (children left, depth): a damaged table (duplicate
    // ids, deep chains) can neither loop nor overflow the call stack, and
    // every entry appears at most once.
    struct Level {
        Range left;
        int depth;
    };
    std::vector<Level> stack;
    // Only children of id 0 seed the walk; with none, the result is empty.
    if (const Range top = childrenOf(0); top.first != top.second)
        stack.push_back({top, 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.left.first == level.left.second) {
            stack.pop_back();
            continue;
        }
        // The cursor is advanced before any child level is pushed, so the next sibling is taken
        // once that child level is popped.
        const std::size_t i = (level.left.first++)->index;
        if (shown[i])
            continue;
        shown[i] = true;
        const NodeEntry& e = table[i];
        // The depth is copied out because the push_back below may reallocate the stack, which
        // would leave the level reference dangling.
        const int depth = level.depth;
        out.push_back({e.id, e.parentId, e.kind, e.name, depth, i});
        if (e.isFolder())
            if (const Range inner = childrenOf(e.id); inner.first != inner.second)
                stack.push_back({inner, depth + 1});
    }
    return out;
}

} // namespace pictura
