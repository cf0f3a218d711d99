// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Albumdb.h"
#include "Files.h"
#include "PackageBuilder.h"
#include "Packagereader.h"
#include "Packagewriter.h"
#include "Paths.h"
#include "TempDir.h"

using namespace pictura;
using pictura::test::patternBytes;
using pictura::test::readFile;
using pictura::test::writeFile;

namespace fs = std::filesystem;
namespace files = pictura::platform::files;

namespace {

// Reads a 32-bit header or record field at a byte offset through the catalogue's own getU32.
std::uint32_t u32At(const std::string& s, std::size_t at)
{
    return getU32(reinterpret_cast<const std::uint8_t*>(s.data()) + at);
}

// True when the n bytes from at are all zero. If fewer than n bytes remain, the shorter string
// compares unequal and so does not count as zero.
bool zeroAt(const std::string& s, std::size_t at, std::size_t n)
{
    return s.compare(at, n, std::string(n, '\0')) == 0;
}

// A caption whose byte i is seed + i, wrapping modulo 256, so each caption's bytes are distinct
// and easy to check.
CaptionBlock captionFilled(std::uint8_t seed)
{
    CaptionBlock c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = static_cast<std::uint8_t>(seed + i);
    return c;
}

// Fails chosen file operations of the catalogue's file services.
class FailingSeam : public files::FileSeam {
public:
    files::Op op = files::Op::Open;
    std::string path;       // empty: any path
    int skip = 0;           // let this many matching calls pass first
    int error = EACCES;
    // A call matches when its operation equals op and path is empty or equal. The first skip
    // matches pass, and every later one fails. With skip 1: the first passes (1 → 0), the second
    // fails.
    int fail(files::Op o, const std::string& p) override
    {
        if (o != op || (!path.empty() && p != path))
            return 0;
        return skip-- > 0 ? 0 : error;
    }
};

// Installs the seam for the duration of a scope and uninstalls it on the way out, even when an
// assertion ends the test early.
struct SeamInstalled {
    explicit SeamInstalled(files::FileSeam& seam) { files::setFileSeam(&seam); }
    ~SeamInstalled() { files::setFileSeam(nullptr); }
};

// A catalogue in a temporary folder with one album "Trip" of three pictures
// (the second one's file is missing), its music file and a stub of odd length.
class PackageWriter : public ::testing::Test {
protected:
    // The album that is current at first is remembered, so tests can show that writing a package
    // brings it back.
    void SetUp() override
    {
        db.OpenDatabase();
        sampleId = db.CurrentAlbumId();
        stub = patternBytes(1234, 7);
        writeFile(dir / "runshow", stub);
        // Executable permission on the stub, which the written package is expected to carry over.
        fs::permissions(dir / "runshow", fs::perms(0755));
        music = patternBytes(5000, 3);
        writeFile(dir / "song.mp3", music);
        one = patternBytes(3000, 1);
        three = patternBytes(17, 2);
        writeFile(dir / "one.jpg", one);
        writeFile(dir / "Three.JPEG", three);
        albumId = db.InsertAlbum(0, AlbumData{"Trip", (dir / "song.mp3").string(), "Summer days"});
        db.AddPictures({(dir / "one.jpg").string(), (dir / "gone.jpg").string(), (dir / "Three.JPEG").string()});
        const auto pictures = db.ListPictures(albumId);
        db.UpdatePicture(pictures[0].pictureId, captionFilled(1), 0);
        db.UpdatePicture(pictures[2].pictureId, captionFilled(3), 0);
        // The sample album is made current again, so WritePackage has to switch to Trip and back.
        db.OpenAlbum(sampleId);
    }

    // Writes the Trip package from the stub with a fixed "random" draw, so the scramble byte can
    // be predicted, and returns the package's bytes. With the default draw of 200 the scramble
    // byte is 200 % 64 = 8.
    std::string write(const std::string& name, const std::string& password, bool ask, bool withMusic,
                      std::uint32_t randomValue = 200, const std::string& hint = "a hint")
    {
        const fs::path target = dir / name;
        WritePackage(db, target.string(), (dir / "runshow").string(), albumId, hint, password, ask,
                     withMusic, [randomValue] { return randomValue; });
        return readFile(target);
    }

    pictura::test::TempDir dir;
    // Members are built in declaration order, so the folder exists before the catalogue opens in
    // it and is removed only after the catalogue is destroyed.
    AlbumDB db{dir.path()};
    std::int32_t sampleId = 0, albumId = 0;
    std::string stub, music, one, three;
};

} // namespace

