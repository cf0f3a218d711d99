// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// The node table starts right after a 384-byte header and grows in blocks of 32 entries of 88
// bytes, 2816 bytes a block, so one block ends at 3200 and two at 6016.
constexpr std::size_t kTableStart = 384;
constexpr std::size_t kOneBlockEnd = 384 + 2816;        // 3200
constexpr std::size_t kTwoBlockEnd = 384 + 2 * 2816;    // 6016
// The sample album's record sits where the one-block table ends; its 848-byte album record is
// followed by 868-byte picture records, so flower.jpg starts at 4048 and sample.jpg at 4916.
constexpr std::size_t kSampleRecord = 3200;
constexpr std::size_t kFlower = 3200 + 848;
constexpr std::size_t kSampleJpg = kFlower + 868;

// Byte offset of a node entry in the table; entry 1, for example, starts at 384 + 88 = 472.
std::size_t entryAt(std::size_t index)
{
    return kTableStart + 88 * index;
}

} // namespace

using AlbumDBTest = CatalogueTest;

// A fresh catalogue is compared byte for byte with a buffer built here: 5784 bytes are 3200 for
// header and table, 848 for the album record and 2 × 868 for its pictures, and every byte not set
// below must be zero.
TEST_F(AlbumDBTest, NewCatalogueHasTheExactBytesOfTheSampleAlbum)
{
    open();
    std::string expected(5784, '\0');
    // Header.
    putLe32(expected, 0, 0x414C424D);
    // Version 300 is the highest that opens, as the next test shows; the three time fields take
    // the fixture clock, the middle one shifted right by one.
    putLe32(expected, 4, 300);
    putLe32(expected, 8, kNow);
    putLe32(expected, 12, kNow >> 1);
    putLe32(expected, 16, kNow);
    // Node ids continue at 2 and picture ids at 3 because the sample uses 1 and 2; album 1 is the
    // tail, whose block may grow in place.
    putLe32(expected, 44, 1);   // block count
    putLe32(expected, 48, 1);   // node count
    putLe32(expected, 52, 2);   // next node id
    putLe32(expected, 56, 3);   // next picture id
    putLe32(expected, 60, 1);   // tail album id
    // Node entry 0: the sample album at top level.
    putLe32(expected, entryAt(0), 1);
    // An entry holds the id at 0, the parent at 4 (zero here, the top level), the kind at 8, a
    // 64-byte name at 12 and the file offset of the album record at 76.
    putLe32(expected, entryAt(0) + 8, 1);
    putText(expected, entryAt(0) + 12, "Sample Album");
    putLe32(expected, entryAt(0) + 76, kSampleRecord);
    // Album record.
    putText(expected, kSampleRecord, "Sample Album");
    // Album record layout: 64-byte name, 256-byte music path at 64, 512-byte comment at 320,
    // picture count at 832, creation time at 836, and the 8 bytes from 840 stay zero.
    putText(expected, kSampleRecord + 320, "This is a sample album.");
    putLe32(expected, kSampleRecord + 832, 2);
    putLe32(expected, kSampleRecord + 836, kNow);
    // Its two pictures, caption blocks zero.
    putText(expected, kFlower, "./sample/flower.jpg");
    // Picture record layout: path, picture id at 256, a 600-byte caption block at 260, background
    // colour at 860 and 4 zero bytes up to 868; only flower.jpg has a non-zero colour.
    putLe32(expected, kFlower + 256, 1);
    putLe32(expected, kFlower + 860, 12632256);
    putText(expected, kSampleJpg, "./sample/sample.jpg");
    putLe32(expected, kSampleJpg + 256, 2);

    EXPECT_EQ(bytes(), expected);
    // No journal file is left beside the catalogue once creation is done.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"album.adb"});
}

// Opening stamps lastOpened from the injected clock but writes nothing; the value reaches byte 16
// only with the next change that rewrites the header, here a new folder.
TEST_F(AlbumDBTest, OpeningKeepsTheFileAndSetsLastOpenedInMemoryOnly)
{
    // Resetting the fixture's handle releases the catalogue so that a second AlbumDB can open it.
    open().reset();
    const std::string created = bytes();
    AlbumDB db(m_dir.path());
    db.setClock([] { return kNow + 100; });
    db.OpenDatabase();
    EXPECT_EQ(db.Header().lastOpened, kNow + 100);
    EXPECT_TRUE(bytes() == created);
    ASSERT_EQ(db.FillTree().size(), 1u);
    EXPECT_EQ(db.FillTree()[0].name, "Sample Album");
    // No album is current until OpenAlbum or InsertAlbum selects one.
    EXPECT_EQ(db.CurrentNode(), nullptr);

    db.InsertFolder(0, "Trips");
    EXPECT_EQ(le32(bytes(), 16), kNow + 100);   // reached the file with the next header write
}

