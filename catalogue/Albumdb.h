// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Albumfile.h"
#include "Bytes.h"
#include "Journalledfile.h"
#include "Recordfields.h"

// The album catalogue album.adb: a 384-byte header, a node table of 32-entry
// blocks, then album blocks (an album record followed by its picture
// records). All integers little-endian; records are encoded field by field.
namespace pictura {

inline constexpr std::uint32_t kAlbumMagic = 0x414C424D;   // "MBLA"
inline constexpr std::int32_t kAlbumVersion = 300;
inline constexpr std::size_t kHeaderSize = 384;
inline constexpr std::size_t kNodeEntrySize = 88;
inline constexpr std::size_t kNodesPerBlock = 32;
inline constexpr std::size_t kNodeBlockSize = kNodeEntrySize * kNodesPerBlock;   // 2816
inline constexpr std::size_t kAlbumRecordSize = 848;
inline constexpr std::size_t kPictureRecordSize = 868;

// Field offsets of the records (text field sizes: Recordfields.h).
namespace catalogue_header {
inline constexpr std::size_t Magic = 0, Version = 4, CreatedTime = 8, CreatedTimeHalved = 12,
                             LastOpened = 16, BlockCount = 44, NodeCount = 48, NextNodeId = 52,
                             NextPictureId = 56, TailAlbumId = 60;
} // namespace catalogue_header
namespace node_field {
inline constexpr std::size_t Id = 0, ParentId = 4, Kind = 8, Name = 12, RecordOffset = 76;
} // namespace node_field
namespace album_field {
inline constexpr std::size_t Name = 0, Music = 64, Comment = 320, PictureCount = 832, Created = 836;
} // namespace album_field
namespace picture_field {
inline constexpr std::size_t Path = 0, PictureId = 256, Caption = 260, BackgroundColour = 860;
} // namespace picture_field

inline constexpr std::int32_t kKindFolder = 0;
inline constexpr std::int32_t kKindAlbum = 1;

// Length of an album block: the album record and its pictures.
inline long long albumBlockBytes(std::int32_t pictureCount)
{
    return static_cast<long long>(kAlbumRecordSize) + static_cast<long long>(pictureCount) * static_cast<long long>(kPictureRecordSize);
}

// Header, 384 bytes at offset 0. Reserved bytes are written as zero.
struct AlbumHeader {
    std::uint32_t magic = kAlbumMagic;
    std::int32_t version = kAlbumVersion;
    std::int32_t createdTime = 0;
    std::int32_t createdTimeHalved = 0;
    std::int32_t lastOpened = 0;
    std::int32_t blockCount = 1;
    std::int32_t nodeCount = 0;
    std::int32_t nextNodeId = 1;
    std::int32_t nextPictureId = 1;
    std::int32_t tailAlbumId = 0;

    std::array<std::uint8_t, kHeaderSize> encode() const;
    static AlbumHeader decode(const std::uint8_t* bytes);   // kHeaderSize bytes
};

// Node entry, 88 bytes; id 0 marks a free slot.
struct NodeEntry {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::int32_t kind = kKindFolder;
    std::string name;                 // at most kAlbumNameFieldSize - 1 bytes
    std::int32_t recordOffset = 0;    // album record offset; 0 for a folder

    bool isFree() const { return id == 0; }
    bool isAlbum() const { return kind == kKindAlbum; }
    bool isFolder() const { return kind != kKindAlbum; }

    std::array<std::uint8_t, kNodeEntrySize> encode() const;
    static NodeEntry decode(const std::uint8_t* bytes);     // kNodeEntrySize bytes
};

// Album record, 848 bytes.
struct AlbumRecord {
    std::string name;        // at most 63 bytes
    std::string music;       // at most 255 bytes; empty = no music
    std::string comment;     // at most 511 bytes
    std::int32_t pictureCount = 0;
    std::int32_t created = 0;

    std::array<std::uint8_t, kAlbumRecordSize> encode() const;
    static AlbumRecord decode(const std::uint8_t* bytes);   // kAlbumRecordSize bytes
};

// Picture record, 868 bytes.
struct PictureRecord {
    std::string path;                 // at most 255 bytes
    std::int32_t pictureId = 0;
    CaptionBlock caption{};
    std::int32_t backgroundColour = 0;   // 0x00BBGGRR

    std::array<std::uint8_t, kPictureRecordSize> encode() const;
    static PictureRecord decode(const std::uint8_t* bytes); // kPictureRecordSize bytes
};

// What the album dialogs collect for a new album.
struct AlbumData {
    std::string name;
    std::string music;
    std::string comment;
};

// The data a tree node carries: copied from the node entry.
struct AlbumTreeItemData {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::int32_t kind = kKindFolder;
};

// One node of the album tree, in the order a tree shows them (pre-order);
// depth 0 is the top level. A tree control, the CLI and the tests all build
// on this list; the window only draws it.
struct TreeNode {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::int32_t kind = kKindFolder;
    std::string name;
    int depth = 0;
    std::size_t entryIndex = 0;   // index of the node entry in the table

