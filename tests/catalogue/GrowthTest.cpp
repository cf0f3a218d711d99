// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <map>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// Each node entry is 88 bytes and a block holds 32 entries, so one block is 32 * 88 = 2816 bytes;
// with the table starting at 384, the first album block of a two-block file starts at 384 + 5632 =
// 6016.
constexpr std::size_t kTwoBlockEnd = 384 + 2 * 2816;   // 6016

// Fills the table to 32 nodes: folders and albums with a few pictures each,
// some stale copies and a deleted album, so that the rewrite has to pack.
// Returns the pictures each live album should list.
std::map<std::int32_t, std::vector<std::string>> fillToOneFullBlock(AlbumDB& db)
{
    // Album 1 is the sample album of a fresh catalogue, which already lists these two pictures.
    std::map<std::int32_t, std::vector<std::string>> albums;
    albums[1] = {"./sample/flower.jpg", "./sample/sample.jpg"};
    // This album takes a node during the loop and is deleted at the end, so its entry and block
    // become dead space that the growth must drop.
    const std::int32_t deleted = db.InsertAlbum(0, AlbumData{"Deleted", "", ""});
    db.AddPictures({"/deleted.jpg"});
    std::int32_t folder = 0;
    // The loop stops as soon as 32 nodes are live, counting the album made above, whatever mix of
    // folders and albums that takes.
    while (db.Header().nodeCount < 32) {
        const std::int32_t n = db.Header().nextNodeId;
        if (n % 3 == 0) {
            // Ids divisible by 3 become folders; an odd id goes to the root, an even one into the
            // last folder made, e.g. id 3 at the root and then id 6 inside folder 3.
            folder = db.InsertFolder(n % 2 ? 0 : folder, "Folder " + std::to_string(n));
        } else {
            const std::int32_t id = db.InsertAlbum(folder, AlbumData{"Album " + std::to_string(n), "", "c"});
            std::vector<std::string> paths;
            // Each album gets n % 4 pictures, so id 7 gets 7-0 to 7-2 and id 8 gets none.
            for (int p = 0; p < n % 4; ++p)
                paths.push_back("/pictures/" + std::to_string(n) + "-" + std::to_string(p) + ".jpg");
            db.AddPictures(paths);
            albums[id] = paths;
        }
    }
    // A stale copy: the sample album grows while it is not the tail album.
    db.OpenAlbum(1);
    db.AddPictures({"/sample-extra.jpg"});
    albums[1].push_back("/sample-extra.jpg");
    // Dropping the album made at the start frees one node, so the album inserted next is again the
    // 32nd live node and still fits in one block.
    db.DeleteNode(deleted);
    // The last of 32 nodes: an album, left current.
    const std::int32_t last = db.InsertAlbum(0, AlbumData{"Last", "", ""});
    db.AddPictures({"/last.jpg"});
    albums[last] = {"/last.jpg"};
    EXPECT_EQ(db.Header().nodeCount, 32);
    EXPECT_EQ(db.Header().blockCount, 1);
    return albums;
}

// Compares, album by album and in order, the paths ListPictures returns with the expected list;
// the trace names the album when they differ.
void expectListable(AlbumDB& db, const std::map<std::int32_t, std::vector<std::string>>& albums)
{
    for (const auto& [id, paths] : albums) {
        SCOPED_TRACE("album " + std::to_string(id));
        std::vector<std::string> listed;
        for (const PictureRecord& p : db.ListPictures(id))
            listed.push_back(p.path);
        EXPECT_EQ(listed, paths);
    }
}

} // namespace

using GrowthTest = CatalogueTest;