// Versions up to 300, including 0, are accepted; 301 is refused with its own message, and a
// changed magic with another one.
TEST_F(AlbumDBTest, VersionAndMagicDecideWhetherAFileOpens)
{
    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"version 250 opens", [](std::string& b) { putLe32(b, 4, 250); }, "(no error)"},
        {"version 0 opens", [](std::string& b) { putLe32(b, 4, 0); }, "(no error)"},
        {"version 301 is refused", [](std::string& b) { putLe32(b, 4, 301); }, "file version error"},
        {"magic ALBM is refused", [](std::string& b) { putText(b, 0, "ALBM"); }, "album file error"},
    };
    open().reset();
    const std::string sound = bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one change from leaking into the next.
        std::string changed = sound;
        c.change(changed);
        writeFile(adb(), changed);
        EXPECT_EQ(expectMessage([&] { open(); }), c.message);
    }
}

TEST_F(AlbumDBTest, DamagedFilesGiveACatalogueErrorAndNeverCrash)
{
    // A file too short for what the header promises reports end of file together with its path.
    const std::string endOfFile = "Read file error: " + adb().string() + ": unexpected end of file";
    // A negative record offset counts as lying inside the node table, not as a huge position past
    // the end.
    const std::string misplaced = "album file error: an album record lies inside the node table";
    // A picture count of 0x7fffffff or -1, or a file cut 100 bytes into sample.jpg's record, all
    // fail the same fit check instead of running off the end.
    const std::string countOff = "album file error: the pictures of album 1 do not fit in the file";
    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        std::string message;
    };
    // The block count is read as signed: -3 is reported as no block, while 0x7fffffff blocks make
    // the table run past the end of the file.
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, endOfFile},
        {"truncated header", [](std::string& b) { b.resize(100); }, endOfFile},
        {"truncated node table", [](std::string& b) { b.resize(2000); }, endOfFile},
        {"block count 0", [](std::string& b) { putLe32(b, 44, 0); }, "album file error: the node table has no block"},
        {"negative block count", [](std::string& b) { putLe32(b, 44, static_cast<std::uint32_t>(-3)); },
         "album file error: the node table has no block"},
        {"absurd block count", [](std::string& b) { putLe32(b, 44, 0x7fffffff); }, endOfFile},
        {"record offset past the end", [](std::string& b) { putLe32(b, entryAt(0) + 76, 100000); }, endOfFile},
        {"negative record offset", [](std::string& b) { putLe32(b, entryAt(0) + 76, static_cast<std::uint32_t>(-8)); },
         misplaced},
        {"record offset inside the table", [](std::string& b) { putLe32(b, entryAt(0) + 76, 400); }, misplaced},
        {"huge picture count", [](std::string& b) { putLe32(b, kSampleRecord + 832, 0x7fffffff); }, countOff},
        {"negative picture count", [](std::string& b) { putLe32(b, kSampleRecord + 832, static_cast<std::uint32_t>(-1)); },
         countOff},
        {"picture records cut off", [](std::string& b) { b.resize(kSampleJpg + 100); }, countOff},
    };
    open().reset();
    const std::string sound = bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = sound;
        c.change(changed);
        writeFile(adb(), changed);
        // Opening, listing and adding: whichever meets the damage first reports it.
        EXPECT_EQ(expectMessage([&] {
                      auto db = open();
                      db->ListPictures(1);
                  }),
                  c.message);
        // The second path meets the damage through OpenAlbum and AddPictures instead of
        // ListPictures and must report the same text.
        EXPECT_EQ(expectMessage([&] {
                      auto db = open();
                      db->OpenAlbum(1);
                      db->AddPictures({"/p.jpg"});
                  }),
                  c.message);
    }
}

