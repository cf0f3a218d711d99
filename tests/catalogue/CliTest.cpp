// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CatalogueFixture.h"
#include "CliRun.h"

using namespace pictura;
using namespace pictura::test;

namespace {

using Result = CliResult;

// Runs the command-line program against the fixture's data folder. Picture and music files are
// kept in a separate scratch folder.
class CliTest : public CatalogueTest {
protected:
    Result cli(std::vector<std::string> args)
    {
        // Prepending "--data" makes every call use this test's catalogue folder.
        args.insert(args.begin(), {"--data", m_dir.str()});
        return runCli(m_scratch, std::move(args));
    }
    // Writes a small file in the scratch folder and returns its full path. Commands refuse paths
    // to missing files, as the "File not found" case shows.
    std::string picture(const std::string& name)
    {
        const auto path = m_scratch / name;
        writeFile(path, "jpeg");
        return path.string();
    }
    TempDir m_scratch;
};

} // namespace

TEST_F(CliTest, TreeOnAnEmptyFolderCreatesTheSampleCatalogue)
{
    // With no catalogue present, the first command creates one holding only the sample album (node
    // 1). That file is 5784 bytes.
    const Result r = cli({"tree"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\talbum\tSample Album\n");
    EXPECT_EQ(std::filesystem::file_size(adb()), 5784u);
    // Each line holds the picture id, the path and then the remaining tab-separated fields; empty
    // text fields show as nothing between tabs.
    EXPECT_EQ(cli({"pictures", "--album", "1"}).out, "1\t./sample/flower.jpg\t\t\t0\t0\t\t000000\tC0C0C0\n2\t./sample/sample.jpg\t\t\t0\t0\t\t000000\t000000\n");
}

TEST_F(CliTest, BuildsAlbumsFromScripts)
{
    // Ids follow the sample album (1) in order, so the new nodes get 2, 3 and 4.
    const std::string trips = cli({"new-folder", "--parent", "0", "--name", "Trips"}).out;
    EXPECT_EQ(trips, "2\n");
    const Result album = cli({"new-album", "--parent", "2", "--name", "Alps", "--comment", "Snow"});
    EXPECT_EQ(album.out, "3\n") << album.err;
    EXPECT_EQ(cli({"new-folder", "--parent", "2", "--name", "Empty"}).out, "4\n");
    const std::string a = picture("a.jpg");
    const std::string b = picture("b.jpg");
    // Pictures are numbered in argument order: b becomes picture 3 and a becomes picture 4.
    EXPECT_EQ(cli({"add-pictures", "--album", "3", b, a}).code, 0);
    EXPECT_EQ(cli({"tree"}).out, "1\talbum\tSample Album\n2\tfolder\tTrips\n  3\talbum\tAlps\n  4\tfolder\tEmpty\n");

    // Author and a two-line comment set through the catalogue show on one line.
    {
        auto db = open();
        db->OpenAlbum(3);
        CaptionBlock caption{};
        // The author takes the first 20 bytes of the caption and the comment the next 512. The
        // CRLF in the comment is printed as a literal \n.
        copyTextField(caption.data(), 20, "Ann");
        copyTextField(caption.data() + 20, 512, "Top\r\nof the hill");
        db->UpdatePicture(3, caption, 0);
    }
    EXPECT_EQ(cli({"pictures", "--album", "3"}).out, "3\t" + b + "\tAnn\tTop\\nof the hill\t0\t0\t\t000000\t000000\n4\t" + a + "\t\t\t0\t0\t\t000000\t000000\n");

    EXPECT_EQ(cli({"delete-picture", "--album", "3", "--picture", "3"}).code, 0);
    EXPECT_EQ(cli({"pictures", "--album", "3"}).out, "4\t" + a + "\t\t\t0\t0\t\t000000\t000000\n");
    const std::string music = picture("song.mp3");
    EXPECT_EQ(cli({"set-music", "--album", "3", music}).code, 0);
    EXPECT_EQ(cli({"set-comment", "--album", "3", "Sun"}).code, 0);
    {
        auto db = open();
        AlbumRecord record;
        ASSERT_TRUE(db->GetAlbumRecord(3, record));
        EXPECT_EQ(record.music, music);
        EXPECT_EQ(record.comment, "Sun");
    }
    // Once moved to the root, album 3 is listed without the two-space indent used for children.
    EXPECT_EQ(cli({"move", "--node", "3", "--parent", "0"}).code, 0);
    EXPECT_EQ(cli({"delete", "--node", "4"}).code, 0);
    EXPECT_EQ(cli({"tree"}).out, "1\talbum\tSample Album\n2\tfolder\tTrips\n3\talbum\tAlps\n");
    EXPECT_EQ(cli({"check"}).out, "ok\n");
}

TEST_F(CliTest, RefusalsAndErrorsGoToStandardError)
{
    // These calls create folder 2 at the root and folder 3 inside it.
    cli({"new-folder", "--parent", "0", "--name", "Trips"});        // 2
    cli({"new-folder", "--parent", "2", "--name", "Inner"});        // 3
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string err;   // start of standard error
    };
    // Refusals by the catalogue exit with 1, and usage errors exit with 2 and are prefixed with
    // the program name.
    const Case cases[] = {
        {"move into own subtree", {"move", "--node", "2", "--parent", "3"}, 1, "Can't move Trips there"},
        {"move onto an album", {"move", "--node", "2", "--parent", "1"}, 1, "Can't move Trips there"},
        {"delete a folder with children", {"delete", "--node", "2"}, 1, "Folder Trips is not empty"},
        {"unknown album", {"pictures", "--album", "9"}, 1, "OpenAlbum: can not found the album\n"},
        {"picture not in the album", {"delete-picture", "--album", "1", "--picture", "9"}, 1,
         "Picture 9 is not in album 1\n"},
        {"missing picture file", {"add-pictures", "--album", "1", "/no/such.jpg"}, 1, "File not found: /no/such.jpg\n"},
        {"parent is not a folder", {"new-folder", "--parent", "1", "--name", "X"}, 1, "No folder with id 1\n"},
        {"missing option", {"new-folder", "--name", "X"}, 2, "pictura-cli: --parent is required"},
        {"not a number", {"pictures", "--album", "x"}, 2, "pictura-cli: --album must be a number"},
        {"unknown command", {"frobnicate"}, 2, "pictura-cli: unknown command"},
    };
    // Only the start of standard error is compared, and standard output must stay empty. The final
    // check confirms that no refused command changed the catalogue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(cli({"check"}).out, "ok\n");
}

TEST_F(CliTest, ASecondProcessIsRefusedAndToldWhoHoldsTheCatalogue)
{
    auto db = open();
    // This process still holds the catalogue, so with a wait of 0 the program gives up at once and
    // names this test process.
    const Result r = cli({"--wait", "0", "tree"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, inUseByThisProcess() + "\n");
}

TEST_F(CliTest, CheckFindsABrokenFile)
{
    cli({"tree"});
    std::string b = bytes();
    // The node count at offset 48 is set to 5 while only the sample album is live.
    putLe32(b, 48, 5);
    writeFile(adb(), b);
    const Result r = cli({"check"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "node count 5 differs from the 1 live entries\n");

    putText(b, 0, "ALBM");
    writeFile(adb(), b);
    EXPECT_EQ(cli({"check"}).code, 1);
    EXPECT_EQ(cli({"tree"}).err, "album file error\n");
}

TEST_F(CliTest, ASparseCatalogueIsRefusedInBoundedMemory)
{
    // A header claiming 700,000 table blocks (almost 2 GB) over a file of a
    // few kilobytes on the disk: the table is refused before it is read.
    std::string header(384, '\0');
    // Version 300 is accepted, as the "newer version" case in CheckTest rejects 301. Both next ids
    // are set to 1.
    putLe32(header, 0, 0x414C424D);
    putLe32(header, 4, 300);
    putLe32(header, 44, 700000);
    putLe32(header, 52, 1);
    putLe32(header, 56, 1);
    writeFile(adb(), header);
    // Extending the file leaves holes. Each table block is 2816 bytes (32 entries of 88), so the
    // claimed table reaches about 1.97 GB.
    std::filesystem::resize_file(adb(), 384 + 700000ull * 2816);
    const std::string refused = "the node table of 700000 blocks is not in the file (it has holes)";
    struct Case {
        const char* command;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"tree", "", "album file error: " + refused + "\n"},
        {"check", refused + "\n", ""},
    };
    // Both commands fail with 1: tree reports on standard error with a prefix, and check reports
    // on standard output. Peak memory must stay under 200 MB.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Result r = cli({c.command});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_LT(r.peakKilobytes, 200 * 1024);
    }
}

TEST_F(CliTest, HelpListsEveryCommand)
{
    // Help needs no data folder.
    const Result r = runCli(m_scratch, {"--help"});
    EXPECT_EQ(r.code, 0);
    // Each command must appear on its own line, indented by two spaces and followed by a space.
    for (const char* command : {"tree", "new-album", "new-folder", "add-pictures", "pictures", "set-picture", "delete-picture",
                                "move", "delete", "set-music", "set-comment", "check"})
        EXPECT_NE(r.out.find(std::string("\n  ") + command + ' '), std::string::npos) << command;
}
