// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// The node table begins right after the 384-byte header, and each entry is 88 bytes long. For
// example, index 2 gives 384 + 2 × 88 = 560.
std::size_t entryAt(std::size_t index)
{
    return 384 + 88 * index;
}

} // namespace

using CheckTest = CatalogueTest;

// Each case breaks one field in a copy of a sound file. The case passes if any problem reported by
// CheckCatalogue contains its substring, because one broken field can trigger several reports. The
// header fields touched are the magic (0), version (4), block count (44), node count (48), next
// node id (52), next picture id (56) and tail album (60). The entry fields touched are id (+0),
// parent (+4), kind (+8) and record offset (+76).
TEST_F(CheckTest, FindsEachBrokenInvariant)
{
    // A sound catalogue: sample album (entry 0), folder 2 (entry 1), album 3
    // in it (entry 2) with one picture, album 3 being the tail album.
    {
        auto db = open();
        const std::int32_t folder = db->InsertFolder(0, "Folder");
        db->InsertAlbum(folder, AlbumData{"Inner", "", ""});
        db->AddPictures({"/inner.jpg"});
    }
    const std::string sound = bytes();
    ASSERT_TRUE(CheckCatalogue(adb()).empty());
    // This reads the record offset of entry 2 (album 3). Within that block, the picture count sits
    // at +832 and the first picture record at +848, with its picture id 256 bytes in.
    const std::size_t inner = static_cast<std::size_t>(le32(sound, entryAt(2) + 76));

    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        std::string expected;
    };
    // Setting the inner picture's id to 1 repeats an id already in the file, since the sample
    // album is there as well. Pointing entry 0 at the inner block makes two albums share one
    // block.
    const Case cases[] = {
        {"wrong magic", [](std::string& b) { putText(b, 0, "ALBM"); }, "album file error"},
        {"newer version", [](std::string& b) { putLe32(b, 4, 301); }, "file version error"},
        {"short header", [](std::string& b) { b.resize(200); }, "shorter than its 384-byte header"},
        {"no block", [](std::string& b) { putLe32(b, 44, 0); }, "block count 0 is below 1"},
        {"table cut off", [](std::string& b) { putLe32(b, 44, 5); }, "shorter than its node table"},
        {"node count off", [](std::string& b) { putLe32(b, 48, 2); }, "node count 2 differs from the 3 live entries"},
        {"duplicate node id", [](std::string& b) { putLe32(b, entryAt(2), 1); }, "node id 1 is used more than once"},
        {"next node id too low", [](std::string& b) { putLe32(b, 52, 3); }, "id is not below the next node id 3"},
        {"parent is an album", [](std::string& b) { putLe32(b, entryAt(1) + 4, 1); }, "parent 1 is not a live folder"},
        {"parent deleted", [](std::string& b) { putLe32(b, entryAt(2) + 4, 9); }, "parent 9 is not a live folder"},
        {"folder is its own ancestor",
         [](std::string& b) { putLe32(b, entryAt(1) + 4, 2); }, "is its own ancestor"},
        {"unknown kind", [](std::string& b) { putLe32(b, entryAt(1) + 8, 5); }, "kind 5 is neither folder nor album"},
        {"record offset past the end",
         [](std::string& b) { putLe32(b, entryAt(0) + 76, static_cast<std::uint32_t>(b.size())); },
         "does not point at an album record"},
        {"picture count past the end",
         [inner](std::string& b) { putLe32(b, inner + 832, 2); }, "picture records do not fit in the file"},
        {"duplicate picture id",
         [inner](std::string& b) { putLe32(b, inner + 848 + 256, 1); }, "picture id 1 is used more than once"},
        {"next picture id too low", [](std::string& b) { putLe32(b, 56, 2); }, "is not below the next picture id 2"},
        {"overlapping albums",
         [inner](std::string& b) { putLe32(b, entryAt(0) + 76, static_cast<std::uint32_t>(inner)); }, "overlaps"},
        {"tail album not last", [](std::string& b) { putLe32(b, 60, 1); }, "tail album 1 is not the last album block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the sound bytes, so each run has exactly one field broken.
        std::string broken = sound;
        c.change(broken);
        writeFile(adb(), broken);
        const auto problems = CheckCatalogue(adb());
        ASSERT_FALSE(problems.empty());
        bool found = false;
        for (const std::string& p : problems)
            found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "first problem: " << problems.front();
    }
}