// A text field holds at most its size minus one bytes, so a terminating zero always fits, and the
// cut backs off to the start of a UTF-8 character.
TEST(TextFieldTest, TruncationNeverSplitsAUtf8Character)
{
    // With 60 'a' bytes as prefix: 62 letters plus a two-byte character make 64 bytes, too many,
    // so the character goes; 61 letters plus it make 63 and it stays.
    const std::string a60(60, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"70 ascii characters keep 63", std::string(70, 'x'), std::string(63, 'x')},
        {"two-byte character across the cut is dropped", a60 + "aa\xC3\xA9", a60 + "aa"},
        {"two-byte character that fits is kept", a60 + "a\xC3\xA9", a60 + "a\xC3\xA9"},
        {"three-byte character across the cut is dropped", a60 + "a\xE2\x82\xAC", a60 + "a"},
        {"three-byte character that fits is kept", a60 + "\xE2\x82\xAC", a60 + "\xE2\x82\xAC"},
        {"four-byte character across the cut is dropped", a60 + "\xF0\x9F\x98\x80", a60},
        {"text stops at a zero byte", std::string("ab\0cd", 5), "ab"},
        {"short text is kept", "Trips", "Trips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // truncateUtf8 alone gives the same result as a field write and read, including stopping
        // at an embedded zero byte.
        EXPECT_EQ(truncateUtf8(c.text, 63), c.stored);
        std::array<std::uint8_t, 64> field;
        // Pre-filling with 0xff lets the loop below prove that every byte past the stored text is
        // zeroed, not only the first.
        field.fill(0xff);
        copyTextField(field.data(), field.size(), c.text);
        EXPECT_EQ(readTextField(field.data(), field.size()), c.stored);
        for (std::size_t i = c.stored.size(); i < field.size(); ++i)
            ASSERT_EQ(field[i], 0) << "byte " << i;
    }
}

// Decoding turns each byte that cannot start or continue a valid character into U+FFFD: a cut
// three-byte sequence gives two, the overlong C0 AF two, a surrogate's three bytes three, and F4
// 90 80 80, past U+10FFFF, four plus one for F8.
TEST(TextFieldTest, Utf8IsReadAsCharactersAndWrittenBack)
{
    const std::u32string bad(1, U'\uFFFD');
    struct Case {
        const char* name;
        std::string text;
        std::u32string points;
    };
    const Case cases[] = {
        {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7", U"a\u00E9\u20AC\U0001F4F7"},
        {"a stray continuation byte", "a\x80" "b", U"a" + bad + U"b"},
        {"a sequence cut short", "a\xE2\x82", U"a" + bad + bad},
        {"an overlong form", "\xC0\xAF", bad + bad},
        {"a surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"past U+10FFFF and no lead byte", "\xF4\x90\x80\x80\xF8", bad + bad + bad + bad + bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char32_t> points = utf8CodePoints(c.text);
        EXPECT_EQ(std::u32string(points.begin(), points.end()), c.points);
        // What was read is written back as it came, a bad byte as U+FFFD.
        std::string written;
        for (const char32_t point : points)
            appendUtf8(written, point);
        // Encoding the decoded points and decoding again yields the same points, so U+FFFD itself
        // survives the round trip.
        EXPECT_EQ(utf8CodePoints(written), points);
        // Input that held a replacement cannot come back as its original bytes, so the byte
        // comparison is limited to clean input.
        if (c.points.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(written, c.text);
        }
    }
}

// Names, music paths and comments longer than their fields are cut to 63, 255 and 511 bytes, the
// name both in the node entry and in the album record.
TEST_F(AlbumDBTest, LongNamesAreCutToTheirFields)
{
    auto db = open();
    const std::int32_t id = db->InsertAlbum(0, AlbumData{std::string(70, 'n'), std::string(300, 'm'), std::string(600, 'c')});
    const std::string b = bytes();
    EXPECT_EQ(textAt(b, entryAt(1) + 12, 64), std::string(63, 'n'));
    // The new album takes entry 1; its record offset is read from the file rather than assumed.
    const std::size_t record = static_cast<std::size_t>(le32(b, entryAt(1) + 76));
    EXPECT_EQ(textAt(b, record, 64), std::string(63, 'n'));
    EXPECT_EQ(textAt(b, record + 64, 256), std::string(255, 'm'));
    EXPECT_EQ(textAt(b, record + 320, 512), std::string(511, 'c'));
    EXPECT_TRUE(allZero(b, record + 840, 8));
    // InsertAlbum also makes the new album current, and the in-memory copy holds the cut comment.
    EXPECT_EQ(db->CurrentAlbumId(), id);
    EXPECT_EQ(db->CurrentAlbumRecord().comment, std::string(511, 'c'));
}

// GetAlbumRecord fills the record from the file and returns false for an id with no node; the new
// album becomes the tail and takes its creation time from the clock.
TEST_F(AlbumDBTest, InsertAlbumStoresNameMusicAndComment)
{
    auto db = open();
    const std::int32_t id = db->InsertAlbum(0, AlbumData{"Alps", "/music/alps.mp3", "Snow and sun"});
    AlbumRecord record;
    ASSERT_TRUE(db->GetAlbumRecord(id, record));
    EXPECT_EQ(record.name, "Alps");
    EXPECT_EQ(record.music, "/music/alps.mp3");
    EXPECT_EQ(record.comment, "Snow and sun");
    EXPECT_EQ(record.created, kNow);
    EXPECT_EQ(db->Header().tailAlbumId, id);
    EXPECT_FALSE(db->GetAlbumRecord(999, record));
}

// Only the tail album grows in place; adding to another album first copies its record and pictures
// to the end of the file and appends the new picture there.
TEST_F(AlbumDBTest, AddingToAnAlbumThatIsNotTheTailCopiesItsBlockFirst)
{
    auto db = open();
    // Album Other becomes the tail; its one picture takes id 3, the next free one.
    const std::int32_t other = db->InsertAlbum(0, AlbumData{"Other", "", ""});
    db->OpenAlbum(other);
    db->AddPictures({"/o1.jpg"});
    const std::string before = bytes();

    db->OpenAlbum(1);
    db->AddPictures({"/a.jpg"});
    std::string after = bytes();
    // Copy of the sample album: 848 + 2 × 868 for the old block plus 868 for /a.jpg, so the file
    // grows by 848 + 3 × 868 = 3452 bytes.
    ASSERT_EQ(after.size(), before.size() + 848 + 868 * 3);
    // The old block stays where it was, unreferenced; the entry points at the copy.
    EXPECT_EQ(after.substr(kSampleRecord, 848 + 2 * 868), before.substr(kSampleRecord, 848 + 2 * 868));
    // The node entry now points at the old end of file, where the copy starts.
    EXPECT_EQ(static_cast<std::size_t>(le32(after, entryAt(0) + 76)), before.size());
    EXPECT_EQ(le32(after, 60), 1);   // tail album
    // The count field of the copy, 832 bytes in, now says three.
    EXPECT_EQ(le32(after, before.size() + 832), 3);

    // A second addition to the now-tail album writes only the new record.
    db->AddPictures({"/b.jpg"});
    EXPECT_EQ(bytes().size(), after.size() + 868);

    const auto pictures = db->ListPictures(1);
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].path, "./sample/flower.jpg");
    EXPECT_EQ(pictures[0].backgroundColour, 12632256);
    EXPECT_EQ(pictures[2].path, "/a.jpg");
    // Picture ids keep counting across albums: 3 went to /o1.jpg, so /a.jpg gets 4 and /b.jpg gets
    // 5.
    EXPECT_EQ(pictures[2].pictureId, 4);
    EXPECT_EQ(pictures[3].pictureId, 5);
    ASSERT_EQ(db->ListPictures(other).size(), 1u);
    EXPECT_EQ(db->ListPictures(other)[0].path, "/o1.jpg");
    // CheckCatalogue reports nothing for a consistent file.
    EXPECT_TRUE(CheckCatalogue(adb()).empty());
}

