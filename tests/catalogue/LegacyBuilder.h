// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CatalogueFixture.h"

namespace pictura::test {

// Builds a legacy catalogue (olddata.db, format 200) byte by byte.
struct LegacyPicture {
    std::string path;
    // The picture id, written as 16 bits at record offset 260.
    std::uint16_t id = 0;
    std::string text;       // caption text at 264 (21 bytes)
    std::string comment;    // at 285 (501 bytes)
    // Written as one signed byte at record offset 786.
    std::int8_t position = 0;
    std::uint8_t fontSeed = 0;   // fills the 60-byte block at 792
    // Written as 32 bits at record offset 852, the last field of the 856-byte record.
    std::int32_t colour = 0;
};

// One 272-byte table entry plus, for a named album, a block appended after the table.
struct LegacyNode {
    std::uint16_t id = 0;
    std::uint16_t parent = 0;
    std::uint16_t kind = 0;   // 1 album
    std::string name;         // empty: a free entry
    std::string music;
    std::string comment;
    // An MS-DOS packed date and time, written at block offset 772.
    std::uint32_t date = 0;
    std::vector<LegacyPicture> pictures;
};

struct LegacyFile {
    std::string magic = "albumdb";
    std::uint16_t version = 200;
    std::uint16_t liveCount = 0;   // 0: counted from the nodes
    std::uint16_t nextNodeId = 0;  // 0: one above the highest id
    // 0: one above the highest picture id.
    std::uint16_t nextPictureId = 0;
    std::vector<LegacyNode> nodes;
};

// Writes the low byte first; at() throws if either byte lies past the end of the string.
inline void putLe16(std::string& bytes, std::size_t offset, std::uint16_t value)
{
    bytes.at(offset) = static_cast<char>(value);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

// Entry offsets of each album block, in node order (0 for folders).
inline std::string buildLegacy(const LegacyFile& file, std::vector<std::size_t>* albumOffsets = nullptr)
{
    // The live count covers only named nodes, while the maxima give the next-id defaults when the
    // file leaves them at 0.
    std::uint16_t live = 0, maxNode = 0, maxPicture = 0;
    for (const LegacyNode& n : file.nodes) {
        if (!n.name.empty())
            ++live;
        maxNode = std::max(maxNode, n.id);
        for (const auto& p : n.pictures)
            maxPicture = std::max(maxPicture, p.id);
    }
    // A 28-byte header and one 272-byte entry for every node, free ones included; album blocks are
    // appended after the table.
    std::string b(28 + 272 * file.nodes.size(), '\0');
    putText(b, 0, file.magic.substr(0, 8));
    putLe16(b, 8, file.version);
    putLe16(b, 12, file.liveCount ? file.liveCount : live);
    // Offset 16 holds the total number of entries, free ones included, and offset 12 the live
    // count.
    putLe16(b, 16, static_cast<std::uint16_t>(file.nodes.size()));
    putLe16(b, 20, file.nextNodeId ? file.nextNodeId : static_cast<std::uint16_t>(maxNode + 1));
    putLe16(b, 24, file.nextPictureId ? file.nextPictureId : static_cast<std::uint16_t>(maxPicture + 1));
    for (std::size_t i = 0; i < file.nodes.size(); ++i) {
        const LegacyNode& n = file.nodes[i];
        const std::size_t e = 28 + 272 * i;
        putLe16(b, e, n.id);
        putLe16(b, e + 4, n.parent);
        putLe16(b, e + 8, n.kind);
        putText(b, e + 12, n.name);
        if (albumOffsets)
            albumOffsets->push_back(0);
        // Folders and free entries get no block, so their offset field at entry offset 268 stays
        // zero.
        if (n.kind != 1 || n.name.empty())
            continue;
        // Each block starts at the current end of the bytes, so blocks follow one another in node
        // order.
        const std::size_t at = b.size();
        if (albumOffsets)
            albumOffsets->back() = at;
        putLe32(b, e + 268, static_cast<std::uint32_t>(at));
        // A block is a 776-byte album header plus 856 bytes per picture, e.g. 2 pictures give 776
        // + 1712 = 2488 bytes.
        b.resize(at + 776 + 856 * n.pictures.size(), '\0');
        putText(b, at, n.name);
        putText(b, at + 256, n.music);
        putText(b, at + 512, n.comment);
        putLe16(b, at + 768, static_cast<std::uint16_t>(n.pictures.size()));
        putLe32(b, at + 772, n.date);
        for (std::size_t k = 0; k < n.pictures.size(); ++k) {
            const LegacyPicture& p = n.pictures[k];
            const std::size_t r = at + 776 + 856 * k;
            putText(b, r, p.path);
            putText(b, r + 256, "junk");   // never read
            putLe16(b, r + 260, p.id);
            b.at(r + 262) = '\x7f';          // the slot's upper half is never read
            putText(b, r + 264, p.text);
            putText(b, r + 285, p.comment);
            b.at(r + 786) = static_cast<char>(p.position);
            putText(b, r + 787, "skip");     // never read
            // Byte f of the font block is fontSeed + f, wrapping at 256; seed 10 gives 10 to 69.
            for (std::size_t f = 0; f < 60; ++f)
                b.at(r + 792 + f) = static_cast<char>(p.fontSeed + f);
            putLe32(b, r + 852, static_cast<std::uint32_t>(p.colour));
        }
    }
    return b;
}

// MS-DOS packed date and time.
inline std::uint32_t dosDate(int year, int month, int day, int hour, int minute, int second)
{
    // The year since 1980 sits in bits 25 to 31, the month in 21 to 24, the day in 16 to 20, the
    // hour in 11 to 15, the minute in 5 to 10 and the seconds halved in 0 to 4.
    return static_cast<std::uint32_t>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | second / 2);
}

} // namespace pictura::test
