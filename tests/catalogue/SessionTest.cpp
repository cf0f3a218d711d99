// SPDX-License-Identifier: GPL-3.0-or-later
// One process keeps the catalogue open for several changes, as the manager
// does, and is stopped or loses its power at any point: the next opening
// finds the catalogue exactly as it was before or after each command.
//
// A seam records every call that changes a file (what a write changed, which
// file a flush was for, how the folder's names changed), so that the states
// a crash can leave are rebuilt from the record: a kill keeps every call made
// so far; a power cut may in addition lose any write not yet flushed to its
// file and any change of a name not yet flushed to the folder.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"
#include "SessionRecorder.h"

using namespace pictura;
using namespace pictura::test;
using namespace pictura::test::session;

namespace {

class SessionTest : public CatalogueTest {
protected:
    std::unique_ptr<AlbumDB> fresh()
    {
        auto db = std::make_unique<AlbumDB>(m_dir.path());
        db->setClock([] { return kNow; });
        return db;
    }

    void put(const Model& model)
    {
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        std::map<int, std::filesystem::path> written;
        for (const auto& [name, file] : model.names) {
            const auto first = written.find(file);
            if (first != written.end()) {
                std::filesystem::create_hard_link(first->second, m_dir / name);
                continue;
            }
            const auto content = model.contents.find(file);
            writeFile(m_dir / name, content == model.contents.end() ? std::string() : content->second);
            written[file] = m_dir / name;
        }
    }

    // Runs the commands on one open catalogue from `start`; with `stopAt`,
    // every file-changing call from that one on fails, and the session ends
    // at the first command that reports it.
    Session run(const Model& start, const std::vector<Command>& commands, int stopAt = -1)
    {
        put(start);
        Session s;
        auto db = fresh();
        db->OpenDatabase();
        Recorder recorder(m_dir.path(), stopAt);
        s.initial = recorder.initial;
        s.images.push_back(bytes());
        for (std::size_t c = 0; c <= commands.size(); ++c) {
            recorder.settle();
            s.starts.push_back(recorder.events.size());
            try {
                if (c < commands.size())
                    commands[c].run(*db);
                else
                    db.reset();
            } catch (const CatalogueError&) {
                s.failed = static_cast<int>(c);
                break;
            }
            recorder.settle();
            s.images.push_back(bytes());
        }
        db.reset();
        recorder.settle();
        s.starts.push_back(recorder.events.size());
        s.events = recorder.events;
        return s;
    }

    // The next opening finds one of `images`, sound, and nothing of ours
    // left behind.
    void expectOneOf(const std::set<std::string>& images)
    {
        {
            auto db = fresh();
            ASSERT_NO_THROW(db->OpenDatabase());
        }
        EXPECT_TRUE(images.count(bytes())) << "the catalogue is neither before nor after the command";
        EXPECT_TRUE(CheckCatalogue(adb()).empty());
        for (const std::string& name : folderEntries())
            EXPECT_TRUE(name == "album.adb" || name == "album.bak") << name;
    }

    // The images a crash before call `k` may leave: before or after the
    // command it stopped; between two commands, only the one after the last.
    static std::set<std::string> allowed(const Session& s, std::size_t k)
    {
        const std::size_t commands = s.images.size() - 1;
        for (std::size_t c = 0; c < commands; ++c)
            if (s.starts[c] < k && k < s.starts[c + 1])
                return {s.images[c], s.images[c + 1]};
        for (std::size_t c = 0; c <= commands; ++c)
            if (s.starts[c] >= k)
                return {s.images[c]};
        return {s.images.back()};
    }

    // Whether a power cut before call `k` may lose the effect of call `w`:
    // a write no flush of its file followed, a name no flush of the folder
    // followed.
    static bool mayBeLost(const Session& s, std::size_t w, std::size_t k)
    {
        const Event& e = s.events[w];
        const bool write = e.kind == Event::Kind::Write || e.kind == Event::Kind::Truncate;
        if (!write && e.kind != Event::Kind::Names)
            return false;
        for (std::size_t i = w + 1; i < k; ++i) {
            const Event& later = s.events[i];
            if (write && later.kind == Event::Kind::Sync && later.file == e.file)
                return false;
            if (!write && later.kind == Event::Kind::FolderSync)
                return false;
        }
        return true;
    }

    Model prepare(const std::function<void(AlbumDB&)>& arrange)
    {
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        {
            auto db = fresh();
            db->OpenDatabase();
            arrange(*db);
        }
        Model start;
        int file = 0;
        for (const std::string& name : folderEntries()) {
            start.names[name] = file;
            start.contents[file++] = readFile(m_dir / name);
        }
        return start;
    }

