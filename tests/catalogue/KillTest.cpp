// SPDX-License-Identifier: GPL-3.0-or-later
// A real process doing catalogue operations in a loop, killed with SIGKILL
// at random moments: every time, the next opening finds a sound catalogue
// holding exactly the operations that finished (and perhaps the one that was
// running), never part of one.
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// What the operations so far have made of the catalogue.
struct Expected {
    std::vector<std::string> pictures{"./sample/flower.jpg", "./sample/sample.jpg"};   // of the sample album
    std::vector<std::string> folders;
};

// Step n of the endless run: two additions of a picture to the sample album,
// a new folder (so the table grows every 32 nodes), the deletion of the
// album's first picture.
void applyStep(AlbumDB& db, long step)
{
    const std::string name = std::to_string(step);
    switch (step % 4) {
    case 0:
    case 1:
        db.OpenAlbum(1);
        db.AddPictures({"/kill/" + name + ".jpg"});
        break;
    case 2:
        db.InsertFolder(0, "F" + name);
        break;
    default:
        db.DeletePicture(db.ListPictures(1).front().pictureId);
        break;
    }
}

void expectStep(Expected& e, long step)
{
    const std::string name = std::to_string(step);
    switch (step % 4) {
    case 0:
    case 1:
        e.pictures.push_back("/kill/" + name + ".jpg");
        break;
    case 2:
        e.folders.push_back("F" + name);
        break;
    default:
        e.pictures.erase(e.pictures.begin());
        break;
    }
}

// The child: runs steps from `first` on, one byte down the pipe after each.
[[noreturn]] void runSteps(const std::filesystem::path& folder, long first, int progress)
{
    try {
        AlbumDB db(folder);
        db.OpenDatabase();
        for (long step = first;; ++step) {
            applyStep(db, step);
            const char done = '.';
            if (::write(progress, &done, 1) != 1)
                ::_exit(2);
        }
    } catch (...) {
        const char failed = 'E';
        (void)::write(progress, &failed, 1);
        ::_exit(3);
    }
}

Expected found(const std::filesystem::path& folder)
{
    AlbumDB db(folder);
    db.OpenDatabase();
    Expected e;
    e.pictures.clear();
    for (const PictureRecord& p : db.ListPictures(1))
        e.pictures.push_back(p.path);
    for (const TreeNode& node : db.FillTree())
        if (!node.isAlbum())
            e.folders.push_back(node.name);
    return e;
}

bool operator==(const Expected& a, const Expected& b)
{
    return a.pictures == b.pictures && a.folders == b.folders;
}

} // namespace

using KillTest = CatalogueTest;

TEST_F(KillTest, TwoHundredKillsLeaveNothingToRepair)
{
    open().reset();
    std::mt19937 random(20241213);
    Expected expected;
    long done = 0;   // steps known to have taken effect
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " after step " + std::to_string(done));
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            runSteps(m_dir.path(), done, pipe[1]);
        }
        ::close(pipe[1]);
        // Let it finish a few steps, then kill it wherever it is.
        const unsigned wait = random() % 4;
        char byte = 0;
        unsigned seen = 0;
        while (seen < wait && ::read(pipe[0], &byte, 1) == 1 && byte == '.')
            ++seen;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_NE(byte, 'E') << "the child failed";
        while (::read(pipe[0], &byte, 1) == 1) {
            ASSERT_NE(byte, 'E') << "the child failed";
            ++seen;
        }
        ::close(pipe[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

        // Every reported step is there; the one running may be too.
        const Expected now = found(m_dir.path());
        ASSERT_TRUE(CheckCatalogue(adb()).empty());
        Expected reported = expected;
        for (unsigned i = 0; i < seen; ++i)
            expectStep(reported, done + static_cast<long>(i));
        Expected withRunning = reported;
        expectStep(withRunning, done + static_cast<long>(seen));
        if (now == reported) {
            done += seen;
            expected = reported;
        } else {
            ASSERT_TRUE(now == withRunning) << "neither " << seen << " nor " << seen + 1 << " steps";
            done += seen + 1;
            expected = withRunning;
        }
        for (const std::string& name : folderEntries())
            EXPECT_TRUE(name == "album.adb" || name == "album.bak") << name;
    }
    // The run went through growths of the node table.
    EXPECT_GT(open()->Header().blockCount, 1);
}
