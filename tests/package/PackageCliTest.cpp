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

CommandRun cli(const std::string& arguments)
{
    return runCommand(std::string(PICTURA_CLI) + " " + arguments);
}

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
    const std::string first = patternBytes(40000, 1), second = patternBytes(9, 2), music = patternBytes(777, 3);
    writeFile(dir / "stub", patternBytes(4321, 4));
    writeFile(dir / "first.jpg", first);
    writeFile(dir / "second.BMP", second);
    writeFile(dir / "tune.mid", music);
    std::int32_t albumId = 0;
    {
        AlbumDB db(dir.path());
        db.OpenDatabase();
        albumId = db.InsertAlbum(0, AlbumData{"Holiday", (dir / "tune.mid").string(), "Sea\r\nand sun"});
        db.AddPictures({(dir / "first.jpg").string(), (dir / "missing.jpg").string(),
                        (dir / "second.BMP").string()});
        const auto pictures = db.ListPictures(albumId);
        db.UpdatePicture(pictures[0].pictureId, caption("Ann", "Line 1\r\nLine 2\tend"), 0);
    }

    const std::string package = d + "/holiday.exe";
    CommandRun made = cli("--data " + d + " make-exe --album " + std::to_string(albumId) + " --out " + package
                   + " --stub " + d + "/stub --password pw --hint 'the dog' --music");
    EXPECT_EQ(made.code, 0);
    EXPECT_EQ(made.out, package + "\n");
    EXPECT_TRUE(readFile(package).substr(0, 4321) == patternBytes(4321, 4));

    CommandRun info = cli("package-info " + package + " --offset 4321");
    EXPECT_EQ(info.code, 0);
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

    CommandRun extracted = cli("extract " + package + " " + d + "/out --offset 4321");
    EXPECT_EQ(extracted.code, 0);
    EXPECT_EQ(extracted.out, d + "/out/first.jpg\n" + d + "/out/second.BMP\n");
    EXPECT_TRUE(readFile(dir / "out/first.jpg") == first);
    EXPECT_EQ(readFile(dir / "out/second.BMP"), second);

    // A screen saver has no password, whatever it is asked.
    CommandRun scr = cli("--data " + d + " make-scr --album " + std::to_string(albumId) + " --out " + d
                  + "/h.scr --stub " + d + "/stub");
    EXPECT_EQ(scr.code, 0);
    EXPECT_NE(cli("package-info " + d + "/h.scr --offset 4321").out.find("password flag\t0\nhint\t\n"),
              std::string::npos);

    // Errors: a missing stub, an unknown album, a usage mistake.
    EXPECT_EQ(cli("--data " + d + " make-exe --album " + std::to_string(albumId) + " --out " + d
                  + "/x.exe --stub " + d + "/nostub").code, 1);
    EXPECT_TRUE(fs::exists(dir / "x.exe"));
    EXPECT_EQ(cli("--data " + d + " make-exe --album 99 --out " + d + "/y.exe --stub " + d + "/stub").code, 1);
    EXPECT_EQ(cli("--data " + d + " make-exe --album 1 --out " + d + "/z.exe --hint h").code, 2);
}

TEST(PackageCli, DefaultOffsetsFollowTheStubKind)
{
    pictura::test::TempDir dir;
    struct Case { const char* name; std::int64_t stubLength; };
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
        EXPECT_EQ(info.out.substr(0, info.out.find('\n')), std::string("album name\t") + c.name);
    }
    // Too short for a header at that offset.
    writeFile(dir / "short.exe", std::string(1000, 'x'));
    EXPECT_EQ(cli("package-info " + (dir / "short.exe").string()).code, 1);
}

TEST(PackageCli, ExtractNeverWritesOutsideTheFolder)
{
    pictura::test::TempDir dir;
    pictura::test::PackageBuilder b(10);
    b.picture("../escape.jpg", "A")
        .picture("/tmp/abs.jpg", "B")
        .picture("..\\..\\win.jpg", "C")
        .picture("..", "D")
        .picture("", "E")
        .picture("sub/", "F")
        .picture("two\nlines\t.jpg", "G");
    writeFile(dir / "evil.exe", b.bytes());
    fs::create_directory(dir / "out");
    fs::create_symlink(dir / "victim", dir / "out/abs.jpg");

    CommandRun run = cli("extract " + (dir / "evil.exe").string() + " " + (dir / "out").string() + " --offset 10");
    EXPECT_EQ(run.code, 0);
    const std::string out = (dir / "out").string();
    EXPECT_EQ(run.out, out + "/escape.jpg\n" + out + "/abs.jpg\n" + out + "/win.jpg\n" + out + "/picture4\n"
                           + out + "/picture5\n" + out + "/picture6\n" + out + "/two\\nlines\\t.jpg\n");
    EXPECT_EQ(readFile(dir / "out/two\nlines\t.jpg"), "G");
    EXPECT_EQ(readFile(dir / "out/escape.jpg"), "A");
    EXPECT_EQ(readFile(dir / "out/abs.jpg"), "B");
    EXPECT_FALSE(fs::exists(dir / "escape.jpg"));
    EXPECT_FALSE(fs::exists(dir / "victim"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