    // Every crash point of the session, stopped in the process (the failing
    // calls run its error paths), killed (every call so far on the disk) and
    // cut from its power (each write or name not yet flushed lost in turn).
    void checkSession(const std::function<void(AlbumDB&)>& arrange, const std::vector<Command>& commands)
    {
        const Model start = prepare(arrange);
        const Session clean = run(start, commands);
        ASSERT_EQ(clean.failed, -1);
        ASSERT_EQ(clean.images.size(), commands.size() + 2);
        for (std::size_t c = 0; c < commands.size(); ++c)
            ASSERT_NE(clean.images[c], clean.images[c + 1]) << commands[c].name << " changed nothing";
        const std::size_t total = clean.events.size();
        int powerCuts = 0;
        for (std::size_t k = 0; k <= total; ++k) {
            SCOPED_TRACE("crash before call " + std::to_string(k) + " of " + std::to_string(total));
            const std::set<std::string> images = allowed(clean, k);
            {
                SCOPED_TRACE("stopped");
                const Session stopped = run(start, commands, static_cast<int>(k));
                if (stopped.failed >= 0) {
                    const auto c = static_cast<std::size_t>(stopped.failed);
                    expectOneOf({clean.images[c], clean.images[c + 1]});
                } else {
                    expectOneOf({clean.images.back()});
                }
            }
            Model killed = clean.initial;
            for (std::size_t i = 0; i < k; ++i)
                apply(killed, clean.events[i]);
            {
                SCOPED_TRACE("killed");
                put(killed);
                expectOneOf(images);
            }
            for (std::size_t w = 0; w < k; ++w) {
                if (!mayBeLost(clean, w, k))
                    continue;
                SCOPED_TRACE("power cut losing call " + std::to_string(w));
                ++powerCuts;
                Model cut = clean.initial;
                for (std::size_t i = 0; i < k; ++i)
                    if (i != w)
                        apply(cut, clean.events[i]);
                put(cut);
                expectOneOf(images);
                if (HasFailure())
                    return;
            }
            if (HasFailure())
                return;
        }
        EXPECT_GT(powerCuts, 0);
    }
};

void setComment(AlbumDB& db, std::int32_t album, const std::string& text)
{
    db.SetAlbumComment(album, text);
}

// 32 nodes: the table is full, the next folder or album grows it.
void fullTable(AlbumDB& db)
{
    db.InsertFolder(0, "Trips");
    db.InsertAlbum(2, AlbumData{"Alps", "", "snow"});
    db.AddPictures({"/alps/1.jpg", "/alps/2.jpg", "/alps/3.jpg"});
    while (db.Header().nodeCount < 32)
        db.InsertAlbum(0, AlbumData{"Album " + std::to_string(db.Header().nextNodeId), "", ""});
}

// 32 nodes, one of them an album of 100 pictures (id 3).
void fullTableWithALargeAlbum(AlbumDB& db)
{
    db.InsertFolder(0, "Trips");
    db.InsertAlbum(2, AlbumData{"Hundred", "", ""});
    std::vector<std::string> paths;
    for (int i = 0; i < 100; ++i)
        paths.push_back("/hundred/" + std::to_string(i) + ".jpg");
    db.AddPictures(paths);
    while (db.Header().nodeCount < 32)
        db.InsertFolder(0, "Folder " + std::to_string(db.Header().nextNodeId));
}

} // namespace

TEST_F(SessionTest, AChangeInPlaceThenAGrowthThenAnotherChange)
{
    // The journal of the first comment must not be played over the grown
    // file, whatever of its retirement reached the disk.
    checkSession(fullTable, {
        {"comment set", [](AlbumDB& db) { setComment(db, 1, "first"); }},
        {"the 33rd folder", [](AlbumDB& db) { db.InsertFolder(0, "The 33rd"); }},
        {"comment set again", [](AlbumDB& db) { setComment(db, 1, "second"); }},
        {"pictures added", [](AlbumDB& db) {
             db.OpenAlbum(3);
             db.AddPictures({"/alps/4.jpg"});
         }},
    });
}

TEST_F(SessionTest, AShortJournalOverTheTailOfALongerOne)
{
    // The deletion of a picture shifts 99 records (a long journal); the
    // deletion of the album and the changes after the growth write short
    // ones over it.
    checkSession(fullTableWithALargeAlbum, {
        {"picture deleted", [](AlbumDB& db) {
             db.OpenAlbum(3);
             db.DeletePicture(db.ListPictures(3).front().pictureId);
         }},
        {"album deleted", [](AlbumDB& db) { db.DeleteNode(3); }},
        {"folder into the freed entry", [](AlbumDB& db) { db.InsertFolder(0, "Refill"); }},
        {"the 33rd folder", [](AlbumDB& db) { db.InsertFolder(0, "The 33rd"); }},
        {"pictures added", [](AlbumDB& db) {
             db.OpenAlbum(1);
             db.AddPictures({"/a.jpg", "/b.jpg"});
         }},
    });
}