// Deleting a picture moves every record after it down by one slot and lowers the album's count;
// the file is never shortened.
TEST_F(AlbumDBTest, DeletingPicturesShiftsTheRunAndKeepsTheFileLength)
{
    auto db = open();
    db->OpenAlbum(1);
    db->AddPictures({"/c.jpg", "/d.jpg"});   // ids 3 and 4 behind 1 and 2
    const std::string before = bytes();

    db->OpenAlbum(1);
    db->DeletePicture(77);
    EXPECT_TRUE(bytes() == before) << "an id the album does not hold changes nothing";

    db->DeletePicture(2);
    std::string b = bytes();
    ASSERT_EQ(b.size(), before.size());
    EXPECT_EQ(le32(b, kSampleRecord + 832), 3);
    EXPECT_EQ(b.substr(kFlower, 868), before.substr(kFlower, 868));
    // Records 3 and 4, which sat at flower + 2 × 868, now start at flower + 868, in the slot of
    // record 2.
    EXPECT_EQ(b.substr(kFlower + 868, 2 * 868), before.substr(kFlower + 2 * 868, 2 * 868));

    db->DeletePicture(4);   // the last one: the others stay untouched
    EXPECT_EQ(le32(bytes(), kSampleRecord + 832), 2);
    EXPECT_EQ(bytes().substr(kFlower, 2 * 868), b.substr(kFlower, 2 * 868));

    // The new album is current and the tail, so its one picture, id 5, is appended right after its
    // record.
    const std::int32_t single = db->InsertAlbum(0, AlbumData{"Single", "", ""});
    db->AddPictures({"/only.jpg"});
    const std::size_t length = bytes().size();
    db->DeletePicture(5);
    // Removing the only picture lowers the count but leaves the length unchanged.
    EXPECT_EQ(bytes().size(), length);
    EXPECT_TRUE(db->ListPictures(single).empty());
    EXPECT_TRUE(CheckCatalogue(adb()).empty());

    // Adding again to the tail album reuses the place of the dropped record.
    db->AddPictures({"/again.jpg"});
    // The re-added picture takes the dropped record's place, so the length stays the same, yet it
    // gets id 6: picture ids are not reused.
    EXPECT_EQ(bytes().size(), length);
    ASSERT_EQ(db->ListPictures(single).size(), 1u);
    EXPECT_EQ(db->ListPictures(single)[0].pictureId, 6);
}

