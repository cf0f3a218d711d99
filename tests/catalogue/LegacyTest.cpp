// SPDX-License-Identifier: GPL-3.0-or-later
#include <ctime>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"
#include "LegacyBuilder.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// tm_isdst = -1 lets mktime work out daylight saving itself; out-of-range fields are normalized,
// and the time_t result is narrowed to 32 bits.
std::int32_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<std::int32_t>(std::mktime(&t));
}

// 40 entries, 3 of them free: folders 1..5 at the top, albums spread below,
// each album with (id % 3) pictures.
LegacyFile fortyEntries()
{
    // Node ids run 2, 4, ..., 80; entries 6, 18 and 34 (ids 12, 36 and 68) are free, leaving 37
    // live nodes.
    LegacyFile file;
    std::uint16_t picture = 100;
    for (std::uint16_t i = 1; i <= 40; ++i) {
        LegacyNode n;
        n.id = static_cast<std::uint16_t>(i * 2);   // ids need not be dense
        if (i == 6 || i == 18 || i == 34) {
            file.nodes.push_back(n);   // free: empty name
            continue;
        }
        n.name = "Node " + std::to_string(i);
        if (i <= 5) {
            n.kind = 0;
        } else {
            // Kind 7 (i = 8, 12, ...) is not 1, so it must import as a folder.
            n.kind = i % 4 == 0 ? 7 : 1;   // any kind but 1 is a folder
            // The parent is always one of ids 2 to 10, the five top folders; e.g. i = 7 gets 2 *
            // (1 + 2) = 6, node 3.
            n.parent = static_cast<std::uint16_t>(2 * (1 + i % 5));
            n.music = "C:\\music\\" + std::to_string(i) + ".mp3";
            n.comment = "Comment of " + std::to_string(i);
            n.date = dosDate(2003, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (2 * i) % 60);
            // i = 7 gets one picture and i = 11 two; picture ids are handed out from 100 upwards.
            for (int p = 0; p < i % 3; ++p) {
                LegacyPicture pic;
                pic.path = "C:\\photos\\" + std::to_string(i) + "_" + std::to_string(p) + ".jpg";
                pic.id = picture++;
                pic.text = "Author " + std::to_string(p);
                pic.comment = "Seen in " + std::to_string(i);
                // The second picture gets -2 so that the widening to 32 bits must keep the sign.
                pic.position = static_cast<std::int8_t>(p == 1 ? -2 : 3);
                pic.fontSeed = static_cast<std::uint8_t>(i);
                pic.colour = 0x00112233 + i;
                n.pictures.push_back(pic);
            }
        }
        file.nodes.push_back(n);
    }
    return file;
}

} // namespace

using LegacyTest = CatalogueTest;

