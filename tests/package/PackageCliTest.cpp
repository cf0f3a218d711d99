// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli's package commands, run as a user runs them.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>


#include "Albumdb.h"
#include "PackageBuilder.h"
#include "RunCommand.h"
#include "TempDir.h"

using namespace pictura;
using pictura::test::CommandRun;
using pictura::test::patternBytes;
using pictura::test::readFile;
using pictura::test::runCommand;
using pictura::test::writeFile;

namespace fs = std::filesystem;

namespace {

// Runs the pictura-cli binary the way a user would and checks its exit code and standard output.
// Tests fill a real album database through AlbumDB, build packages with make-exe or make-scr
// behind a patterned stub, and read them back with package-info and extract, passing the stub's
// length as the offset. Other tests write packages directly with PackageBuilder to check default
// offsets, hostile picture names and set-picture edits that must survive into packages. cli only
// prepends the PICTURA_CLI path, so each argument string must already be quoted for a shell; the
// tests use quotes and $(printf ...) substitutions.
CommandRun cli(const std::string& arguments)
{
    return runCommand(std::string(PICTURA_CLI) + " " + arguments);
}

// Author bytes start at 0 and comment bytes at 20, and every other byte stays zero, so callers
// pass authors shorter than 20 bytes to keep the two apart.
CaptionBlock caption(const std::string& author, const std::string& comment)
{
    CaptionBlock c{};
    std::copy(author.begin(), author.end(), c.begin());
    std::copy(comment.begin(), comment.end(), c.begin() + 20);
    return c;
}

} // namespace

TEST(PackageCli, MakeExeThenInfoAndExtractGiveEverythingBack)
{
    pictura::test::TempDir dir;
    const std::string d = dir.str();
    // Each seed gives different bytes, so a picture written into another's place or shifted by a
    // byte fails the comparison; 40000 and 9 bytes give a large record and a tiny one.
    const std::string first = patternBytes(40000, 1), second = patternBytes(9, 2), music = patternBytes(777, 3);
    writeFile(dir / "stub", patternBytes(4321, 4));
    writeFile(dir / "first.jpg", first);
    writeFile(dir / "second.BMP", second);
    writeFile(dir / "tune.mid", music);
    std::int32_t albumId = 0;
    {
        AlbumDB db(dir.path());
        db.OpenDatabase();
        // The carriage return and line feed in the comment come back from package-info as the four
        // characters \r\n, which keeps each field on one tab-separated line.
        albumId = db.InsertAlbum(0, AlbumData{"Holiday", (dir / "tune.mid").string(), "Sea\r\nand sun"});
        // missing.jpg is never written to disk. The expected info output below reports a picture
        // count of 3 but lists only the two readable records.
        db.AddPictures({(dir / "first.jpg").string(), (dir / "missing.jpg").string(),
                        (dir / "second.BMP").string()});
        const auto pictures = db.ListPictures(albumId);
        // The first listed picture is first.jpg; its caption carries CR LF and a tab so that
        // escaping is checked inside records too.
        db.UpdatePicture(pictures[0].pictureId, caption("Ann", "Line 1\r\nLine 2\tend"), 0);
    }

    const std::string package = d + "/holiday.exe";
    // --music embeds tune.mid, giving a music length of 777, and --password sets the flag byte
    // that info shows as 78.
    CommandRun made = cli("--data " + d + " make-exe --album " + std::to_string(albumId) + " --out " + package
                   + " --stub " + d + "/stub --password pw --hint 'the dog' --music");
    EXPECT_EQ(made.code, 0);
    EXPECT_EQ(made.out, package + "\n");
    EXPECT_TRUE(readFile(package).substr(0, 4321) == patternBytes(4321, 4));

    // The header starts right after the 4321-byte stub, so that is the offset.
    CommandRun info = cli("package-info " + package + " --offset 4321");
    EXPECT_EQ(info.code, 0);
    // second.BMP has a zeroed caption, so both its author and comment columns are empty.
    EXPECT_EQ(info.out,
              "album name\tHoliday\n"
              "music path\t" + (dir / "tune.mid").string() + "\n"
              "music length\t777\n"
              "comment\tSea\\r\\nand sun\n"
              "picture count\t3\n"
              "password flag\t78\n"
              "hint\tthe dog\n"
              "first.jpg\t40000\tAnn\tLine 1\\r\\nLine 2\\tend\n"
              "second.BMP\t9\t\t\n");

    // extract prints each path it writes, one per line, in record order.
    CommandRun extracted = cli("extract " + package + " " + d + "/out --offset 4321");
    EXPECT_EQ(extracted.code, 0);
    EXPECT_EQ(extracted.out, d + "/out/first.jpg\n" + d + "/out/second.BMP\n");
    EXPECT_TRUE(readFile(dir / "out/first.jpg") == first);
    EXPECT_EQ(readFile(dir / "out/second.BMP"), second);

    // A screen saver has no password, whatever it is asked.
    CommandRun scr = cli("--data " + d + " make-scr --album " + std::to_string(albumId) + " --out " + d
                  + "/h.scr --stub " + d + "/stub");
    EXPECT_EQ(scr.code, 0);
    // The search string covers both fields at once: a zero flag directly followed by an empty
    // hint.
    EXPECT_NE(cli("package-info " + d + "/h.scr --offset 4321").out.find("password flag\t0\nhint\t\n"),
              std::string::npos);

    // Errors: a missing stub, an unknown album, a usage mistake.
    EXPECT_EQ(cli("--data " + d + " make-exe --album " + std::to_string(albumId) + " --out " + d
                  + "/x.exe --stub " + d + "/nostub").code, 1);
    // The output file still exists after the failed run, so it is created before the missing stub
    // is reported.
    EXPECT_TRUE(fs::exists(dir / "x.exe"));
    EXPECT_EQ(cli("--data " + d + " make-exe --album 99 --out " + d + "/y.exe --stub " + d + "/stub").code, 1);
    // Exit code 2 sets a usage mistake apart from the runtime failures above, which exit 1.
    EXPECT_EQ(cli("--data " + d + " make-exe --album 1 --out " + d + "/z.exe --hint h").code, 2);
}