TEST_F(GrowthTest, The33rdNodeGrowsTheTableAndPacksTheFile)
{
    auto db = open();
    auto albums = fillToOneFullBlock(*db);
    const std::int32_t current = db->CurrentAlbumId();
    // The raw file before the growth, which the backup must match byte for byte.
    const std::string before = bytes();

    // A 33rd node does not fit in a 32-entry block, so this insert rewrites the whole file with a
    // two-block table.
    const std::int32_t folder = db->InsertFolder(0, "The 33rd");
    const std::string b = bytes();
    // Offset 44 holds the block count and offset 48 the node count.
    EXPECT_EQ(le32(b, 44), 2);
    EXPECT_EQ(le32(b, 48), 33);
    // The backup is the file exactly as it was before the rewrite.
    EXPECT_TRUE(readFile(bak()) == before);
    // Only the catalogue and its backup remain, so no temporary file is left behind.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"album.adb", "album.bak"}));

    // Live entries packed from index 0 in their old order, albums copied in
    // table order right behind the 5632-byte table; nothing stale is left.
    std::size_t expectedOffset = kTwoBlockEnd;
    // Offset 60 must end up naming the album whose block comes last in the new file.
    std::int32_t lastAlbum = 0;
    std::vector<std::int32_t> oldOrder;
    // A nonzero id at the start of an entry marks it live; free and deleted entries are skipped,
    // giving the order the rewrite must keep.
    for (std::size_t i = 0; i < 32; ++i)
        if (le32(before, 384 + 88 * i) != 0)
            oldOrder.push_back(le32(before, 384 + 88 * i));
    oldOrder.push_back(folder);
    // All 64 entries are checked, so the unused tail of the second block must be zeroed too.
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t entry = 384 + 88 * i;
        if (i >= oldOrder.size()) {
            EXPECT_TRUE(allZero(b, entry, 88)) << "entry " << i;
            continue;
        }
        EXPECT_EQ(le32(b, entry), oldOrder[i]);
        if (le32(b, entry + 8) == kKindAlbum) {
            // Kind is at entry offset 8 and the album block offset at 76; each block must start
            // exactly where the previous one ends.
            EXPECT_EQ(static_cast<std::size_t>(le32(b, entry + 76)), expectedOffset);
            // A block is 848 bytes plus 868 per picture, the count being at block offset 832; e.g.
            // 3 pictures give 848 + 3 * 868 = 3452 bytes.
            expectedOffset += 848 + 868 * static_cast<std::size_t>(le32(b, expectedOffset + 832));
            lastAlbum = le32(b, entry);
        }
    }
    // The file ends right after the last live album block, so the deleted album's block and the
    // stale copies are gone.
    EXPECT_EQ(b.size(), expectedOffset);
    EXPECT_EQ(le32(b, 60), lastAlbum);

    // The album that was current stays current, positioned at its first picture.
    EXPECT_EQ(db->CurrentAlbumId(), current);
    // The current album is "Last", whose only picture is read first after the rewrite.
    EXPECT_EQ(db->ReadNextPicture().path, "/last.jpg");
    expectListable(*db, albums);
    // CheckCatalogue returns the problems it finds in the file; an empty list means none.
    EXPECT_TRUE(CheckCatalogue(adb()).empty());

    // Adding pictures to every album afterwards never overwrites another one.
    for (auto& [id, paths] : albums) {
        // Growing each album in turn shows that the offsets from the rewrite leave every block
        // room to be extended or moved without hitting another.
        db->OpenAlbum(id);
        db->AddPictures({"/after-" + std::to_string(id) + ".jpg"});
        paths.push_back("/after-" + std::to_string(id) + ".jpg");
    }
    expectListable(*db, albums);
    EXPECT_TRUE(CheckCatalogue(adb()).empty());

    // The new file is the locked one, and it opens again as it was left.
    EXPECT_THROW(open(), CatalogueError);
    // Closing the first handle releases the lock before the file is reopened.
    db.reset();
    auto again = open();
    // 33 nodes: the 32 from the fill and the new folder.
    EXPECT_EQ(again->FillTree().size(), 33u);
    expectListable(*again, albums);
}

TEST_F(GrowthTest, EachGrowthReplacesTheBackup)
{
    auto db = open();
    fillToOneFullBlock(*db);
    db->InsertFolder(0, "33");
    // Fills the second block up to 64 nodes, so the next insert needs a third block.
    while (db->Header().nodeCount < 64)
        db->InsertFolder(0, "more");
    const std::string before = bytes();
    db->InsertAlbum(0, AlbumData{"65", "", ""});
    EXPECT_EQ(db->Header().blockCount, 3);
    // The backup now holds the two-block file, not the one-block file from the first growth.
    EXPECT_TRUE(readFile(bak()) == before);
    EXPECT_TRUE(CheckCatalogue(adb()).empty());
}