TEST_F(PackageWriter, WritesEveryByteAtItsOffset)
{
    const std::string p = write("trip.exe", "secret", true, true);
    // The header starts right after the stub, so H equals L.
    const std::size_t L = stub.size(), m = music.size(), H = L;

    EXPECT_EQ(p.substr(0, L), stub);
    // Header.
    EXPECT_EQ(p.compare(H + 0, 5, "Trip\0", 5), 0);
    EXPECT_TRUE(zeroAt(p, H + 5, 59));
    const std::string musicPath = (dir / "song.mp3").string();
    // The music path goes with its terminator into a 256-byte field at 64, followed by the music
    // length at 320.
    EXPECT_EQ(p.compare(H + 64, musicPath.size() + 1, musicPath.c_str(), musicPath.size() + 1), 0);
    EXPECT_TRUE(zeroAt(p, H + 64 + musicPath.size() + 1, 256 - musicPath.size() - 1));
    EXPECT_EQ(u32At(p, H + 320), m);
    // The description starts at 324, in a field that runs to 836 (512 bytes).
    EXPECT_EQ(p.compare(H + 324, 12, "Summer days\0", 12), 0);
    EXPECT_TRUE(zeroAt(p, H + 336, 500));
    EXPECT_EQ(u32At(p, H + 836), 3u);  // the catalogue's count, missing picture included
    EXPECT_EQ(static_cast<std::uint8_t>(p[H + 840]), 78);
    const std::uint8_t r = 200 % 64;
    EXPECT_EQ(static_cast<std::uint8_t>(p[H + 841]), r);
    const std::string secret = "secret";
    for (std::size_t i = 0; i < 20; ++i) {
        const std::uint8_t plain = i < secret.size() ? static_cast<std::uint8_t>(secret[i]) : 0;
        // Each byte is the plain byte XOR ((i + r) % 256). Past "secret" the plain byte is 0, so
        // for example i = 6 gives 6 + 8 = 14.
        EXPECT_EQ(static_cast<std::uint8_t>(p[H + 842 + i]), plain ^ ((i + r) % 256)) << i;
    }
    // The hint starts at 862 and is zero-padded to the end of the 944-byte header.
    EXPECT_EQ(p.compare(H + 862, 7, "a hint\0", 7), 0);
    EXPECT_TRUE(zeroAt(p, H + 869, 75));
    // Music, then the first picture record at L + 944 + m.
    EXPECT_EQ(p.substr(L + 944, m), music);
    std::size_t at = L + 944 + m;
    // A record holds a 256-byte name, the data length at 256, a 600-byte caption at 260, and then
    // the data from 860 on.
    EXPECT_EQ(p.compare(at, 8, "one.jpg\0", 8), 0);
    EXPECT_TRUE(zeroAt(p, at + 8, 248));
    EXPECT_EQ(u32At(p, at + 256), one.size());
    const CaptionBlock c1 = captionFilled(1);
    EXPECT_EQ(p.compare(at + 260, 600, reinterpret_cast<const char*>(c1.data()), 600), 0);
    EXPECT_EQ(p.substr(at + 860, one.size()), one);
    // The missing picture is left out; the third follows directly.
    at += 860 + one.size();
    EXPECT_EQ(p.compare(at, 11, "Three.JPEG\0", 11), 0);
    EXPECT_EQ(u32At(p, at + 256), three.size());
    const CaptionBlock c3 = captionFilled(3);
    EXPECT_EQ(p.compare(at + 260, 600, reinterpret_cast<const char*>(c3.data()), 600), 0);
    // Reading to the end of the file shows that the third picture is the last thing written.
    EXPECT_EQ(p.substr(at + 860), three);

    // Executable like the stub; the album that was current is current again.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "trip.exe").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    EXPECT_EQ(db.CurrentAlbumId(), sampleId);
}

// In each case no music is written: the length is 0, the path field is zero, and pictures follow
// the header directly.
TEST_F(PackageWriter, MusicOnlyWhenAskedForAndPresent)
{
    struct Case { const char* name; bool include; std::string musicFile; };
    const Case cases[] = {
        {"music not asked for", false, "song.mp3"},
        {"music file missing", true, "missing.mp3"},
        {"music file empty", true, "empty.mp3"},
        {"album without music", true, ""},
    };
    writeFile(dir / "empty.mp3", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.SetAlbumMusic(albumId, c.musicFile.empty() ? "" : (dir / c.musicFile).string());
        const std::string p = write("x.exe", "", false, c.include);
        const std::size_t H = stub.size();
        EXPECT_EQ(u32At(p, H + 320), 0u);
        // The 260 zero bytes cover the 256-byte path field and the 4-byte length after it.
        EXPECT_TRUE(zeroAt(p, H + 64, 260));
        EXPECT_EQ(p.compare(H + 944, 8, "one.jpg\0", 8), 0);
        // Stub, header, two records and their data: the missing picture adds nothing.
        EXPECT_EQ(p.size(), stub.size() + 944 + 2 * 860 + one.size() + three.size());
    }
}