TEST_F(LegacyTest, FortyEntriesWithThreeFreeImportIntoThirtySevenPackedEntries)
{
    const LegacyFile legacy = fortyEntries();
    const std::string legacyBytes = buildLegacy(legacy);
    writeFile(m_dir / "olddata.db", legacyBytes);
    auto db = open();
    const std::string b = bytes();

    // 37 live nodes need two 32-entry blocks.
    EXPECT_EQ(le32(b, 44), 2);
    EXPECT_EQ(le32(b, 48), 37);
    // The highest node id is 80, so the next one is 81.
    EXPECT_EQ(le32(b, 52), 81);
    std::int32_t maxPicture = 0;
    for (const LegacyNode& n : legacy.nodes)
        for (const LegacyPicture& p : n.pictures)
            maxPicture = std::max<std::int32_t>(maxPicture, p.id);
    EXPECT_EQ(le32(b, 56), maxPicture + 1);
    // No album is recorded at offset 60 after the import.
    EXPECT_EQ(le32(b, 60), 0);
    // The import leaves the legacy file byte for byte as it was.
    EXPECT_EQ(readFile(m_dir / "olddata.db"), legacyBytes);

    // The index advances only for live nodes, so the free entries leave no gaps.
    std::size_t index = 0;
    std::size_t expectedOffset = 384 + 2 * 2816;
    for (const LegacyNode& n : legacy.nodes) {
        if (n.name.empty())
            continue;
        SCOPED_TRACE(n.name);
        const std::size_t e = 384 + 88 * index++;
        EXPECT_EQ(le32(b, e), n.id);
        EXPECT_EQ(le32(b, e + 4), n.parent);
        // Any legacy kind other than 1, including 7, becomes kind 0, a folder.
        EXPECT_EQ(le32(b, e + 8), n.kind == 1 ? 1 : 0);
        EXPECT_EQ(textAt(b, e + 12, 64), n.name);
        if (n.kind != 1) {
            EXPECT_EQ(le32(b, e + 76), 0);
            continue;
        }
        const auto offset = static_cast<std::size_t>(le32(b, e + 76));
        EXPECT_EQ(offset, expectedOffset);
        // Block layout: name of 64 bytes at 0, music of 256 at 64, comment of 512 at 320, count at
        // 832, date at 836 and pictures from 848.
        EXPECT_EQ(textAt(b, offset, 64), n.name);
        EXPECT_EQ(textAt(b, offset + 64, 256), n.music);
        EXPECT_EQ(textAt(b, offset + 320, 512), n.comment);
        EXPECT_EQ(le32(b, offset + 832), static_cast<std::int32_t>(n.pictures.size()));
        EXPECT_EQ(le32(b, offset + 836), convertDosDateTime(n.date));
        for (std::size_t k = 0; k < n.pictures.size(); ++k) {
            const LegacyPicture& p = n.pictures[k];
            const std::size_t r = offset + 848 + 868 * k;
            EXPECT_EQ(textAt(b, r, 256), p.path);
            EXPECT_EQ(le32(b, r + 256), p.id);
            // The 21-byte legacy caption field becomes 20 bytes at 260, and the 501-byte comment
            // field 512 bytes at 280.
            EXPECT_EQ(textAt(b, r + 260, 20), p.text);
            EXPECT_EQ(textAt(b, r + 280, 512), p.comment);
            EXPECT_EQ(le32(b, r + 792), p.position);   // sign-extended
            for (std::size_t f = 0; f < 60; ++f)
                ASSERT_EQ(static_cast<std::uint8_t>(b[r + 796 + f]), static_cast<std::uint8_t>(p.fontSeed + f));
            EXPECT_EQ(le32(b, r + 856), p.colour);
            // The eight bytes after the colour are new and must be zero.
            EXPECT_EQ(le32(b, r + 860), 0);
            EXPECT_TRUE(allZero(b, r + 864, 4));
        }
        // The next album block must start right after this one.
        expectedOffset = offset + 848 + 868 * n.pictures.size();
    }
    EXPECT_EQ(b.size(), expectedOffset);
    // Entries 37 to 63 of the two-block table are unused and zero.
    EXPECT_TRUE(allZero(b, 384 + 88 * 37, 88 * (64 - 37)));
    EXPECT_EQ(db->FillTree().size(), 37u);
    EXPECT_TRUE(CheckCatalogue(adb()).empty());
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"album.adb", "olddata.db"}));
}

TEST_F(LegacyTest, ThirtyTwoEntriesKeepOneBlock)
{
    LegacyFile legacy = fortyEntries();
    legacy.nodes.resize(32);
    writeFile(m_dir / "olddata.db", buildLegacy(legacy));
    auto db = open();
    EXPECT_EQ(db->Header().blockCount, 1);
    // The first 32 entries include two free ones (i = 6 and 18), leaving 30 live nodes.
    EXPECT_EQ(db->Header().nodeCount, 30);
    EXPECT_EQ(le32(bytes(), 44), 1);
}