TEST_F(GrowthTest, AFailureAtAnyStepLeavesTheCatalogueWholeAndUsable)
{
    using Op = platform::files::Op;
    // Each case names a fault, sets it up on the seam and gives the exact error text the insert
    // must throw.
    struct Case {
        const char* name;
        std::function<void(FaultSeam&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"too little free space", [](FaultSeam& s) { s.setFreeSpace(10000); }, "Can't do this operation: Disk full!"},
        {"free space unknown", [](FaultSeam& s) { s.failOn(Op::FreeSpace, EIO); },
         "Modify database file error: " + m_dir.path().string() + ": Input/output error"},
        {"temporary file refused", [](FaultSeam& s) { s.failOn(Op::Create, EACCES); },
         "Create database file error: " + adb().string() + ": Permission denied"},
        {"first write fails", [](FaultSeam& s) { s.failOn(Op::Write, ENOSPC); },
         "Write database file error: " + adb().string() + ": No space left on device"},
        {"a later write fails", [](FaultSeam& s) { s.failOn(Op::Write, ENOSPC, 5); },
         "Write database file error: " + adb().string() + ": No space left on device"},
        {"reading the old file fails", [](FaultSeam& s) { s.failOn(Op::Read, EIO, 3); },
         "Read file error: " + adb().string() + ": Input/output error"},
        {"flush fails", [](FaultSeam& s) { s.failOn(Op::Sync, EIO); },
         "Write database file error: " + adb().string() + ": Input/output error"},
        {"old backup cannot be removed", [](FaultSeam& s) { s.failOn(Op::Remove, EACCES); },
         "Modify database file error: " + bak().string() + ": Permission denied"},
        {"final rename fails", [](FaultSeam& s) { s.failOn(Op::Rename, EBUSY); },
         "Modify database file error: " + adb().string() + ": Device or resource busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new catalogue, so nothing left by an earlier case can affect it.
        std::filesystem::remove(adb());
        std::filesystem::remove(bak());
        auto db = open();
        auto albums = fillToOneFullBlock(*db);
        const std::string before = bytes();
        {
            // The seam lives only inside this block, so its fault no longer applies at the checks
            // and the retry below.
            FaultSeam seam;
            c.arrange(seam);
            try {
                db->InsertFolder(0, "The 33rd");
                // Reached only when the insert did not throw.
                ADD_FAILURE() << "no error";
            } catch (const CatalogueError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
        // Whatever step failed, the catalogue file keeps its old bytes.
        EXPECT_TRUE(bytes() == before);
        // Whether a backup exists depends on the step that failed; if one exists, it must equal
        // the old file.
        for (const std::string& name : folderEntries()) {
            EXPECT_TRUE(name == "album.adb" || name == "album.bak") << name;
            if (name == "album.bak") {
                EXPECT_TRUE(readFile(bak()) == before);
            }
        }
        // Still open and whole: the same command succeeds once the fault is gone.
        expectListable(*db, albums);
        // The same handle is still usable: the growth that failed now succeeds and gives two
        // blocks.
        db->InsertFolder(0, "The 33rd");
        EXPECT_EQ(db->Header().blockCount, 2);
        expectListable(*db, albums);
        EXPECT_TRUE(CheckCatalogue(adb()).empty());
    }
}

TEST_F(GrowthTest, WithoutHardLinksTheBackupIsACopy)
{
    auto db = open();
    auto albums = fillToOneFullBlock(*db);
    const std::string before = bytes();
    {
        FaultSeam seam;
        // With hard links refused, the growth must still produce a backup with the old contents.
        seam.failOn(platform::files::Op::Link, EPERM);
        db->InsertFolder(0, "The 33rd");
    }
    EXPECT_TRUE(readFile(bak()) == before);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"album.adb", "album.bak"}));
    expectListable(*db, albums);
}

TEST_F(GrowthTest, OverlappingAlbumBlocksAreRefusedInsteadOfMultiplied)
{
    auto db = open();
    fillToOneFullBlock(*db);
    // The handle is closed before the bytes are edited by hand and the file is reopened.
    db.reset();
    // Every album entry points at the sample album's block.
    std::string b = bytes();
    // 3200 is 384 + 2816, the first byte after a one-block table; every album entry is pointed at
    // that one block.
    for (std::size_t i = 0; i < 32; ++i)
        if (le32(b, 384 + 88 * i + 8) == kKindAlbum)
            putLe32(b, 384 + 88 * i + 76, 3200);
    writeFile(adb(), b);
    db = open();
    try {
        db->InsertFolder(0, "The 33rd");
        ADD_FAILURE() << "no error";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(std::string(e.what()), "album file error: album blocks overlap");
    }
    // The rewrite is refused before anything is written, so the edited file stays as it was.
    EXPECT_TRUE(bytes() == b);
}