    AlbumTreeItemData itemData() const { return {id, parentId, kind}; }
    bool isAlbum() const { return kind == kKindAlbum; }
};

// The tree of a node table: live top-level entries in table order, each
// folder followed by its live children (in table order, recursively).
// Entries whose parent is not a live folder reachable from the top do not
// appear; every entry appears at most once, even in a damaged table.
std::vector<TreeNode> TreeOrder(const std::vector<NodeEntry>& table);

// The catalogue. Opens or creates album.adb in its data folder, keeps the
// header and the node table in memory, and writes every change at once.
// Every change is all or nothing (see JournalledFile): after a crash the
// next opening finds the catalogue as before or as after it.
// While open, the lock file album.adb.lock is locked exclusively and names
// this process: a second AlbumDB (in this or another process) is refused with
// CatalogueInUse, at once or after the wait set with SetLockWait.
// Every failure raises CatalogueError with the message the user sees.
class AlbumDB {
public:
    // `dataFolder` holds album.adb, album.bak and a legacy olddata.db.
    explicit AlbumDB(std::filesystem::path dataFolder);
    ~AlbumDB();
    AlbumDB(const AlbumDB&) = delete;
    AlbumDB& operator=(const AlbumDB&) = delete;

    // Opens album.adb, or creates it when it does not exist (importing a
    // legacy olddata.db, else writing the sample album). First rolls back an
    // operation a crash cut short and removes what it left behind. Raises
    // "album file error" for a foreign file, "file version error" for a
    // version above 300, and read errors for a truncated file.
    void OpenDatabase();
    // What OpenDatabase does before it reads the catalogue: takes the lock,
    // rolls back an operation a crash cut short, removes what it left behind
    // and creates a missing catalogue. The catalogue is not read (nor opened,
    // unless it was created): a reader of the whole file (CheckCatalogue)
    // reads it under the lock, which Close() gives up.
    void LockDatabase();
    // How long OpenDatabase waits for a catalogue that another process holds
    // before it gives up with CatalogueInUse (0, the default: not at all).
    // `waiting`, when given, hears once when the wait begins, with the
    // refusal it would raise (so that the user learns who holds it).
    void SetLockWait(std::chrono::milliseconds wait,
                     std::function<void(const CatalogueInUse&)> waiting = {})
    {
        m_lockWait = wait;
        m_lockWaiting = std::move(waiting);
    }
    // What the user should know about the last opening, though it worked
    // (a damaged legacy catalogue that was not imported); empty otherwise.
    const std::string& OpenWarning() const { return m_openWarning; }
    // Closes the file and gives up the lock (also done by the destructor).
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }

    // New album under `parentId` (0 = top level); it becomes the current
    // album and the tail album. Returns its id.
    std::int32_t InsertAlbum(std::int32_t parentId, const AlbumData& data);
    // New folder; the current album stays current. Returns its id.
    std::int32_t InsertFolder(std::int32_t parentId, const std::string& name);

    // Makes the album current, loads its record and positions the file at
    // its first picture record. Unknown id or a folder:
    // "OpenAlbum: can not found the album".
    void OpenAlbum(std::int32_t albumId);
    // Reads the picture record at the file position. The reference stays
    // valid until the next call.
    const PictureRecord& ReadNextPicture();

    // Appends one picture record per path (in order) to the current album.
    void AddPictures(const std::vector<std::string>& paths);
    // Removes that picture from the current album; unknown ids change nothing.
    void DeletePicture(std::int32_t pictureId);
    // Stores caption and background colour into that picture of the current
    // album; unknown ids change nothing.
    void UpdatePicture(std::int32_t pictureId, const CaptionBlock& caption, std::int32_t backgroundColour);
    void SetAlbumMusic(std::int32_t albumId, const std::string& path);
    void SetAlbumComment(std::int32_t albumId, const std::string& text);
    // Reads the album record of that node; false when no album has that id.
    bool GetAlbumRecord(std::int32_t albumId, AlbumRecord& record);

    // Gives the node a new parent (0 or a folder). Raises CatalogueError when
    // the node does not exist or the move would put it under an album, under
    // itself or inside its own subtree (see CanMoveNode).
    void MoveNode(std::int32_t nodeId, std::int32_t newParentId);
    bool CanMoveNode(std::int32_t nodeId, std::int32_t newParentId) const;
    // Frees the node's entry. An album's block stays in the file; a folder's
    // children stay as they are (callers only delete empty folders).
    void DeleteNode(std::int32_t nodeId);
    bool HasChildren(std::int32_t folderId) const;