TEST_F(PackageWriter, PasswordBytesAndScrambleByte)
{
    const std::size_t H = stub.size();
    // No password: flag 0 and the bytes r .. r + 19.
    const std::string none = write("none.exe", "", false, false, 63);
    EXPECT_EQ(none[H + 840], 0);
    EXPECT_EQ(none[H + 841], 63);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(none[H + 842 + i]), 63 + i);
    // The scramble byte follows the generator: two draws, two different packages.
    const std::string other = write("other.exe", "", false, false, 64 + 5);
    EXPECT_EQ(other[H + 841], 5);
    EXPECT_NE(none.substr(H + 841, 21), other.substr(H + 841, 21));

    // Twenty characters fill the field without terminator and are accepted.
    const std::string twenty = "ABCDEFGHIJklmnopqrst";
    write("twenty.exe", twenty, true, false, 1);
    auto stream = PackageStream::openFile(dir / "twenty.exe");
    PackageHeader h;
    ASSERT_TRUE(RewindPayload(*stream, static_cast<std::int64_t>(H), h));
    EXPECT_TRUE(h.asksPassword());
    EXPECT_TRUE(CheckPackagePassword(h, twenty));
    // The check is case-sensitive.
    EXPECT_FALSE(CheckPackagePassword(h, "abcdefghijklmnopqrst"));
    // A 19-character prefix does not match, since the field holds a 20th character where the
    // shorter password would need a zero.
    EXPECT_FALSE(CheckPackagePassword(h, twenty.substr(0, 19)));
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_NE(h.scrambledPassword[i] ^ ((i + 1) % 256), 0) << i;

    // The program's generator draws anew each time and can be reseeded.
    std::set<std::uint32_t> draws;
    for (int i = 0; i < 20; ++i)
        draws.insert(ProgramRandom());
    // Twenty draws give at least two different values.
    EXPECT_GT(draws.size(), 1u);
    SeedProgramRandom(5);
    const std::uint32_t first = ProgramRandom();
    SeedProgramRandom(5);
    // Reseeding with the same value repeats the sequence.
    EXPECT_EQ(ProgramRandom(), first);
}

TEST_F(PackageWriter, TheReaderGivesBackEveryByte)
{
    // A .scr name works like .exe; the extension plays no part.
    write("round.scr", "pw", true, true);
    const std::int64_t L = static_cast<std::int64_t>(stub.size());
    auto stream = PackageStream::openFile(dir / "round.scr");
    ASSERT_TRUE(stream);
    PackageHeader h;
    ASSERT_TRUE(RewindPayload(*stream, L, h));
    EXPECT_EQ(h.albumName, "Trip");
    EXPECT_EQ(h.hint, "a hint");
    EXPECT_TRUE(CheckPackagePassword(h, "pw"));
    EXPECT_EQ(stream->tell(), L + 944 + static_cast<std::int64_t>(music.size()));

    MemoryStream m;
    PackagePictureRecord r;
    ASSERT_TRUE(ReadNextPackagePictureBytes(stream.get(), m, false, L, h, r));
    EXPECT_EQ(r.fileName, "one.jpg");
    EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()), one);
    EXPECT_EQ(r.caption, captionFilled(1));
    ASSERT_TRUE(ReadNextPackagePictureBytes(stream.get(), m, false, L, h, r));
    EXPECT_EQ(r.fileName, "Three.JPEG");
    EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()), three);
    EXPECT_EQ(r.caption, captionFilled(3));
    // Only two pictures were written, since the missing one was left out.
    EXPECT_FALSE(ReadNextPackagePictureBytes(stream.get(), m, false, L, h, r));

    // An existing file under that name would be used as it is, so any earlier one is removed
    // first.
    fs::remove(platform::privateTempFolder() / "song.mp3");
    const std::string extracted = ExtractPackageMusic(*stream, L, h);
    EXPECT_EQ(readFile(extracted), music);
    fs::remove(extracted);
}

