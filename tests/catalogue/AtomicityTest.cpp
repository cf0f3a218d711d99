// SPDX-License-Identifier: GPL-3.0-or-later
// Every writing operation is all or nothing: stopped at any call that
// changes a file (as a crash or a power cut stops it), or failed at any write
// (a full disk, an I/O error), the catalogue is afterwards exactly as before
// or exactly as after the operation.
#include <cerrno>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"
#include "LegacyBuilder.h"

using namespace pictura;
using namespace pictura::test;

namespace {

using Op = platform::files::Op;

bool changesFiles(Op op)
{
    switch (op) {
    case Op::Create:
    case Op::Write:
    case Op::Sync:
    case Op::SyncFolder:
    case Op::Rename:
    case Op::Link:
    case Op::Remove:
    case Op::Chmod:
    case Op::Truncate:
        return true;
    default:
        return false;
    }
}

// Counts the calls that change files, and stops or fails one of them.
class CrashSeam : public platform::files::FileSeam {
public:
    enum class Mode { Count, CrashAt, FailWriteAt };

    CrashSeam(Mode mode, int at = 0, int error = EIO)
        : m_mode(mode)
        , m_at(at)
        , m_error(error)
    {
        platform::files::setFileSeam(this);
    }
    ~CrashSeam() override { platform::files::setFileSeam(nullptr); }
    CrashSeam(const CrashSeam&) = delete;
    CrashSeam& operator=(const CrashSeam&) = delete;

    int fail(Op op, const std::string&) override
    {
        if (!changesFiles(op))
            return 0;
        ++changes;
        if (op == Op::Write)
            ++writes;
        // A crash: this call and every later one never reach the disk.
        if (m_mode == Mode::CrashAt && changes >= m_at)
            return EIO;
        if (m_mode == Mode::FailWriteAt && op == Op::Write && writes == m_at)
            return m_error;
        return 0;
    }
    bool flushesReachTheDisk() override { return false; }

    int changes = 0;
    int writes = 0;

private:
    Mode m_mode;
    int m_at;
    int m_error;
};

// The files of a data folder, by name.
using Folder = std::map<std::string, std::string>;

struct Operation {
    const char* name;
    // Brings a fresh folder to the state before the operation (may be empty).
    std::function<void(AlbumDB&)> arrange;
    // The operation on the opened catalogue; for a creation the opening is
    // the operation, and `db` is not open yet.
    std::function<void(AlbumDB&)> run;
    bool creates = false;
    std::string legacy;   // olddata.db placed before the operation
};

class AtomicityTest : public CatalogueTest {
protected:
    Folder snapshot() const
    {
        Folder files;
        for (const std::string& name : folderEntries())
            files[name] = readFile(m_dir / name);
        return files;
    }

    void restore(const Folder& files)
    {
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        for (const auto& [name, bytes] : files)
            writeFile(m_dir / name, bytes);
    }

    std::unique_ptr<AlbumDB> fresh()
    {
        auto db = std::make_unique<AlbumDB>(m_dir.path());
        db->setClock([] { return kNow; });
        return db;
    }

    struct Outcome {
        std::string error;   // empty when the operation succeeded
        int changes = 0;     // calls that changed files
        int writes = 0;
    };

    // Runs the operation from `before` with a seam made by `seam` installed
    // once the catalogue is open.
    Outcome runFrom(const Folder& before, const Operation& op, CrashSeam::Mode mode, int at = 0, int error = EIO)
    {
        restore(before);
        auto db = fresh();
        if (!op.creates)
            db->OpenDatabase();
        CrashSeam seam(mode, at, error);
        Outcome outcome;
        try {
            op.run(*db);
        } catch (const CatalogueError& e) {
            outcome.error = e.what();
        }
        outcome.changes = seam.changes;
        outcome.writes = seam.writes;
        return outcome;
    }