// UpdatePicture rewrites the caption block and colour of one record of the current album in place.
TEST_F(AlbumDBTest, UpdatePictureStoresCaptionAndColourInPlace)
{
    auto db = open();
    const std::string before = bytes();
    // Byte i of the caption is 7i + 1, a pattern that a shifted or partial write would break.
    CaptionBlock caption{};
    for (std::size_t i = 0; i < caption.size(); ++i)
        caption[i] = static_cast<std::uint8_t>(i * 7 + 1);
    db->OpenAlbum(1);
    db->UpdatePicture(2, caption, 0x00123456);
    std::string b = bytes();
    EXPECT_EQ(b.substr(kSampleJpg + 260, 600), std::string(caption.begin(), caption.end()));
    EXPECT_EQ(le32(b, kSampleJpg + 860), 0x00123456);
    // Every byte before the caption is unchanged, and the 4 bytes after the colour stay zero.
    EXPECT_EQ(b.substr(0, kSampleJpg + 260), before.substr(0, kSampleJpg + 260));
    EXPECT_TRUE(allZero(b, kSampleJpg + 864, 4));

    // An id that the current album does not hold changes nothing.
    db->UpdatePicture(99, CaptionBlock{}, 5);
    EXPECT_TRUE(bytes() == b);

    // Works from any file position, not only right after OpenAlbum.
    db->ListPictures(1);   // leaves the position at the end of the file
    db->UpdatePicture(1, CaptionBlock{}, 7);
    EXPECT_EQ(le32(bytes(), kFlower + 860), 7);
}

// Setting music or comment writes the album record and also updates the current in-memory copy, so
// the copy that AddPictures writes back keeps them.
TEST_F(AlbumDBTest, MusicAndCommentReachFileAndCurrentCopy)
{
    auto db = open();
    db->OpenAlbum(1);
    db->SetAlbumMusic(1, "/music/song.mid");
    db->SetAlbumComment(1, "Line one\r\nLine two");
    EXPECT_EQ(db->CurrentAlbumRecord().music, "/music/song.mid");
    EXPECT_EQ(db->CurrentAlbumRecord().comment, "Line one\r\nLine two");
    // A later write-back of the copy keeps both.
    db->AddPictures({"/x.jpg"});
    AlbumRecord record;
    ASSERT_TRUE(db->GetAlbumRecord(1, record));
    EXPECT_EQ(record.music, "/music/song.mid");
    EXPECT_EQ(record.comment, "Line one\r\nLine two");
    EXPECT_EQ(record.pictureCount, 3);
    // An album id with no node is reported with OpenAlbum's message.
    EXPECT_EQ(expectMessage([&] { db->SetAlbumMusic(42, "/m.mp3"); }), "OpenAlbum: can not found the album");
}

// A node cannot move into itself, into any of its descendants, under an album or under an unknown
// id; id 0, the top level, is a valid target.
TEST_F(AlbumDBTest, MovesIntoOwnSubtreeOrOntoAnAlbumAreRefused)
{
    auto db = open();
    const std::int32_t trips = db->InsertFolder(0, "Trips");
    const std::int32_t alps = db->InsertFolder(trips, "Alps");
    const std::int32_t deep = db->InsertFolder(alps, "Deep");
    EXPECT_FALSE(db->CanMoveNode(trips, trips));
    EXPECT_FALSE(db->CanMoveNode(trips, deep));
    EXPECT_FALSE(db->CanMoveNode(trips, 1));   // an album holds no nodes
    EXPECT_FALSE(db->CanMoveNode(trips, 99));
    EXPECT_TRUE(db->CanMoveNode(deep, 0));
    EXPECT_TRUE(db->CanMoveNode(1, deep));
    const std::string before = bytes();
    // A refused move throws and leaves the file unchanged.
    EXPECT_NE(expectMessage([&] { db->MoveNode(trips, deep); }), "(no error)");
    EXPECT_TRUE(bytes() == before);

    db->MoveNode(1, deep);
    // The move rewrites only the parent field at byte 4 of album 1's entry.
    EXPECT_EQ(le32(bytes(), entryAt(0) + 4), deep);
    const auto tree = db->FillTree();
    ASSERT_EQ(tree.size(), 4u);
    // Album 1 is now listed last, below Trips, Alps and Deep, at depth 3.
    EXPECT_EQ(tree[3].id, 1);
    EXPECT_EQ(tree[3].depth, 3);
}

