// SPDX-License-Identifier: GPL-3.0-or-later
// Import of the earlier generation's catalogue olddata.db (format 200).
#include "Albumdb.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

constexpr std::size_t kLegacyHeaderSize = 28;
constexpr std::size_t kLegacyEntrySize = 272;
constexpr std::size_t kLegacyAlbumSize = 776;
constexpr std::size_t kLegacyPictureSize = 856;
constexpr std::uint16_t kLegacyVersion = 200;

struct LegacyEntry {
    std::int32_t id;
    std::int32_t parentId;
    bool album;
    std::string name;
    long long offset;
    std::int32_t pictureCount = 0;
    AlbumRecord record;
};

[[noreturn]] void damagedLegacy(const std::string& what)
{
    throw CatalogueError("olddata.db is damaged: " + what);
}

// The live entries must form a tree: ids unique, and no node its own
// ancestor. Parents that do not exist only hide a node; they are allowed.
void checkLegacyTree(const std::vector<LegacyEntry>& entries)
{
    std::unordered_map<std::int32_t, std::int32_t> parentOf;
    for (const LegacyEntry& e : entries)
        if (!parentOf.emplace(e.id, e.parentId).second)
            damagedLegacy("node id " + std::to_string(e.id) + " is used more than once");
    // Follow each chain once: 1 on the chain being followed, 2 known to end.
    std::unordered_map<std::int32_t, int> state;
    for (const LegacyEntry& e : entries) {
        std::vector<std::int32_t> chain;
        std::int32_t id = e.id;
        while (id != 0 && parentOf.count(id) && state[id] == 0) {
            state[id] = 1;
            chain.push_back(id);
            id = parentOf[id];
        }
        if (id != 0 && state[id] == 1)
            damagedLegacy("node " + std::to_string(id) + " is its own ancestor");
        for (std::int32_t done : chain)
            state[done] = 2;
    }
}

} // namespace

std::int32_t convertDosDateTime(std::uint32_t value)
{
    std::tm t{};
    const auto packed = static_cast<std::int32_t>(value);
    t.tm_year = (packed >> 25) + 1980 - 1900;
    t.tm_mon = static_cast<int>((value >> 21) & 15) - 1;
    t.tm_mday = static_cast<int>((value >> 16) & 31);
    t.tm_hour = static_cast<int>((value >> 11) & 31);
    t.tm_min = static_cast<int>((value >> 5) & 63);
    t.tm_sec = static_cast<int>(value & 31) * 2;
    t.tm_isdst = -1;   // daylight saving as the C library decides
    return static_cast<std::int32_t>(std::mktime(&t));
}

CaptionBlock convertLegacyCaption(const std::uint8_t* picture)
{
    CaptionBlock caption{};
    namespace f = caption_field;
    copyTextField(&caption[f::Author], f::AuthorSize, readTextField(&picture[264], 21));
    copyTextField(&caption[f::Comment], f::CommentSize, readTextField(&picture[285], 501));
    putI32(&caption[f::Position], static_cast<std::int32_t>(static_cast<std::int8_t>(picture[786])));
    std::memcpy(&caption[f::Font], &picture[792], f::FontSize);
    std::memcpy(&caption[f::Colour], &picture[852], 4);
    return caption;
}

namespace {

// What a legacy file holds, read and checked whole before anything is
// written, so that a damaged file imports nothing rather than half a
// catalogue.
struct LegacyCatalogue {
    std::size_t entryCount = 0;
    std::int32_t nextNodeId = 0;
    std::int32_t nextPictureId = 0;
    std::vector<LegacyEntry> entries;   // the live ones, in table order
};

// The album record of an entry, and the check that its block lies in the
// file. Adds the block's length to albumBytes.
void readLegacyAlbum(int legacy, long long size, LegacyEntry& entry, long long& albumBytes)
{
    if (entry.offset < 0 || entry.offset + static_cast<long long>(kLegacyAlbumSize) > size)
        RaiseEndOfFile();
    std::array<std::uint8_t, kLegacyAlbumSize> record{};
    FileSeek(legacy, entry.offset, Origin::Begin);
    ReadChecked(legacy, record.data(), record.size());
    entry.pictureCount = getU16(&record[768]);
    entry.record.name = truncateUtf8(readTextField(&record[0], 256), kAlbumNameFieldSize - 1);
    entry.record.music = truncateUtf8(readTextField(&record[256], 256), kMusicPathFieldSize - 1);
    entry.record.comment = truncateUtf8(readTextField(&record[512], 256), kAlbumCommentFieldSize - 1);
    entry.record.pictureCount = entry.pictureCount;
    entry.record.created = convertDosDateTime(getU32(&record[772]));
    const long long block = static_cast<long long>(kLegacyAlbumSize)
        + static_cast<long long>(entry.pictureCount) * static_cast<long long>(kLegacyPictureSize);
    if (entry.offset + block > size)
        RaiseEndOfFile();
    // Albums of a sound file never share bytes; albums that do would
    // multiply the file on import.
    albumBytes += block;
    if (albumBytes > size)
        damagedLegacy("album records overlap");
}

// Reads the legacy file; nullopt when it is not a legacy catalogue at all.
std::optional<LegacyCatalogue> readLegacyCatalogue(int legacy)
{
    std::array<std::uint8_t, kLegacyHeaderSize> header{};
    ReadChecked(legacy, header.data(), header.size());
    if (readTextField(header.data(), 8) != "albumdb" || getU16(&header[8]) != kLegacyVersion)
        return std::nullopt;
    LegacyCatalogue file;
    file.entryCount = getU16(&header[16]);
    file.nextNodeId = getU16(&header[20]);
    file.nextPictureId = getU16(&header[24]);

    const long long size = FileSizeChecked(legacy);
    if (static_cast<long long>(kLegacyHeaderSize + file.entryCount * kLegacyEntrySize) > size)
        RaiseEndOfFile();
    std::vector<std::uint8_t> table(file.entryCount * kLegacyEntrySize);
    ReadChecked(legacy, table.data(), table.size());

    long long albumBytes = 0;
    for (std::size_t i = 0; i < file.entryCount; ++i) {
        const std::uint8_t* e = &table[i * kLegacyEntrySize];
        std::string name = readTextField(&e[12], 256);
        const std::int32_t id = getU16(&e[0]);
        if (name.empty() || id == 0)
            continue;
        LegacyEntry entry{id, getU16(&e[4]), getU16(&e[8]) == 1, std::move(name),
                          static_cast<std::int32_t>(getU32(&e[268])), 0, {}};
        if (entry.album)
            readLegacyAlbum(legacy, size, entry, albumBytes);
        file.entries.push_back(std::move(entry));
    }
    checkLegacyTree(file.entries);
    return file;
}

// The catalogue's picture record of a legacy picture record.
PictureRecord convertLegacyPicture(const std::uint8_t* legacyPicture)
{
    PictureRecord picture;
    picture.path = truncateUtf8(readTextField(&legacyPicture[0], 256), kPicturePathFieldSize - 1);
    picture.pictureId = getU16(&legacyPicture[260]);
    picture.caption = convertLegacyCaption(legacyPicture);
    return picture;
}

} // namespace