TEST(PackageCli, DefaultOffsetsFollowTheStubKind)
{
    pictura::test::TempDir dir;
    struct Case { const char* name; std::int64_t stubLength; };
    // Without --offset the extension picks the offset: .scr in any letter case means the
    // screen-saver offset, and anything else, including no extension, means the runshow offset.
    // Each stub here has exactly that length.
    const Case cases[] = {{"a.exe", kRunshowPayloadOffset}, {"b.scr", kSaveshowPayloadOffset},
                          {"c.SCR", kSaveshowPayloadOffset}, {"d", kRunshowPayloadOffset}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pictura::test::PackageBuilder b(static_cast<std::size_t>(c.stubLength));
        b.header.albumName = c.name;
        b.picture("p.jpg", "xyz");
        writeFile(dir / c.name, b.bytes());
        CommandRun info = cli("package-info " + (dir / c.name).string());
        EXPECT_EQ(info.code, 0);
        // Only the first output line is compared; it holds the album name, which is also the
        // file's name, so a wrong offset shows.
        EXPECT_EQ(info.out.substr(0, info.out.find('\n')), std::string("album name\t") + c.name);
    }
    // Too short for a header at that offset.
    writeFile(dir / "short.exe", std::string(1000, 'x'));
    // A 1000-byte file holds no full header at the default offset, so package-info fails with exit
    // code 1.
    EXPECT_EQ(cli("package-info " + (dir / "short.exe").string()).code, 1);
}