TEST_F(LegacyTest, AForeignOrNewerLegacyFileGivesTheSampleAlbum)
{
    struct Case {
        const char* name;
        std::function<void(LegacyFile&)> change;
    };
    const Case cases[] = {
        {"version 201", [](LegacyFile& f) { f.version = 201; }},
        {"version 199", [](LegacyFile& f) { f.version = 199; }},
        {"other magic", [](LegacyFile& f) { f.magic = "albumdc"; }},
        {"magic without terminator", [](LegacyFile& f) { f.magic = "albumdbX"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the catalogue makes each open attempt the import again.
        std::filesystem::remove(adb());
        LegacyFile legacy = fortyEntries();
        c.change(legacy);
        writeFile(m_dir / "olddata.db", buildLegacy(legacy));
        auto db = open();
        // 5784 is 3200 + 848 + 2 * 868: a one-block table and the sample album with its two
        // pictures.
        EXPECT_EQ(bytes().size(), 5784u);
        ASSERT_EQ(db->FillTree().size(), 1u);
        EXPECT_EQ(db->FillTree()[0].name, "Sample Album");
    }
}

TEST_F(LegacyTest, DatesConvertThroughLocalTime)
{
    // Date 0 gives year 1980, month 0 and day 0, which mktime normalizes to 30 November 1979.
    EXPECT_EQ(convertDosDateTime(0), localTime(1979, 11, 30, 0, 0, 0));
    EXPECT_EQ(convertDosDateTime(dosDate(2004, 7, 15, 13, 45, 30)), localTime(2004, 7, 15, 13, 45, 30));
    EXPECT_EQ(convertDosDateTime(dosDate(1999, 12, 31, 23, 59, 58)), localTime(1999, 12, 31, 23, 59, 58));
    // The year takes the sign of the top bit (arithmetic shift).
    EXPECT_EQ(convertDosDateTime(0x80000000u | (1u << 21) | (1u << 16)), localTime(1980 - 64, 1, 1, 0, 0, 0));

    LegacyFile legacy;
    // Node id 1 at the root, kind 1 (an album), with a zero date and no pictures.
    legacy.nodes.push_back({1, 0, 1, "Zero date", "", "", 0, {}});
    writeFile(m_dir / "olddata.db", buildLegacy(legacy));
    auto db = open();
    AlbumRecord record;
    ASSERT_TRUE(db->GetAlbumRecord(1, record));
    EXPECT_EQ(record.created, localTime(1979, 11, 30, 0, 0, 0));
}

TEST_F(LegacyTest, AfterTheImportNoAlbumGrowsInPlace)
{
    writeFile(m_dir / "olddata.db", buildLegacy(fortyEntries()));
    auto db = open();
    // The last live album in table order is the one whose block lies last in the file.
    const NodeEntry* last = nullptr;
    for (const NodeEntry& e : db->Nodes())
        if (!e.isFree() && e.isAlbum())
            last = &e;
    ASSERT_NE(last, nullptr);
    const std::int32_t id = last->id;
    db->OpenAlbum(id);
    const auto count = static_cast<std::size_t>(db->CurrentAlbumRecord().pictureCount);
    const std::size_t length = bytes().size();
    db->AddPictures({"/new.jpg"});
    // The file grows by a whole copy of the block with one picture more, so the album was not
    // extended where it lay.
    EXPECT_EQ(bytes().size(), length + 848 + 868 * (count + 1));
    EXPECT_EQ(db->ListPictures(id).size(), count + 1);
}

TEST_F(LegacyTest, CountersNeverFallBelowTheIdsInUse)
{
    LegacyFile legacy;
    // All three stored counters are lower than the ids the file actually uses.
    legacy.liveCount = 9;
    legacy.nextNodeId = 2;
    legacy.nextPictureId = 1;
    LegacyNode album{7, 0, 1, "Album", "", "", 0, {}};
    album.pictures.push_back({"/a.jpg", 30, "", "", 0, 0, 0});
    legacy.nodes.push_back(album);
    writeFile(m_dir / "olddata.db", buildLegacy(legacy));
    auto db = open();
    // The node count is taken from the live nodes, not from the stored 9.
    EXPECT_EQ(db->Header().nodeCount, 1);
    // Node id 7 is in use, so the next id is raised to 8, and picture id 30 raises the picture
    // counter to 31.
    EXPECT_EQ(db->Header().nextNodeId, 8);
    EXPECT_EQ(db->Header().nextPictureId, 31);
    EXPECT_EQ(db->InsertFolder(0, "New"), 8);
    EXPECT_TRUE(CheckCatalogue(adb()).empty());
}

TEST_F(LegacyTest, ADamagedLegacyFileIsSetAsideAndTheSampleAlbumUsed)
{
    const std::string endOfFile = "Read file error: unexpected end of file";
    std::vector<std::size_t> offsets;
    const std::string sound = buildLegacy(fortyEntries(), &offsets);
    // Entry index 6 is node i = 7 (id 14), whose kind 3 mod 4 makes it an album.
    const std::size_t firstAlbumEntry = 28 + 272 * 6;   // node 7, an album
    ASSERT_NE(offsets[6], 0u);
    ASSERT_NE(offsets[10], 0u);   // node 11: an album with two pictures
    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"header cut short", [](std::string& b) { b.resize(20); }, endOfFile},
        {"node table cut short", [](std::string& b) { b.resize(28 + 272 * 10); }, endOfFile},
        {"entry count past the end", [](std::string& b) { putLe16(b, 16, 65535); }, endOfFile},
        {"album offset past the end",
         [&](std::string& b) { putLe32(b, firstAlbumEntry + 268, static_cast<std::uint32_t>(b.size())); }, endOfFile},
        {"negative album offset", [&](std::string& b) { putLe32(b, firstAlbumEntry + 268, 0xfffffff0u); }, endOfFile},
        {"picture count past the end", [&](std::string& b) { putLe16(b, offsets[6] + 768, 60000); }, endOfFile},
        {"albums sharing one block",
         [&](std::string& b) {
             // Every entry, folders included, is pointed at the block of node i = 11.
             for (std::size_t i = 0; i < 40; ++i)
                 putLe32(b, 28 + 272 * i + 268, static_cast<std::uint32_t>(offsets[10]));
         },
         "olddata.db is damaged: album records overlap"},
        {"two nodes with one id", [](std::string& b) { putLe16(b, 28 + 272, 2); },
         "olddata.db is damaged: node id 2 is used more than once"},
        {"two folders inside each other",
         [](std::string& b) {
             // Entry 0 has id 2 and entry 1 id 4; each is made the other's parent, which forms a
             // loop.
             putLe16(b, 28 + 4, 4);         // node 2 inside node 4
             putLe16(b, 28 + 272 + 4, 2);   // node 4 inside node 2
         },
         "olddata.db is damaged: node 2 is its own ancestor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy of the sound bytes.
        std::string damaged = sound;
        c.change(damaged);
        writeFile(m_dir / "olddata.db", damaged);
        // The start goes on with the sample album; the damaged file is kept
        // under another name, so the import is not tried at every start.
        {
            auto db = open();
            EXPECT_EQ(db->OpenWarning(), "The legacy catalogue olddata.db is damaged and was not imported ("
                                             + c.message + "). It is kept as olddata.db.damaged; the catalogue "
                                                           "starts with the sample album.");
            ASSERT_EQ(db->FillTree().size(), 1u);
            EXPECT_EQ(db->FillTree()[0].name, "Sample Album");
        }
        // The damaged file is renamed, so only the catalogue and the renamed file remain.
        EXPECT_EQ(folderEntries(), (std::vector<std::string>{"album.adb", "olddata.db.damaged"}));
        EXPECT_TRUE(readFile(m_dir / "olddata.db.damaged") == damaged);
        // With olddata.db gone, the next open finds nothing to import and gives no warning.
        EXPECT_TRUE(open()->OpenWarning().empty());
        // Both files are removed so that the next case imports from scratch.
        std::filesystem::remove(adb());
        std::filesystem::remove(m_dir / "olddata.db.damaged");
    }
    // The undamaged bytes still import into the 37 live nodes.
    writeFile(m_dir / "olddata.db", sound);
    EXPECT_EQ(open()->FillTree().size(), 37u);
}