// DeleteNode zeroes the entry's id and lowers the node count; the rest of the entry and the
// album's record and pictures stay in the file.
TEST_F(AlbumDBTest, DeleteNodeFreesOnlyTheEntry)
{
    auto db = open();
    db->OpenAlbum(1);
    const std::string before = bytes();
    db->DeleteNode(1);
    const std::string b = bytes();
    EXPECT_EQ(b.size(), before.size());
    // The node count at byte 48 drops from 1 to 0.
    EXPECT_EQ(le32(b, 48), 0);
    EXPECT_EQ(le32(b, entryAt(0)), 0);
    EXPECT_EQ(b.substr(entryAt(0) + 4, 84), before.substr(entryAt(0) + 4, 84));
    // Everything from the end of the table on, the album block included, is untouched.
    EXPECT_EQ(b.substr(kOneBlockEnd), before.substr(kOneBlockEnd));
    // Deleting the current album also clears the current node, so a later add fails as if no album
    // were open.
    EXPECT_EQ(db->CurrentNode(), nullptr);
    EXPECT_EQ(expectMessage([&] { db->AddPictures({"/a.jpg"}); }), "OpenAlbum: can not found the album");
    EXPECT_EQ(expectMessage([&] { db->OpenAlbum(1); }), "OpenAlbum: can not found the album");
    EXPECT_TRUE(db->FillTree().empty());
}

// The header keeps the tail id of a deleted album, but it does not count as a live tail: adding to
// album 1 still copies its block, 848 + 3 × 868 bytes for two old pictures and one new.
TEST_F(AlbumDBTest, ATailAlbumIdNamingADeletedAlbumActsAsNone)
{
    auto db = open();
    const std::int32_t gone = db->InsertAlbum(0, AlbumData{"Gone", "", ""});
    db->AddPictures({"/g.jpg"});
    db->DeleteNode(gone);
    EXPECT_EQ(db->Header().tailAlbumId, gone);
    const std::size_t length = bytes().size();
    db->OpenAlbum(1);
    db->AddPictures({"/s.jpg"});
    EXPECT_EQ(bytes().size(), length + 848 + 3 * 868);
    EXPECT_EQ(db->ListPictures(1).size(), 3u);
    EXPECT_TRUE(CheckCatalogue(adb()).empty());
}

// A second open while a handle is held fails with the fixture's in-use message; once the first
// handle is released, open succeeds again.
TEST_F(AlbumDBTest, ASecondUserOfTheCatalogueIsRefused)
{
    auto first = open();
    EXPECT_EQ(expectMessage([&] { open(); }), inUseByThisProcess());
    first.reset();
    EXPECT_EQ(expectMessage([&] { open(); }), "(no error)");
}