    // After the crash or failure: the next opening finds the catalogue as
    // before or as after the operation, sound, with nothing left behind. A
    // creation that did not finish leaves no catalogue, and the opening
    // creates it again.
    void expectBeforeOrAfter(const Folder& before, const Folder& after, bool mayBeAfter)
    {
        const bool creation = before.count("album.adb") == 0;
        if (creation) {
            EXPECT_TRUE(!std::filesystem::exists(adb()) || (mayBeAfter && bytes() == after.at("album.adb")));
        }
        {
            auto db = fresh();
            db->OpenDatabase();
        }
        const std::string now = bytes();
        const bool isBefore = !creation && now == before.at("album.adb");
        const bool isAfter = now == after.at("album.adb");
        EXPECT_TRUE(isBefore || ((mayBeAfter || creation) && isAfter)) << "neither the before- nor the after-image";
        EXPECT_TRUE(CheckCatalogue(adb()).empty());
        for (const std::string& name : folderEntries())
            EXPECT_TRUE(name == "album.adb" || name == "album.bak" || name == "olddata.db") << name;
        EXPECT_FALSE(platform::files::sameFile(adb().string(), bak().string()));
    }

    void checkOperation(const Operation& op)
    {
        SCOPED_TRACE(op.name);
        restore({});
        if (!op.legacy.empty())
            writeFile(m_dir / "olddata.db", op.legacy);
        if (op.arrange) {
            auto db = fresh();
            db->OpenDatabase();
            op.arrange(*db);
        }
        const Folder before = snapshot();

        const Outcome clean = runFrom(before, op, CrashSeam::Mode::Count);
        ASSERT_EQ(clean.error, "");
        const Folder after = snapshot();
        ASSERT_GT(clean.writes, 0);
        if (before.count("album.adb")) {
            ASSERT_FALSE(before.at("album.adb") == after.at("album.adb"));
        }

        for (int at = 1; at <= clean.changes; ++at) {
            SCOPED_TRACE("crash at change " + std::to_string(at) + " of " + std::to_string(clean.changes));
            // A crash after the operation took effect (while it tidies up)
            // may go unnoticed by it; then the after-image must be there.
            const bool reported = !runFrom(before, op, CrashSeam::Mode::CrashAt, at).error.empty();
            expectBeforeOrAfter(reported ? before : after, after, true);
        }
        for (const auto& [error, text] : {std::pair{ENOSPC, ": No space left on device"},
                                           std::pair{EIO, ": Input/output error"}}) {
            for (int at = 1; at <= clean.writes; ++at) {
                SCOPED_TRACE(std::string(text) + " at write " + std::to_string(at));
                // The message names the file the write was for.
                const std::string message = runFrom(before, op, CrashSeam::Mode::FailWriteAt, at, error).error;
                const std::string prefix = "Write database file error: ";
                EXPECT_TRUE(message == prefix + adb().string() + text
                            || message == prefix + (m_dir / "album.adb-journal").string() + text)
                    << message;
                // Put back at once, without waiting for the next opening.
                if (before.count("album.adb")) {
                    EXPECT_TRUE(bytes() == before.at("album.adb"));
                } else {
                    EXPECT_FALSE(std::filesystem::exists(adb()));
                }
                expectBeforeOrAfter(before, after, false);
            }
        }
    }
};

// A catalogue with a tail album (3), an album that is not the tail (1, the
// sample album) and a folder (2).
void threeNodes(AlbumDB& db)
{
    db.InsertFolder(0, "Trips");
    db.InsertAlbum(2, AlbumData{"Alps", "", "snow"});
    db.AddPictures({"/alps/1.jpg", "/alps/2.jpg", "/alps/3.jpg"});
}

void fullTable(AlbumDB& db)
{
    threeNodes(db);
    while (db.Header().nodeCount < 32)
        db.InsertAlbum(0, AlbumData{"Album " + std::to_string(db.Header().nextNodeId), "", ""});
    db.OpenAlbum(1);
}

} // namespace