TEST_F(SessionTest, APowerCutAfterAGrowthKeepsTheChangeBeforeIt)
{
    // The first reproducer: a comment, then the 33rd folder, then the power
    // goes. Whatever write not yet flushed is lost, no journal of the
    // comment is played over the grown file: both changes are there.
    const Model start = prepare(fullTable);
    const std::vector<Command> commands = {
        {"comment set", [](AlbumDB& db) { setComment(db, 1, "first"); }},
        {"the 33rd folder", [](AlbumDB& db) { db.InsertFolder(0, "The 33rd"); }},
    };
    const Session s = run(start, commands);
    ASSERT_EQ(s.failed, -1);
    int cuts = 0;
    for (std::size_t k = s.starts[1]; k <= s.starts[2]; ++k) {
        for (std::size_t w = 0; w < k; ++w) {
            if (!mayBeLost(s, w, k))
                continue;
            SCOPED_TRACE("power cut before call " + std::to_string(k) + ", losing call " + std::to_string(w));
            ++cuts;
            Model cut = s.initial;
            for (std::size_t i = 0; i < k; ++i)
                if (i != w)
                    apply(cut, s.events[i]);
            put(cut);
            auto db = fresh();
            db->OpenDatabase();
            AlbumRecord album;
            ASSERT_TRUE(db->GetAlbumRecord(1, album));
            EXPECT_EQ(album.comment, "first");
            EXPECT_TRUE(CheckCatalogue(adb()).empty());
        }
    }
    EXPECT_GT(cuts, 0);
}

TEST_F(SessionTest, AValidJournalIsPlayedWhateverFollowsIt)
{
    // The second reproducer: a long journal (a picture of 100 deleted), a
    // short one (the album deleted), a growth, then a kill in the middle of
    // an addition, after its journal is on the disk and before the header
    // is written. The addition must be rolled back: ids never repeat.
    const Model start = prepare(fullTableWithALargeAlbum);
    const std::vector<Command> commands = {
        {"picture deleted", [](AlbumDB& db) {
             db.OpenAlbum(3);
             db.DeletePicture(db.ListPictures(3).front().pictureId);
         }},
        {"album deleted", [](AlbumDB& db) { db.DeleteNode(3); }},
        {"folder into the freed entry", [](AlbumDB& db) { db.InsertFolder(0, "Refill"); }},
        {"the 33rd folder", [](AlbumDB& db) { db.InsertFolder(0, "The 33rd"); }},
        {"pictures added", [](AlbumDB& db) {
             db.OpenAlbum(1);
             db.AddPictures({"/a.jpg", "/b.jpg"});
         }},
    };
    const Session s = run(start, commands);
    ASSERT_EQ(s.failed, -1);
    const std::size_t adding = 4;
    // Kill after each call of the addition.
    int tails = 0;
    for (std::size_t k = s.starts[adding] + 1; k < s.starts[adding + 1]; ++k) {
        SCOPED_TRACE("killed before call " + std::to_string(k));
        Model killed = s.initial;
        for (std::size_t i = 0; i < k; ++i)
            apply(killed, s.events[i]);
        // Count the points where a journal in force is followed by the rest
        // of the longer one of the picture's deletion.
        const auto journal = killed.names.find("album.adb-journal");
        if (journal != killed.names.end()) {
            const std::string& bytes = killed.contents[journal->second];
            if (bytes.compare(0, 8, "PICJRNL2") == 0 && bytes.size() > 24
                && static_cast<std::size_t>(le32(bytes, 16)) < bytes.size())
                ++tails;
        }
        put(killed);
        expectOneOf({s.images[adding], s.images[adding + 1]});
    }
    EXPECT_GT(tails, 0);
}

TEST_F(SessionTest, OpeningKeepsTheUsersOwnFilesBesideTheCatalogue)
{
    {
        auto db = fresh();
        db->OpenDatabase();
    }
    const std::string catalogue = bytes();
    // Copies a user makes by hand, and names that only look like ours.
    const std::vector<std::string> own = {
        "album.adb.backup", "album.bak.backup", "album.adb.Qx3kLm", "album.bak.Zz9Yy8",
        ".album.adb.pictura-new.notes", ".album.adb.pictura-new.ab-cd1",
    };
    for (const std::string& name : own)
        writeFile(m_dir / name, catalogue);
    writeFile(m_dir / ".album.bak.pictura-copy.Kq83hZ", "a text of the user's");
    // What a crash of a growth, a creation or a backup copy leaves.
    writeFile(m_dir / ".album.adb.pictura-new.Ab12Cd", catalogue);
    writeFile(m_dir / ".album.adb.pictura-new.Ef34Gh", std::string(384, '\0') + catalogue.substr(384));
    writeFile(m_dir / ".album.adb.pictura-new.Ij56Kl", "");
    writeFile(m_dir / ".album.bak.pictura-copy.Mn78Op", catalogue.substr(0, 1000));
    std::filesystem::create_symlink("album.adb", m_dir / ".album.adb.pictura-new.Qr90St");
    {
        auto db = fresh();
        db->OpenDatabase();
    }
    std::vector<std::string> expected = own;
    expected.push_back(".album.bak.pictura-copy.Kq83hZ");
    expected.push_back(".album.adb.pictura-new.Qr90St");
    expected.push_back("album.adb");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(), expected);
    for (const std::string& name : own)
        EXPECT_TRUE(readFile(m_dir / name) == catalogue) << name;
}