TEST_F(AlbumDBTest, ChangesThatWouldSpreadDamageAreRefused)
{
    // Album 1 (sample) at 3200 with two pictures, album 2 behind it with three.
    {
        auto db = open();
        db->InsertAlbum(0, AlbumData{"B", "", ""});
        db->AddPictures({"/b1.jpg", "/b2.jpg", "/b3.jpg"});
    }
    const std::string sound = bytes();
    // Album B starts where the sample file ended, at 5784.
    const std::size_t albumB = 5784;
    ASSERT_EQ(sound.size(), albumB + 848 + 3 * 868);
    const std::size_t entryB = entryAt(1);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::function<void(AlbumDB&)> change;
        std::string message;
    };
    // Cutting the file 848 + 868 bytes into album B leaves the end of file inside B's pictures, so
    // anything appended there would land on them, and B's record offset set to 4048 puts it on
    // album 1's first picture; each change must detect the overlap or impossible node count before
    // writing.
    const Case cases[] = {
        {"file cut inside the last album: another album moved to the end would land in it",
         [](std::string& b) { b.resize(albumB + 848 + 868); },
         [](AlbumDB& db) {
             db.OpenAlbum(1);
             db.AddPictures({"/new.jpg"});
         },
         "album file error: the block of album 1 overlaps that of album 2"},
        {"file cut inside the last album: a new album would land in it",
         [](std::string& b) { b.resize(albumB + 848 + 868); },
         [](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"C", "", ""}); },
         "album file error: a new album block overlaps that of album 2"},
        {"album record inside another album: its comment",
         [&](std::string& b) { putLe32(b, entryB + 76, 3200 + 848); },
         [](AlbumDB& db) { db.SetAlbumComment(2, "c"); },
         "album file error: the block of album 2 overlaps that of album 1"},
        {"album record inside another album: the other's caption",
         [&](std::string& b) { putLe32(b, entryB + 76, 3200 + 848); },
         [](AlbumDB& db) {
             db.OpenAlbum(1);
             db.UpdatePicture(1, CaptionBlock{}, 3);
         },
         "album file error: the block of album 1 overlaps that of album 2"},
        {"album record inside another album: deleting the other's picture",
         [&](std::string& b) { putLe32(b, entryB + 76, 3200 + 848); },
         [](AlbumDB& db) {
             db.OpenAlbum(1);
             db.DeletePicture(1);
         },
         "album file error: the block of album 1 overlaps that of album 2"},
        {"node count at its maximum: a folder",
         [](std::string& b) { putLe32(b, 48, 0x7fffffff); }, [](AlbumDB& db) { db.InsertFolder(0, "F"); },
         "album file error: the node count 2147483647 does not fit the node table of 32 entries"},
        {"node count at its maximum: an album",
         [](std::string& b) { putLe32(b, 48, 0x7fffffff); },
         [](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"C", "", ""}); },
         "album file error: the node count 2147483647 does not fit the node table of 32 entries"},
        {"negative node count", [](std::string& b) { putLe32(b, 48, 0x80000000u); },
         [](AlbumDB& db) { db.InsertFolder(0, "F"); },
         "album file error: the node count -2147483648 does not fit the node table of 32 entries"},
        {"node count at its minimum: a deletion", [](std::string& b) { putLe32(b, 48, 0x80000000u); },
         [](AlbumDB& db) { db.DeleteNode(2); }, "album file error: the node count -2147483648 leaves no node to delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = sound;
        c.damage(damaged);
        writeFile(adb(), damaged);
        // Opening succeeds despite the damage; only the change detects it.
        auto db = open();
        EXPECT_EQ(expectMessage([&] { c.change(*db); }), c.message);
        // A refused change leaves the catalogue exactly as damaged.
        EXPECT_TRUE(bytes() == damaged);
    }
}

// TreeOrder lists nodes depth-first from the top level, each folder's children in table order; id
// 0 slots are free, children of albums are skipped, and nodes not reachable from the top level
// never appear.
TEST(TreeOrderTest, ShowsLiveChildrenOfLiveFoldersInTableOrder)
{
    auto entry = [](std::int32_t id, std::int32_t parent, std::int32_t kind, const char* name) {
        NodeEntry e;
        e.id = id;
        e.parentId = parent;
        e.kind = kind;
        e.name = name;
        return e;
    };
    const std::vector<NodeEntry> table = {
        entry(4, 2, kKindAlbum, "child of B, listed first in the table"),
        entry(1, 0, kKindAlbum, "top album"),
        entry(0, 0, kKindFolder, "free slot"),
        entry(2, 0, kKindFolder, "folder B"),
        entry(3, 2, kKindFolder, "folder C in B"),
        entry(5, 3, kKindAlbum, "album in C"),
        entry(6, 1, kKindAlbum, "under an album: hidden"),
        entry(7, 9, kKindAlbum, "parent deleted: hidden"),
        entry(8, 8, kKindFolder, "own parent: hidden"),
        entry(10, 11, kKindFolder, "cycle: hidden"),
        entry(11, 10, kKindFolder, "cycle: hidden"),
        entry(3, 3, kKindFolder, "duplicate id under itself"),
    };
    const auto tree = TreeOrder(table);
    std::vector<std::pair<std::int32_t, int>> shown;
    for (const TreeNode& n : tree)
        shown.emplace_back(n.id, n.depth);
    // Folder B's children come in table order, 4 before 3; the entry with duplicate id 3 and
    // parent 3 shows once under folder C at depth 2 and is not expanded again.
    const std::vector<std::pair<std::int32_t, int>> expected = {{1, 0}, {2, 0}, {4, 1}, {3, 1}, {5, 2}, {3, 2}};
    EXPECT_EQ(shown, expected);
    // entryIndex gives the table position, index 0 for album 4, and itemData returns that entry.
    EXPECT_EQ(tree[2].entryIndex, 0u);
    EXPECT_EQ(tree[2].itemData().parentId, 2);
}

namespace {

// Counts the write and flush calls that reach the file layer.
class WriteCounter : public FaultSeam {
public:
    // Tallies write and sync calls, then leaves the decision whether the call fails to the base
    // class.
    int fail(Op op, const std::string& path) override
    {
        if (op == Op::Write)
            ++writes;
        if (op == Op::Sync)
            ++flushes;
        return FaultSeam::fail(op, path);
    }
    int writes = 0;
    int flushes = 0;
};

} // namespace