TEST_F(PackageWriter, AnAlbumWhoseFilesAreAllGoneGivesTheHeaderOnly)
{
    fs::remove(dir / "one.jpg");
    fs::remove(dir / "Three.JPEG");
    const std::string p = write("empty.exe", "", false, true);
    // With no picture file present, only the stub, header and music remain, yet the header still
    // counts 3 pictures.
    EXPECT_EQ(p.size(), stub.size() + 944 + music.size());
    EXPECT_EQ(u32At(p, stub.size() + 836), 3u);
    // An existing target is replaced, not appended to.
    const std::string again = write("empty.exe", "", false, false);
    // The rewrite without music is shorter, so the old contents were replaced.
    EXPECT_EQ(again.size(), stub.size() + 944);
}

TEST_F(PackageWriter, ErrorsCarryTheCataloguesTexts)
{
    const std::string target = (dir / "t.exe").string();
    const std::string runshow = (dir / "runshow").string();
    // Returns the CatalogueError text, or "no error" when the call does not throw.
    auto messageOf = [&](auto&& call) {
        try {
            call();
        } catch (const CatalogueError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };

    EXPECT_EQ(messageOf([&] {
        WritePackage(db, target, (dir / "nostub").string(), albumId, "", "", false, false);
    }), "Can't find the program file");
    EXPECT_TRUE(fs::exists(target));
    // The target already exists, empty, when the missing stub is found.
    EXPECT_EQ(fs::file_size(target), 0u);

    // An album id the catalogue does not have.
    EXPECT_EQ(messageOf([&] { WritePackage(db, target, runshow, 999, "", "", false, false); }),
              "OpenAlbum: can not found the album");
    EXPECT_EQ(messageOf([&] {
        // A target in a folder that does not exist gives the system's text for ENOENT.
        WritePackage(db, (dir / "no/such/dir.exe").string(), runshow, albumId, "", "", false, false);
    }), "Create database file error: No such file or directory");

    // Neither the stub nor the catalogue is ever written over.
    for (const fs::path& precious : {dir / "runshow", db.DatabasePath()}) {
        SCOPED_TRACE(precious.string());
        const std::string before = readFile(precious);
        EXPECT_EQ(messageOf([&] {
            // Writing a package onto the stub or onto the catalogue file is refused with the "File
            // exists" text, and the file stays byte for byte as it was.
            WritePackage(db, precious.string(), runshow, albumId, "", "", false, false);
        }), "Create database file error: File exists");
        EXPECT_TRUE(readFile(precious) == before);
    }

    FailingSeam seam;
    {
        seam.op = files::Op::Open;
        // Opening the third picture fails after the first picture has already been written.
        seam.path = (dir / "Three.JPEG").string();
        SeamInstalled installed(seam);
        // The sample album is made current first, so that its restoration after the error is
        // checked.
        db.OpenAlbum(sampleId);
        EXPECT_EQ(messageOf([&] { WritePackage(db, target, runshow, albumId, "", "", false, false); }),
                  "Open database file error: Permission denied");
        // The album that was current before stays current after the error.
        EXPECT_EQ(db.CurrentAlbumId(), sampleId);
    }
    // What was written before the error stays: stub, header, first picture.
    EXPECT_EQ(fs::file_size(target), stub.size() + 944 + 860 + one.size());
    {
        seam.op = files::Op::Open;
        // Opening the stub fails before anything is copied.
        seam.path = runshow;
        SeamInstalled installed(seam);
        EXPECT_EQ(messageOf([&] { WritePackage(db, target, runshow, albumId, "", "", false, false); }),
                  "Open database file error: Permission denied");
    }
    {
        seam.op = files::Op::Write;
        seam.path.clear();
        seam.skip = 1;   // the stub goes through, the header does not
        // With skip 1 the stub's write goes through, and the second write, the header's, fails
        // with ENOSPC.
        seam.error = ENOSPC;
        SeamInstalled installed(seam);
        EXPECT_EQ(messageOf([&] { WritePackage(db, target, runshow, albumId, "", "", false, false); }),
                  "Write database file error: No space left on device");
    }
    {
        // A read failing after the stub's: the catalogue's, which the
        // message names.
        seam.op = files::Op::Read;
        // The first read, the stub's, passes. The next one fails in the catalogue file album.adb,
        // whose path the message names.
        seam.skip = 1;
        seam.error = EIO;
        SeamInstalled installed(seam);
        EXPECT_EQ(messageOf([&] { WritePackage(db, target, runshow, albumId, "", "", false, false); }),
                  "Read file error: " + (dir / "album.adb").string() + ": Input/output error");
    }
}