// The import in named steps: read and check the whole old file, size the
// node table for its entries, write every entry (an album with its record
// and pictures behind the table), then the header's counters.
class AlbumDB::LegacyImport {
public:
    LegacyImport(AlbumDB& db, int legacy) : m_db(db), m_legacy(legacy) {}

    // False when the file is no legacy catalogue at all.
    bool read()
    {
        m_file = readLegacyCatalogue(m_legacy);
        return m_file.has_value();
    }

    // A table large enough for every entry.
    void sizeTable()
    {
        if (m_file->entryCount <= kNodesPerBlock)
            return;
        m_db.m_header.blockCount = static_cast<std::int32_t>(m_file->entryCount / kNodesPerBlock + 1);
        m_db.WriteHeader();
        m_db.m_nodes.assign(static_cast<std::size_t>(m_db.m_header.blockCount) * kNodesPerBlock, NodeEntry{});
        m_db.m_counts.assign(m_db.m_nodes.size(), 0);
        m_db.WriteNodeTable();
    }

    // The entries in table order, each album's record and pictures appended.
    void writeEntries()
    {
        std::size_t index = 0;
        for (const LegacyEntry& entry : m_file->entries) {
            NodeEntry& node = m_db.m_nodes[index];
            node.id = entry.id;
            node.parentId = entry.parentId;
            node.kind = entry.album ? kKindAlbum : kKindFolder;
            node.name = truncateUtf8(entry.name, kAlbumNameFieldSize - 1);
            node.recordOffset = 0;
            m_maxNodeId = std::max(m_maxNodeId, node.id);
            if (entry.album)
                appendAlbum(index, entry);
            ++index;
        }
        m_db.WriteNodeTable();
    }

    // The counters come from the legacy header, but never below what the
    // imported entries use, so new ids stay unique.
    void writeHeader()
    {
        AlbumHeader& header = m_db.m_header;
        header.nodeCount = static_cast<std::int32_t>(m_file->entries.size());
        header.nextNodeId = std::max(m_file->nextNodeId, m_maxNodeId + 1);
        header.nextPictureId = std::max(m_file->nextPictureId, m_maxPictureId + 1);
        header.tailAlbumId = 0;
        m_db.WriteHeader();
    }

private:
    // The album's record and its pictures at the end of the file.
    void appendAlbum(std::size_t index, const LegacyEntry& entry)
    {
        long long offset = m_db.m_file.size();
        if (offset + albumBlockBytes(entry.pictureCount) > INT32_MAX)
            RaiseSystemError(str::WriteDbError, EFBIG);
        m_db.m_nodes[index].recordOffset = static_cast<std::int32_t>(offset);
        m_db.m_counts[index] = entry.pictureCount;
        const auto recordBytes = entry.record.encode();
        m_db.m_file.write(offset, recordBytes.data(), recordBytes.size());
        offset += static_cast<long long>(recordBytes.size());
        FileSeek(m_legacy, entry.offset + static_cast<long long>(kLegacyAlbumSize), Origin::Begin);
        std::array<std::uint8_t, kLegacyPictureSize> legacyPicture{};
        for (std::int32_t p = 0; p < entry.pictureCount; ++p) {
            ReadChecked(m_legacy, legacyPicture.data(), legacyPicture.size());
            const PictureRecord picture = convertLegacyPicture(legacyPicture.data());
            m_maxPictureId = std::max(m_maxPictureId, picture.pictureId);
            const auto bytes = picture.encode();
            m_db.m_file.write(offset, bytes.data(), bytes.size());
            offset += static_cast<long long>(bytes.size());
        }
    }

    AlbumDB& m_db;
    int m_legacy;
    std::optional<LegacyCatalogue> m_file;
    std::int32_t m_maxNodeId = 0;
    std::int32_t m_maxPictureId = 0;
};

bool AlbumDB::ImportLegacyCatalogue()
{
    // Closed on every way out.
    const files::FileHandle file(OpenChecked(LegacyPath().string(), Access::ReadOnly));
    LegacyImport import(*this, file.get());
    if (!import.read())
        return false;
    import.sizeTable();
    import.writeEntries();
    import.writeHeader();
    return true;
}

} // namespace pictura