TEST_F(AlbumDBTest, EachChangeWritesOnlyWhatChangedAndFlushesThrice)
{
    auto db = open();
    db->OpenAlbum(1);
    // The extra pictures give the current album ids 3 and 4 for the cases below.
    db->AddPictures({"/c.jpg", "/d.jpg"});
    // Every change first writes its journal (one write), then only what it
    // changes, a record written twice once, then puts the journal out of
    // force (one write); one flush each for journal, catalogue and the
    // journal's retirement.
    struct Case {
        const char* name;
        std::function<void()> change;
        int writes;
    };
    const Case cases[] = {
        {"new folder: header, one entry", [&] { db->InsertFolder(0, "F"); }, 1 + 2},
        {"two pictures on the tail album: the records, album record, header",
         [&] { db->AddPictures({"/e.jpg", "/f.jpg"}); }, 1 + 3},
        {"caption of a picture: its record", [&] { db->UpdatePicture(2, CaptionBlock{}, 1); }, 1 + 1},
        {"comment: the album record", [&] { db->SetAlbumComment(1, "c"); }, 1 + 1},
        {"music: the album record", [&] { db->SetAlbumMusic(1, "/m.mp3"); }, 1 + 1},
        {"picture deleted: the shifted run, the album record", [&] { db->DeletePicture(3); }, 1 + 2},
        {"move: one entry", [&] { db->MoveNode(1, 2); }, 1 + 1},
        {"delete: header, one entry", [&] { db->DeleteNode(2); }, 1 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCounter counter;
        c.change();
        // One more write than listed for the journal's retirement: a new folder makes 1 + 2 + 1 =
        // 4 writes.
        EXPECT_EQ(counter.writes, c.writes + 1);
        EXPECT_EQ(counter.flushes, 3);
    }
    // No journal remains once all changes are done.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"album.adb"});
}

TEST(TreeOrderTest, ADeepChainOfFoldersNeedsNoRecursion)
{
    // Each folder inside the previous one, listed in reverse table order.
    const std::int32_t count = 100000;
    std::vector<NodeEntry> table(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Id i + 1 sits at table index count - 1 - i, so the top-level folder, id 1, is the last
        // entry and each child comes before its parent.
        NodeEntry& e = table[static_cast<std::size_t>(count - 1 - i)];
        e.id = i + 1;
        e.parentId = i;
        e.name = "F";
    }
    const auto tree = TreeOrder(table);
    ASSERT_EQ(tree.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(tree.back().id, count);
    // The deepest folder has depth 99999, one less than the count.
    EXPECT_EQ(tree.back().depth, count - 1);
}

TEST_F(AlbumDBTest, OnlyRegularFilesAreOpened)
{
    // A FIFO would block a reader forever; a folder cannot be read. A legacy
    // file that cannot be read is not imported.
    ASSERT_EQ(mkfifo((m_dir / "olddata.db").c_str(), 0600), 0);
    // A legacy olddata.db that cannot be opened is renamed with a .damaged suffix, and a new
    // catalogue with the sample album is created with a warning instead of an error.
    EXPECT_EQ(open()->OpenWarning(),
              "The legacy catalogue olddata.db is damaged and was not imported (Open database file error: Invalid "
              "argument). It is kept as olddata.db.damaged; the catalogue starts with the sample album.");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"album.adb", "olddata.db.damaged"}));
    std::filesystem::remove(m_dir / "olddata.db.damaged");
    std::filesystem::remove(adb());

    // The message names the file and says what is wrong with it.
    ASSERT_EQ(mkfifo(adb().c_str(), 0600), 0);
    EXPECT_EQ(expectMessage([&] { open(); }), "Open database file error: " + adb().string() + ": not a regular file");
    std::filesystem::remove(adb());
    std::filesystem::create_directory(adb());
    EXPECT_EQ(expectMessage([&] { open(); }), "Open database file error: " + adb().string() + ": Is a directory");
    // CheckCatalogue also reports a path that it cannot read as a catalogue.
    EXPECT_FALSE(CheckCatalogue(adb()).empty());
    std::filesystem::remove(adb());
    // A fresh catalogue is created before the journal path becomes a FIFO, so only the journal
    // check can fail.
    open().reset();
    const std::string journal = (m_dir / "album.adb-journal").string();
    ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0);
    EXPECT_EQ(expectMessage([&] { open(); }), "Open database file error: " + journal + ": not a regular file");
}