TEST(PackageCli, ExtractNeverWritesOutsideTheFolder)
{
    pictura::test::TempDir dir;
    pictura::test::PackageBuilder b(10);
    // The names mix relative, absolute, backslash, empty, directory-only and control-character
    // forms; each must land inside out as a plain name.
    b.picture("../escape.jpg", "A")
        .picture("/tmp/abs.jpg", "B")
        .picture("..\\..\\win.jpg", "C")
        .picture("..", "D")
        .picture("", "E")
        .picture("sub/", "F")
        .picture("two\nlines\t.jpg", "G");
    writeFile(dir / "evil.exe", b.bytes());
    fs::create_directory(dir / "out");
    // out/abs.jpg starts as a symlink to victim. The checks below expect abs.jpg to hold "B" and
    // victim to stay absent, so extraction writes the file itself rather than through the link.
    fs::create_symlink(dir / "victim", dir / "out/abs.jpg");

    CommandRun run = cli("extract " + (dir / "evil.exe").string() + " " + (dir / "out").string() + " --offset 10");
    EXPECT_EQ(run.code, 0);
    const std::string out = (dir / "out").string();
    // Names that leave nothing usable fall back to picture plus the record's 1-based position,
    // here 4, 5 and 6. Control characters are printed escaped but kept in the name on disk.
    EXPECT_EQ(run.out, out + "/escape.jpg\n" + out + "/abs.jpg\n" + out + "/win.jpg\n" + out + "/picture4\n"
                           + out + "/picture5\n" + out + "/picture6\n" + out + "/two\\nlines\\t.jpg\n");
    EXPECT_EQ(readFile(dir / "out/two\nlines\t.jpg"), "G");
    EXPECT_EQ(readFile(dir / "out/escape.jpg"), "A");
    EXPECT_EQ(readFile(dir / "out/abs.jpg"), "B");
    EXPECT_FALSE(fs::exists(dir / "escape.jpg"));
    EXPECT_FALSE(fs::exists(dir / "victim"));
    // Only evil.exe and out may remain in the temp folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(PackageCli, SetPictureStoresWhatTheEditorStoresAndPackagesCarryIt)
{
    pictura::test::TempDir dir;
    const std::string d = dir.str();
    writeFile(dir / "stub", patternBytes(4321, 4));
    writeFile(dir / "a.jpg", patternBytes(100, 1));
    writeFile(dir / "b.jpg", patternBytes(200, 2));
    std::int32_t albumId = 0;
    CaptionBlock styled{};
    {
        AlbumDB db(dir.path());
        db.OpenDatabase();
        albumId = db.InsertAlbum(0, AlbumData{"Walks", "", ""});
        db.AddPictures({(dir / "a.jpg").string(), (dir / "b.jpg").string()});
        // A block styled elsewhere, with values the editor would never write.
        styled = caption("Old", "Kept");
        // Four bytes, low first, hold -30 as 0xFFFFFFE2; listing shows it as font size 30.
        styled[536] = 0xE2; styled[537] = 0xFF; styled[538] = 0xFF; styled[539] = 0xFF;   // height -30
        // 700 is 0x02BC, stored low byte first.
        styled[552] = 0xBC; styled[553] = 0x02;                                          // weight 700
        styled[563] = 0x31;                                                              // pitch and family
        const std::string face = "Liberation Serif";
        std::copy(face.begin(), face.end(), styled.begin() + 564);
        // Text colour bytes in order 11, 22, 33, listed as 112233.
        styled[596] = 0x11; styled[597] = 0x22; styled[598] = 0x33;
        // The background is passed as 0x00405060 and listed as 605040, so its low byte is printed
        // first.
        db.UpdatePicture(db.ListPictures(albumId)[1].pictureId, styled, 0x00405060);
    }
    const std::string album = "--data " + d + " ";
    const std::string ids = " --album " + std::to_string(albumId) + " --picture ";
    // Lists the album's pictures, one tab-separated line each, for comparing states before and
    // after edits.
    const auto pictures = [&] { return cli(album + "pictures --album " + std::to_string(albumId)).out; };

    // A never-styled block receives the default style first; the size is stored as -PX.
    EXPECT_EQ(cli(album + "set-picture" + ids + "3 --author 'Ann Smith-Jones the Elder' --font-size 24"
                  " --comment \"$(printf 'Up\\nthe hill')\" --position 3 --color FF8000 --background 102030").code, 0);
    // Only the author of a styled block: every other byte stays.
    EXPECT_EQ(cli(album + "set-picture" + ids + "4 --author Bo").code, 0);
    // The author is cut to 19 bytes of its 20-byte field, the font size 24 is listed positive
    // though stored as -24, and the default face is Arial. The styled block keeps its face,
    // colour, size and background.
    EXPECT_EQ(pictures(),
              "3\t" + (dir / "a.jpg").string() + "\tAnn Smith-Jones the\tUp\\nthe hill\t3\t24\tArial\tFF8000\t102030\n"
              + "4\t" + (dir / "b.jpg").string() + "\tBo\tKept\t0\t30\tLiberation Serif\t112233\t605040\n");
    {
        AlbumDB db(dir.path());
        db.OpenDatabase();
        const auto records = db.ListPictures(albumId);
        CaptionBlock expected = styled;
        // Setting only the author clears the 20-byte author field and writes Bo; no other byte of
        // the styled block changes.
        std::fill(expected.begin(), expected.begin() + 20, 0);
        expected[0] = 'B'; expected[1] = 'o';
        EXPECT_TRUE(records[1].caption == expected);
        EXPECT_EQ(records[1].backgroundColour, 0x00405060);
        // 400 is 0x0190, so its low byte, 0x90, lies at offset 16 of the font area.
        EXPECT_EQ(records[0].caption[536 + 16], 0x90);   // weight 400 of the default style
        EXPECT_EQ(records[0].caption[536 + 27], 0x22);
    }

    // Errors change nothing and exit 1 with a message.
    const std::string settled = pictures();
    // Picture 9 does not exist, position 4 is out of range, font size 0 is refused, G is not hex
    // and the background has seven digits.
    for (const char* bad : {"9 --author X", "3 --position 4", "3 --font-size 0", "3 --color 12345G",
                                   "3 --background 1234567"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(cli(album + "set-picture" + ids + bad).code, 1);
    }
    EXPECT_EQ(cli(album + "set-picture --album 99 --picture 3 --author X").code, 1);
    // None of the failed commands changed any picture.
    EXPECT_EQ(pictures(), settled);

    const std::string package = d + "/walks.exe";
    EXPECT_EQ(cli(album + "make-exe --album " + std::to_string(albumId) + " --out " + package + " --stub " + d
                  + "/stub").code, 0);
    const std::string info = cli("package-info " + package + " --offset 4321").out;
    // The newline entered in the comment reaches the package as CR LF, shown as \r\n.
    EXPECT_NE(info.find("a.jpg\t100\tAnn Smith-Jones the\tUp\\r\\nthe hill\n"), std::string::npos) << info;
    EXPECT_NE(info.find("b.jpg\t200\tBo\tKept\n"), std::string::npos) << info;
}