    std::optional<std::string> GetNodeName(std::int32_t nodeId) const;
    // The album tree in display order (see TreeOrder).
    std::vector<TreeNode> FillTree() const;

    // OpenAlbum followed by one ReadNextPicture per picture.
    std::vector<PictureRecord> ListPictures(std::int32_t albumId);

    // The in-memory copies.
    const AlbumHeader& Header() const { return m_header; }
    const std::vector<NodeEntry>& Nodes() const { return m_nodes; }
    const NodeEntry* FindNode(std::int32_t nodeId) const;
    // The current album's record copy (music, comment, picture count).
    const AlbumRecord& CurrentAlbumRecord() const { return m_album; }
    // The current album's node entry, or nullptr. Valid until the next change
    // of the node table.
    const NodeEntry* CurrentNode() const;
    std::int32_t CurrentAlbumId() const;

    const std::filesystem::path& DataFolder() const { return m_folder; }
    std::filesystem::path DatabasePath() const;   // album.adb
    std::filesystem::path BackupPath() const;     // album.bak
    std::filesystem::path LegacyPath() const;     // olddata.db
    std::filesystem::path LockPath() const;       // album.adb.lock

    // Source of "now" for the time fields (tests fix it).
    void setClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // Reads a node table of `blockCount` blocks from the open catalogue
    // `path` (named in its errors).
    static std::vector<NodeEntry> ReadNodeTable(int handle, std::int32_t blockCount, const std::string& path);

private:
    class Change;
    class Growth;   // the steps of GrowNodeTable
    class LegacyImport;   // the steps of ImportLegacyCatalogue

    // Creates a new album.adb (legacy import, else the sample album). The
    // file appears under its name only once it is complete.
    void CreateDatabase();
    void startEmpty(std::int32_t created);
    void takeLock();
    void tidyFolder();
    void readDatabase(int handle);
    void loadCounts();
    // The counts are read by the first change, not at opening: a command
    // that only reads (a listing, the tree) never reads every album record.
    void ensureCounts();
    void makeRoomForNode();
    std::vector<std::uint8_t> readPictureRun(const NodeEntry& entry);
    void checkBlockFree(std::size_t index, long long begin, long long end) const;
    // Stores one text field of an album record, in the file and in the
    // current album's copy when it is that album.
    void setAlbumText(std::int32_t albumId, std::string AlbumRecord::*field, std::size_t maxBytes,
                      const std::string& text);
    std::int32_t now() const;
    void requireOpen() const;
    // The index of the current album; throws unless the catalogue is open
    // and an album is current.
    std::size_t requireCurrentAlbum() const;
    std::int32_t AllocateNode(std::int32_t parentId, const std::string& name, std::int32_t kind, std::int32_t recordOffset);
    bool hasFreeEntry() const;
    void GrowNodeTable();
    void WriteNode(std::size_t index);
    void WriteHeader();
    void WriteNodeTable();
    void MarkTailAlbum();
    void WriteDemoAlbum();
    bool ImportLegacyCatalogue();
    void readAlbumRecordAt(std::int32_t offset, AlbumRecord& record);
    void writeAlbumRecordAt(std::int32_t offset, const AlbumRecord& record);
    void checkAlbumBlock(const NodeEntry& entry, std::int32_t pictureCount) const;
    bool isTailAlbum(const NodeEntry& entry) const;
    int findEntryIndex(std::int32_t nodeId) const;

    JournalledFile m_file;
    platform::files::FileHandle m_lock;
    std::chrono::milliseconds m_lockWait{0};
    std::function<void(const CatalogueInUse&)> m_lockWaiting;
    std::filesystem::path m_folder;
    std::string m_openWarning;
    long long m_position = 0;   // of the next picture ReadNextPicture reads
    std::vector<std::int32_t> m_counts;   // picture count of each live album's entry
    bool m_countsLoaded = false;          // m_counts holds every album's count
    AlbumHeader m_header;
    AlbumRecord m_album;
    std::vector<NodeEntry> m_nodes;
    int m_current = -1;   // index of the current album's entry
    PictureRecord m_picture;
    std::function<std::time_t()> m_clock;
};

// Legacy import helpers: an MS-DOS packed date and time (date in the high
// 16 bits) as local time through mktime, in seconds since 1970; and the
// caption block built from an 856-byte legacy picture record.
std::int32_t convertDosDateTime(std::uint32_t value);
CaptionBlock convertLegacyCaption(const std::uint8_t* legacyPicture);

// Verifies every invariant of a catalogue file (read-only, without taking
// the lock). Returns one line per violation; empty when the file is sound.
std::vector<std::string> CheckCatalogue(const std::filesystem::path& file);

} // namespace pictura