TEST_F(AtomicityTest, EveryOperationIsAllOrNothingAtEveryWriteAndFlush)
{
    LegacyFile legacy;
    for (std::uint16_t i = 1; i <= 3; ++i) {
        LegacyNode node;
        node.id = i;
        node.kind = i == 1 ? 0 : 1;
        node.parent = i == 1 ? 0 : 1;
        node.name = "Legacy " + std::to_string(i);
        node.pictures = {LegacyPicture{"C:\\p\\" + std::to_string(i) + ".jpg", static_cast<std::uint16_t>(i), "", "",
                                       0, 0, 0}};
        legacy.nodes.push_back(node);
    }
    const Operation operations[] = {
        {"creation with the sample album", nullptr, [](AlbumDB& db) { db.OpenDatabase(); }, true, {}},
        {"creation by legacy import", nullptr, [](AlbumDB& db) { db.OpenDatabase(); }, true, buildLegacy(legacy)},
        {"new album", threeNodes, [](AlbumDB& db) { db.InsertAlbum(2, AlbumData{"New", "/m.mp3", "c"}); }, false, {}},
        {"new folder", threeNodes, [](AlbumDB& db) { db.InsertFolder(0, "New"); }, false, {}},
        {"pictures added to the tail album", threeNodes,
         [](AlbumDB& db) {
             db.OpenAlbum(3);
             db.AddPictures({"/a.jpg", "/b.jpg"});
         },
         false, {}},
        {"pictures added to another album", threeNodes,
         [](AlbumDB& db) {
             db.OpenAlbum(1);
             db.AddPictures({"/a.jpg"});
         },
         false, {}},
        {"picture updated", threeNodes,
         [](AlbumDB& db) {
             db.OpenAlbum(3);
             CaptionBlock caption{};
             caption.fill(7);
             db.UpdatePicture(4, caption, 0x123456);
         },
         false, {}},
        {"picture deleted", threeNodes,
         [](AlbumDB& db) {
             db.OpenAlbum(3);
             db.DeletePicture(3);
         },
         false, {}},
        {"music set", threeNodes, [](AlbumDB& db) { db.SetAlbumMusic(1, "/song.mid"); }, false, {}},
        {"comment set", threeNodes, [](AlbumDB& db) { db.SetAlbumComment(3, "Two weeks of snow"); }, false, {}},
        {"node moved", threeNodes, [](AlbumDB& db) { db.MoveNode(1, 2); }, false, {}},
        {"node deleted", threeNodes, [](AlbumDB& db) { db.DeleteNode(3); }, false, {}},
        {"growth by a new folder", fullTable, [](AlbumDB& db) { db.InsertFolder(0, "The 33rd"); }, false, {}},
        {"growth by a new album", fullTable, [](AlbumDB& db) { db.InsertAlbum(2, AlbumData{"The 33rd", "", ""}); }, false, {}},
    };
    for (const Operation& op : operations)
        checkOperation(op);
}

TEST_F(AtomicityTest, ABackupThatIsTheCatalogueItselfIsDroppedAndMadeAgainAtTheNextGrowth)
{
    {
        auto db = fresh();
        db->OpenDatabase();
        fullTable(*db);
    }
    const std::string before = bytes();
    {
        // Stop the growth between linking album.bak to the old catalogue
        // and renaming the new file over album.adb.
        auto db = fresh();
        db->OpenDatabase();
        FaultSeam seam;
        seam.failOn(Op::Rename, EIO);
        EXPECT_THROW(db->InsertFolder(0, "The 33rd"), CatalogueError);
    }
    ASSERT_TRUE(platform::files::sameFile(adb().string(), bak().string()));

    auto db = fresh();
    db->OpenDatabase();
    EXPECT_FALSE(std::filesystem::exists(bak()));
    db->SetAlbumComment(1, "changed after the failed growth");
    const std::string beforeGrowth = bytes();
    db->InsertFolder(0, "The 33rd");
    EXPECT_TRUE(readFile(bak()) == beforeGrowth);
    EXPECT_FALSE(readFile(bak()) == before);
    EXPECT_FALSE(platform::files::sameFile(adb().string(), bak().string()));
    db->SetAlbumComment(1, "a later change");
    EXPECT_TRUE(readFile(bak()) == beforeGrowth);
}