// The sequence adds pictures to a non-tail album, deletes pictures in two albums, moves the sample
// album into the folder and deletes an album.
TEST_F(CheckTest, ASoundCatalogueAfterEveryOperationIsReportedClean)
{
    auto db = open();
    const std::int32_t f = db->InsertFolder(0, "F");
    const std::int32_t a = db->InsertAlbum(f, AlbumData{"A", "", ""});
    db->AddPictures({"/1.jpg", "/2.jpg"});
    db->OpenAlbum(1);
    db->AddPictures({"/3.jpg"});
    db->DeletePicture(3);
    db->OpenAlbum(a);
    db->DeletePicture(4);
    db->MoveNode(1, f);
    db->DeleteNode(a);
    EXPECT_EQ(CheckCatalogue(adb()), std::vector<std::string>{});
}

// The check reads the album blocks in file order but reports in table order:
// here the second album's block lies last in a file larger than what the
// check reads at a time, and a picture id it shares with a later album is
// reported at that later album, as the table orders them.
TEST_F(CheckTest, BlocksOutOfTableOrderAreReportedInTableOrder)
{
    auto db = open();
    std::vector<std::int32_t> albums;
    for (int i = 0; i < 120; ++i) {
        albums.push_back(db->InsertAlbum(0, AlbumData{"A" + std::to_string(i), "", ""}));
        db->AddPictures({"/a.jpg", "/b.jpg", "/c.jpg"});
    }
    db->OpenAlbum(albums[1]);
    db->AddPictures({"/d.jpg"});
    const auto offsetOf = [&](std::int32_t id) { return static_cast<std::size_t>(db->FindNode(id)->recordOffset); };
    const std::size_t moved = offsetOf(albums[1]);
    const std::size_t later = offsetOf(albums[100]);
    const std::size_t overlapping = offsetOf(albums[50]);
    // The catalogue is closed before the file bytes are read and checked.
    db.reset();
    std::string sound = bytes();
    ASSERT_GT(sound.size(), 400000u);
    ASSERT_GT(moved, later);
    EXPECT_EQ(CheckCatalogue(adb()), std::vector<std::string>{});

    // A picture record is 868 bytes, and its id lies 256 bytes in. For example, index 3 of the
    // block at B is B + 848 + 2604 + 256 = B + 3708.
    const auto pictureId = [](std::size_t block, int index) { return block + 848 + 868 * static_cast<std::size_t>(index) + 256; };
    const std::int32_t shared = le32(sound, pictureId(later, 0));
    std::string broken = sound;
    // The fourth picture of albums[1] takes the id of the first picture of albums[100]. The single
    // expected report names A100, the second of the two in table order, even though that block
    // comes first in the file.
    putLe32(broken, pictureId(moved, 3), static_cast<std::uint32_t>(shared));
    writeFile(adb(), broken);
    EXPECT_EQ(CheckCatalogue(adb()),
              std::vector<std::string>{"node " + std::to_string(albums[100]) + " (A100): picture id "
                                       + std::to_string(shared) + " is used more than once"});

    // An album whose block overlaps one read before it is read on its own:
    // its pictures are those of the block it points into.
    broken = sound;
    // The table is walked entry by entry from 384 until the entry for albums[50] is found.
    std::size_t entry = 384;
    while (le32(broken, entry) != albums[50])
        entry += 88;
    ASSERT_EQ(static_cast<std::size_t>(le32(broken, entry + 76)), overlapping);
    // Redirecting albums[50] to the block of albums[100] makes the check read that block twice.
    // Each of its three picture ids is then reported once at A100, and an overlap is also
    // reported.
    putLe32(broken, entry + 76, static_cast<std::uint32_t>(later));
    writeFile(adb(), broken);
    const auto problems = CheckCatalogue(adb());
    int duplicates = 0;
    for (const std::string& p : problems)
        duplicates += p.find("node " + std::to_string(albums[100]) + " (A100): picture id") == 0 ? 1 : 0;
    EXPECT_EQ(duplicates, 3);
    EXPECT_NE(std::find_if(problems.begin(), problems.end(),
                           [](const std::string& p) { return p.find("overlaps") != std::string::npos; }),
              problems.end());
}
