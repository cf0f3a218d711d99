// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli batch: the lines of a file or of standard input run in one
// session; the first line that fails stops it, and what came before stays.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Albumdb.h"
#include "CliRun.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// Each test gets its own data folder for the catalogue and a separate scratch folder that every
// run is started with. Tests that loop over cases make a fresh TempDir per case, so each case
// starts from a new catalogue.
class BatchTest : public ::testing::Test {
protected:
    // The global --data option is put in front of the caller's arguments, so every run works on
    // the given folder. Since args is taken by value, the insertion leaves the caller's vector
    // untouched. input is what a batch without --file reads as its lines.
    CliResult cli(const TempDir& data, std::vector<std::string> args, const std::string& input = {})
    {
        args.insert(args.begin(), {"--data", data.str()});
        return runCli(m_scratch, std::move(args), input);
    }
    // Runs a batch on the shared data folder, reading its lines from input.
    CliResult batch(const std::string& input) { return cli(m_data, {"batch"}, input); }

    TempDir m_data;
    TempDir m_scratch;
};

} // namespace

TEST_F(BatchTest, RunsItsLinesInOrderWithOneOutputStream)
{
    // The input mixes a comment line, a blank line, leading blanks, both quote kinds, backslash
    // escapes and a # inside double quotes. The last line also has no line end.
    const CliResult r = batch("# a trip, with its album\n"
                              "new-folder --parent 0 --name 'Trips 2024'\n"
                              "\n"
                              "   new-album --parent 2 --name \"Alps \\\"high\\\"\" --comment It\\'s\\ cold\n"
                              "set-comment --album 3 \"Snow  # and sun\"   # the comment\n"
                              "tree\n"
                              "check");   // the last line needs no line end
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // All lines share one stdout, in order: the new ids 2 and 3, the tree, then check's ok. In the
    // tree, album 3 is indented two spaces under folder 2, and its escaped quotes come out as
    // plain double quotes.
    EXPECT_EQ(r.out, "2\n3\n1\talbum\tSample Album\n2\tfolder\tTrips 2024\n  3\talbum\tAlps \"high\"\nok\n");

    // Reading the catalogue directly proves the comment was stored with its double space and its
    // quoted # intact, which the tree output cannot show.
    AlbumDB db(m_data.path());
    db.OpenDatabase();
    AlbumRecord record;
    ASSERT_TRUE(db.GetAlbumRecord(3, record));
    EXPECT_EQ(record.comment, "Snow  # and sun");
}

TEST_F(BatchTest, StopsAtTheFirstFailingLineNamingItAndKeepsWhatCameBefore)
{
    struct Case {
        const char* name;
        std::string line;
        std::string err;
    };
    const Case cases[] = {
        {"catalogue error", "new-folder --parent 99 --name X", "line 3: No folder with id 99"},
        {"missing option", "new-folder --name X", "line 3: --parent is required"},
        {"unknown command", "frobnicate --now", "line 3: unknown command: frobnicate"},
        {"global option on a line", "tree --data /tmp", "line 3: unexpected argument: --data"},
        {"unterminated quote", "new-folder --parent 0 --name 'X", "line 3: unterminated single quote"},
        {"batch inside a batch", "batch --file more.txt", "line 3: a batch cannot run another batch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        // Folder Never would be created by the line after the failing one; the tree check below
        // proves that line never ran.
        const CliResult r = cli(data, {"batch"},
                                "new-folder --parent 0 --name First\n"
                                "# nothing but a comment\n"
                                + c.line + "\nnew-folder --parent 0 --name Never\n");
        EXPECT_EQ(r.code, 1);
        // Only the output of the first line, the new id 2, reaches stdout before the stop.
        EXPECT_EQ(r.out, "2\n");
        EXPECT_EQ(r.err, "pictura-cli: " + c.err + "\n");
        // A separate run on the same data shows that folder First stayed: lines before the failure
        // are not undone.
        EXPECT_EQ(cli(data, {"tree"}).out, "1\talbum\tSample Album\n2\tfolder\tFirst\n");
    }
}

TEST_F(BatchTest, ACommandEndingWithItsOwnErrorCodeStopsTheBatch)
{
    // check reports a damaged catalogue with exit code 1 and its findings.
    ASSERT_EQ(cli(m_data, {"tree"}).code, 0);
    std::string bytes = readFile(m_data / "album.adb");
    // Setting the count to 5 makes it disagree with the single live entry, so check finds the
    // catalogue damaged.
    bytes[48] = 5;   // the node count
    writeFile(m_data / "album.adb", bytes);
    const CliResult r = batch("check\ntree\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "node count 5 differs from the 1 live entries\n");
    EXPECT_EQ(r.err, "pictura-cli: line 1: the command ended with exit code 1\n");
}

TEST_F(BatchTest, ReadsAFileAndRefusesWhatIsNoBatchFile)
{
    // The lines end in CR LF. The tree output below shows no stray CR, so the CR is dropped with
    // the line end.
    writeFile(m_scratch / "lines.txt", "new-folder --parent 0 --name A\r\ntree\r\n");
    const CliResult r = cli(m_data, {"batch", "--file", (m_scratch / "lines.txt").string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "2\n1\talbum\tSample Album\n2\tfolder\tA\n");

    const std::string missing = (m_scratch / "none.txt").string();
    struct Case {
        const char* name;
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {"missing file", missing, "Cannot read the batch file " + missing + ": No such file or directory\n"},
        {"folder", m_scratch.str(), "Cannot read the batch file " + m_scratch.str() + ": it is a folder\n"},
        {"endless line", "/dev/zero", "pictura-cli: line 1: the line is longer than 1048576 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult refused = cli(m_data, {"batch", "--file", c.file});
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, c.err);
    }
}

TEST_F(BatchTest, HelpTellsOfTheBatchAndTheWait)
{
    // Help needs no --data. It only has to list the batch usage line and the --wait option.
    const CliResult r = runCli(m_scratch, {"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\n  batch [--file FILE] "), std::string::npos);
    EXPECT_NE(r.out.find("[--wait SECONDS]"), std::string::npos);
}