namespace {

void appendLe(std::string& out, std::uint64_t value, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        out += static_cast<char>(value >> (8 * b));
}

std::uint64_t fnv(const std::string& bytes, std::uint64_t hash = 14695981039346656037ull)
{
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A journal that puts back `saved` (by default "XYZ" at offset 5000) in a
// file of `oldLength` bytes, with its header: magic, nonce, its length, the
// old length, the number of ranges.
std::string currentJournal(std::uint64_t oldLength, std::uint64_t nonce = 77,
                           const std::vector<std::pair<std::uint64_t, std::string>>& saved = {{5000, "XYZ"}})
{
    std::string ranges;
    for (const auto& [offset, bytes] : saved) {
        appendLe(ranges, offset, 8);
        appendLe(ranges, bytes.size(), 4);
        ranges += bytes;
    }
    std::string header = "PICJRNL2";
    appendLe(header, nonce, 8);
    appendLe(header, 48 + ranges.size(), 8);
    appendLe(header, oldLength, 8);
    appendLe(header, saved.size(), 4);
    appendLe(header, 0, 4);
    appendLe(header, fnv(ranges, fnv(header)), 8);
    return header + ranges;
}

} // namespace

TEST_F(AtomicityTest, OnlyAWholeJournalInForceIsRolledBack)
{
    auto db = open();
    db.reset();
    const std::string sound = bytes();
    // The same journal as the previous version wrote it: no header of its
    // own, the checksum behind the ranges.
    const auto journal = [](std::uint64_t oldLength) {
        std::string j = "PICJRNL1";
        for (int b = 0; b < 8; ++b)
            j += static_cast<char>(oldLength >> (8 * b));
        j += std::string("\x01\0\0\0", 4);
        for (int b = 0; b < 8; ++b)
            j += static_cast<char>(std::uint64_t{5000} >> (8 * b));
        j += std::string("\x03\0\0\0", 4) + "XYZ";
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : j) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        for (int b = 0; b < 8; ++b)
            j += static_cast<char>(hash >> (8 * b));
        return j;
    };
    struct Case {
        const char* name;
        std::string journal;
        bool applies;
    };
    const std::string whole = journal(5003);
    std::string flipped = whole;
    flipped[30] ^= 1;
    const std::string current = currentJournal(5003);
    std::string currentFlipped = current;
    currentFlipped[current.size() - 2] ^= 1;
    std::string tooLong = current;
    tooLong[16] = static_cast<char>(current.size() + 1);
    const std::string longer = currentJournal(5003, 78) + std::string(500, 'Q');
    const Case cases[] = {
        {"previous version: whole", whole, true},
        {"previous version: followed by the rest of a longer earlier journal", whole + std::string(40, '\x5a'), true},
        {"previous version: cut short", whole.substr(0, whole.size() - 1), false},
        {"previous version: one byte changed", flipped, false},
        {"previous version: old length beyond the file", journal(99999), false},
        {"whole", current, true},
        {"followed by the rest of a longer earlier journal, whatever its size", current + longer.substr(current.size()),
         true},
        {"followed by megabytes", current + std::string(3 << 20, '\xff'), true},
        {"cut short", current.substr(0, current.size() - 1), false},
        {"a saved byte changed", currentFlipped, false},
        {"longer than its file", tooLong, false},
        {"old length beyond the file", currentJournal(99999), false},
        {"out of force: a header of zeros", std::string(48, '\0') + current.substr(48), false},
        {"only a header", current.substr(0, 48), false},
        {"ranges out of order", currentJournal(5003, 79, {{5000, "XYZ"}, {10, "ab"}}), false},
        {"ranges overlapping", currentJournal(5003, 80, {{4990, "abcdefghijkl"}, {5000, "XYZ"}}), false},
        {"an empty range", currentJournal(5003, 81, {{10, ""}, {5000, "XYZ"}}), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(adb(), sound);
        writeFile(m_dir / "album.adb-journal", c.journal);
        const std::string expected = c.applies ? sound.substr(0, 5003).replace(5000, 3, "XYZ") : sound;
        open();
        EXPECT_TRUE(bytes() == expected);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "album.adb-journal"));
    }
}

TEST_F(AtomicityTest, TheLockComesBeforeAnythingIsOpenedRolledBackOrCreated)
{
    // Another process holds the lock: nothing is created, rolled back or
    // removed, and the opening is refused as a second manager is.
    const int other = platform::files::openLockFile((m_dir / "album.adb.lock").string());
    ASSERT_GE(other, 0);
    writeFile(m_dir / ".album.adb.pictura-new.Qx3kLm", std::string(64, '\0') + "left by a growth");
    EXPECT_EQ(expectMessage([&] { open(); }), inUseByThisProcess());
    EXPECT_EQ(folderEntries(), std::vector<std::string>{".album.adb.pictura-new.Qx3kLm"});
    platform::files::closeFile(other);

    // Once it is free, leftovers of a crashed growth or creation go; other
    // names stay.
    writeFile(m_dir / ".album.bak.pictura-copy.Zz9Yy8", "MBLA, the start of a copy of a backup");
    writeFile(m_dir / "album.adb.notes", "the user's");
    auto db = open();
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"album.adb", "album.adb.notes"}));
    EXPECT_EQ(expectMessage([&] { open(); }), inUseByThisProcess());
}
