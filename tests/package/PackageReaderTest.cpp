// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"
#include "PackageBuilder.h"
#include "Packagereader.h"
#include "Paths.h"
#include "TempDir.h"

using namespace pictura;
using pictura::test::PackageBuilder;
using pictura::test::patternBytes;

namespace fs = std::filesystem;

namespace {

// Memory-backed package stream over a string's bytes, so most tests need no file on disk.
std::unique_ptr<PackageStream> streamOf(const std::string& bytes)
{
    return PackageStream::fromBytes(bytes.data(), bytes.size());
}

// Gives all of the stream's bytes as a string, ignoring position and unread, so a picture can be
// compared with patternBytes directly.
std::string text(const MemoryStream& m)
{
    return std::string(m.bytes.begin(), m.bytes.end());
}

} // namespace

// For every pairing of music and stub length, RewindPayload reads the header at the stub's end and
// leaves the stream on the first picture record, just past the 944-byte header and the music.
TEST(PackageReader, RewindStandsAtTheFirstRecordWithAndWithoutMusic)
{
    // Zero music and a zero stub are included, so the first record may follow the header directly,
    // and the header may start at offset 0.
    for (std::size_t musicLength : {std::size_t{0}, std::size_t{1}, std::size_t{4099}}) {
        for (std::size_t stubLength : {std::size_t{0}, std::size_t{17}, std::size_t{5000}}) {
            SCOPED_TRACE("music " + std::to_string(musicLength) + ", stub " + std::to_string(stubLength));
            PackageBuilder b(stubLength);
            b.header.albumName = "A";
            b.music = patternBytes(musicLength, 3);
            b.picture("one.jpg", "ONE");
            auto stream = streamOf(b.bytes());
            PackageHeader h;
            // The header is looked for at exactly the offset given, so the caller must pass the
            // stub length the package was built with.
            ASSERT_TRUE(RewindPayload(*stream, static_cast<std::int64_t>(stubLength), h));
            EXPECT_EQ(h.albumName, "A");
            EXPECT_EQ(h.musicLength, musicLength);
            // For example, stub 17 and music 4099 put the first record at 17 + 944 + 4099 = 5060.
            EXPECT_EQ(stream->tell(), static_cast<std::int64_t>(stubLength + 944 + musicLength));
        }
    }
}

// Pictures come back in file order, and a read after the last one succeeds only when looping is
// on, starting again at the first picture.
TEST(PackageReader, ReadsEveryPictureInOrderAndLoopsOnlyWhenAsked)
{
    PackageBuilder b(333);
    b.picture("a.jpg", patternBytes(1000, 1), 0xA1)
        .picture("b.bmp", patternBytes(1, 2), 0xB2)
        .picture("empty", "", 0xC3);
    const std::string package = b.bytes();

    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop on" : "loop off");
        auto stream = streamOf(package);
        PackageHeader h;
        RewindPayload(*stream, 333, h);
        MemoryStream m;
        PackagePictureRecord r;
        std::vector<std::int64_t> positions;
        std::vector<std::string> names;
        // Each record's offset is noted before it is read, so a picture can later be found again
        // by seeking.
        for (int i = 0; i < 3; ++i) {
            positions.push_back(stream->tell());
            // The stub length and the header are passed along so that a looping read can rewind to
            // the first record by itself.
            ASSERT_TRUE(ReadNextPackagePictureBytes(stream.get(), m, loop, 333, h, r));
            names.push_back(r.fileName);
            // After every read the memory stream stands at position 0, ready to be read from the
            // start.
            EXPECT_EQ(m.position, 0u);
            EXPECT_EQ(r.caption[599], static_cast<std::uint8_t>(0xA1 + 0x11 * i));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.bmp", "empty"}));
        EXPECT_EQ(positions[0], 333 + 944);
        // One record is 860 bytes followed by its data, so the second record starts at 333 + 944 +
        // 860 + 1000 = 3137.
        EXPECT_EQ(positions[1], 333 + 944 + 860 + 1000);
        // The third picture has no bytes, so the buffer it leaves behind is empty.
        EXPECT_TRUE(m.bytes.empty());

        // At the end of the pictures, the result equals the loop flag. With looping on, the first
        // picture and its bytes are read again.
        const bool again = ReadNextPackagePictureBytes(stream.get(), m, loop, 333, h, r);
        EXPECT_EQ(again, loop);
        if (loop) {
            EXPECT_EQ(r.fileName, "a.jpg");
            EXPECT_EQ(text(m), patternBytes(1000, 1));
        }

        // A remembered record position reads that picture again.
        stream->seek(positions[1]);
        // ReadPackagePicture reads one record and its bytes from wherever the stream stands, with
        // no looping.
        ASSERT_TRUE(ReadPackagePicture(*stream, m, r));
        EXPECT_EQ(r.fileName, "b.bmp");
        EXPECT_EQ(text(m), patternBytes(1, 2));
    }
    MemoryStream m;
    PackageHeader h;
    PackagePictureRecord r;
    // A null stream reads nothing, even with looping on.
    EXPECT_FALSE(ReadNextPackagePictureBytes(nullptr, m, true, 0, h, r));
}

// The header's picture count is not used to find pictures. With no records present, reading ends
// at once.
TEST(PackageReader, APackageWithoutPicturesEndsEvenWithLoopOn)
{
    PackageBuilder b(10);
    b.header.pictureCount = 4;  // the catalogue's count, not what is present
    auto stream = streamOf(b.bytes());
    PackageHeader h;
    ASSERT_TRUE(RewindPayload(*stream, 10, h));
    EXPECT_EQ(h.pictureCount, 4);
    MemoryStream m;
    PackagePictureRecord r;
    // Even with looping on the read fails, so a caller that keeps asking for pictures cannot spin
    // forever on a package without any.
    EXPECT_FALSE(ReadNextPackagePictureBytes(stream.get(), m, true, 10, h, r));
}

// Broken lengths and truncated data stop the reading cleanly. readable is how many good pictures
// each case still yields before the stop.
TEST(PackageReader, HostilePayloadsEndThePicturesWithoutHarm)
{
    const std::string good = patternBytes(50, 5);
    struct Case { const char* name; std::string package; int readable; };
    std::vector<Case> cases;
    {
        PackageBuilder b(64);
        PackagePictureRecord huge;
        huge.fileName = "huge.jpg";
        // The largest 32-bit length: the read ends at this record, while the picture before it
        // still reads.
        huge.dataLength = 0xFFFFFFFFu;
        b.picture("ok.jpg", good).raw(huge, "tiny");
        cases.push_back({"data length far beyond the file", b.bytes(), 1});
    }
    {
        PackageBuilder b(64);
        PackagePictureRecord over;
        over.fileName = "over.jpg";
        // The data holds 50 bytes and the record claims 51. A shortfall of a single byte is enough
        // to refuse the picture.
        over.dataLength = 51;
        b.raw(over, good);
        cases.push_back({"data length one byte beyond the file", b.bytes(), 0});
    }
    {
        PackageBuilder b(64);
        b.picture("ok.jpg", good).picture("cut.jpg", good);
        std::string p = b.bytes();
        // Drops the final byte of the second picture's data.
        cases.push_back({"last picture's bytes cut short", p.substr(0, p.size() - 1), 1});
        // Cuts 51 bytes: all 50 bytes of the last picture's data and the last byte of its record,
        // so the record itself is incomplete.
        cases.push_back({"record cut short", p.substr(0, p.size() - 50 - 1), 1});
    }
    {
        // Zero bytes behind the pictures read as records of no name and no
        // bytes: the first ends the pictures, however many follow.
        PackageBuilder b(64);
        b.picture("ok.jpg", good);
        // A hundred zero records plus 7 stray bytes follow the one real picture.
        cases.push_back({"a run of zero bytes behind the pictures",
                         b.bytes() + std::string(100 * kPackageRecordSize + 7, '\0'), 1});
        // A header followed only by zero records yields no picture.
        cases.push_back({"a run of zero bytes instead of any picture",
                         PackageBuilder(64).bytes() + std::string(3 * kPackageRecordSize, '\0'), 0});
    }
    {
        PackageBuilder b(64);
        // The music length points far past the end. The rewind still succeeds, but there are no
        // records where they should start, so no picture is read.
        b.header.musicLength = 0xFFFFFFF0u;
        b.picture("ok.jpg", good);
        cases.push_back({"music length beyond the file", b.bytes(), 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = streamOf(c.package);
        PackageHeader h;
        // The header is intact in every case, so the rewind always succeeds; only the pictures are
        // affected.
        ASSERT_TRUE(RewindPayload(*stream, 64, h));
        MemoryStream m;
        PackagePictureRecord r;
        int read = 0;
        // Looping is off here, so this loop ends at the first failed read.
        while (ReadNextPackagePictureBytes(stream.get(), m, false, 64, h, r)) {
            EXPECT_EQ(text(m), good);
            ++read;
        }
        EXPECT_EQ(read, c.readable);
        // A failed read leaves the last good picture in place.
        if (read > 0) {
            EXPECT_EQ(r.fileName, "ok.jpg");
        }
        // With loop on the readable pictures come round again; none means the end.
        const bool looped = ReadNextPackagePictureBytes(stream.get(), m, true, 64, h, r);
        // If no picture was ever readable, looping on still ends the pictures.
        EXPECT_EQ(looped, c.readable > 0);
    }
}

// A header cut short is refused whether the stream is empty, holds only the stub, or holds the
// stub plus 943 of the header's 944 bytes.
TEST(PackageReader, AShortHeaderIsNotReadAndLeavesTheCallersHeader)
{
    PackageBuilder b(100);
    b.header.albumName = "Full";
    const std::string p = b.bytes();
    for (std::size_t length : {std::size_t{0}, std::size_t{100}, std::size_t{100 + 943}}) {
        SCOPED_TRACE(length);
        auto stream = streamOf(p.substr(0, length));
        PackageHeader h;
        h.albumName = "before";
        EXPECT_FALSE(RewindPayload(*stream, 100, h));
        // The caller's header keeps its earlier contents, so a failed rewind leaves no half-filled
        // header behind.
        EXPECT_EQ(h.albumName, "before");
        MemoryStream m;
        PackagePictureRecord r;
        // With no header read, no picture can be read either, even with looping on.
        EXPECT_FALSE(ReadNextPackagePictureBytes(stream.get(), m, true, 100, h, r));
    }
}

// openFile opens a real package file and reports its length. A missing path, a directory and a
// FIFO are refused, and OpenOwnPackage opens the running program itself.
TEST(PackageReader, ReadsAPackageFileAndItsOwnProgramFile)
{
    pictura::test::TempDir dir;
    PackageBuilder b(2048);
    b.picture("x.jpg", patternBytes(70000, 8));
    pictura::test::writeFile(dir / "album.exe", b.bytes());
    auto stream = PackageStream::openFile(dir / "album.exe");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->size(), static_cast<std::int64_t>(b.bytes().size()));
    PackageHeader h;
    ASSERT_TRUE(RewindPayload(*stream, 2048, h));
    MemoryStream m;
    PackagePictureRecord r;
    ASSERT_TRUE(ReadNextPackagePictureBytes(stream.get(), m, false, 2048, h, r));
    EXPECT_EQ(text(m), patternBytes(70000, 8));
    EXPECT_FALSE(PackageStream::openFile(dir / "missing.exe"));
    // A directory is refused, not opened as an empty package.
    EXPECT_FALSE(PackageStream::openFile(dir.path()));
    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.exe").c_str(), 0600), 0);
    // errno is cleared first, so the check below sees only what openFile set.
    errno = 0;
    EXPECT_FALSE(PackageStream::openFile(dir / "pipe.exe"));
    EXPECT_EQ(errno, EINVAL);

    auto own = OpenOwnPackage();
    ASSERT_TRUE(own);
    // The size of the program's own file, taken from /proc/self/exe, matches the stream's size.
    EXPECT_EQ(own->size(), static_cast<std::int64_t>(fs::file_size("/proc/self/exe")));
}

// A picture read head first: the rest passed over (the stream goes on with
// the next record) and read later from where it stands, in a file and in
// memory alike, without moving the stream.
TEST(PackageReader, APictureReadInPartsIsThePictureReadWhole)
{
    pictura::test::TempDir dir;
    PackageBuilder b(100);
    // The pictures are longer than the head (5000 bytes), shorter than it (10) and a single byte.
    b.picture("a.jpg", patternBytes(5000, 3)).picture("short.jpg", patternBytes(10, 4)).picture("c.jpg", "c");
    pictura::test::writeFile(dir / "album.exe", b.bytes());
    for (const bool inFile : {true, false}) {
        SCOPED_TRACE(inFile ? "file" : "memory");
        auto stream = inFile ? PackageStream::openFile(dir / "album.exe") : streamOf(b.bytes());
        PackageHeader h;
        ASSERT_TRUE(RewindPayload(*stream, 100, h));
        std::vector<MemoryStream> parts(2);
        PackagePictureRecord r;
        for (MemoryStream& part : parts) {
            // Reads the record plus at most 1000 data bytes into the part.
            ASSERT_TRUE(ReadPackagePictureHead(*stream, part, r, 1000));
            // Moves the stream on to the next record, while the part keeps track of how much of
            // its picture is still unread.
            SkipPackagePictureRest(*stream, part);
        }
        // The third picture is read whole into a new part. emplace_back returns a reference to
        // that new part.
        ASSERT_TRUE(ReadPackagePicture(*stream, parts.emplace_back(), r));
        EXPECT_EQ(r.fileName, "c.jpg");
        EXPECT_EQ(parts[0].bytes.size(), 1000u);
        // The 10-byte picture fits entirely in the head, so nothing is left unread.
        EXPECT_EQ(parts[1].unread, 0u);  // shorter than the head

        // Position after the last record, used to show that reading the rests does not move the
        // stream.
        const std::int64_t end = stream->tell();
        // A limit of 1500 reads that many more bytes, so the head grows from 1000 to 2500.
        EXPECT_TRUE(ReadPackagePictureRest(*stream, parts[0], 1500));  // a little more of the head
        EXPECT_EQ(text(parts[0]), patternBytes(5000, 3).substr(0, 2500));
        for (MemoryStream& part : parts)
            EXPECT_TRUE(ReadPackagePictureRest(*stream, part));
        EXPECT_EQ(stream->tell(), end);
        EXPECT_EQ(text(parts[0]), patternBytes(5000, 3));
        EXPECT_EQ(text(parts[1]), patternBytes(10, 4));

        // Nothing is read past the end of the stream.
        char byte = 0;
        EXPECT_EQ(stream->readAt(stream->size(), &byte, 1), 0u);
        // A request for 5 bytes at the last byte gets only 1: the single data byte of c.jpg.
        EXPECT_EQ(stream->readAt(stream->size() - 1, &byte, 5), 1u);
        EXPECT_EQ(byte, 'c');
    }
}

// Picture bytes are never read into memory past kMaxPackagePictureBytes,
// whatever the record claims: such a picture is passed over (in a sparse
// file, so the test writes almost nothing), and an empty picture reads as
// empty.
TEST(PackageReader, PicturesOfNoBytesAndOfTooManyBytes)
{
    pictura::test::TempDir dir;
    PackageBuilder b(16);
    b.picture("empty.jpg", "");
    PackagePictureRecord huge;
    huge.fileName = "huge.jpg";
    // One byte over the limit, so this picture's bytes must be skipped rather than read into
    // memory.
    huge.dataLength = kMaxPackagePictureBytes + 1;
    b.raw(huge, "");
    pictura::test::writeFile(dir / "album.exe", b.bytes());
    // Extending the file adds the huge picture's data as zeros, which the filesystem may store
    // sparsely.
    fs::resize_file(dir / "album.exe", fs::file_size(dir / "album.exe") + huge.dataLength);
    PackageBuilder last(0);
    last.picture("last.jpg", "xyz");
    {
        std::FILE* f = std::fopen((dir / "album.exe").c_str(), "ab");
        ASSERT_TRUE(f);
        // Only the records part of the second builder is appended, without its stub or header, so
        // last.jpg directly follows the huge data.
        const std::string bytes = last.pictures;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    auto stream = PackageStream::openFile(dir / "album.exe");
    ASSERT_TRUE(stream);
    PackageHeader h;
    ASSERT_TRUE(RewindPayload(*stream, 16, h));
    MemoryStream m;
    // The buffer starts out non-empty, so that the empty picture is shown to clear it.
    m.bytes = {1, 2, 3};
    PackagePictureRecord r;
    ASSERT_TRUE(ReadPackagePicture(*stream, m, r));
    EXPECT_EQ(r.fileName, "empty.jpg");
    EXPECT_TRUE(m.bytes.empty());
    // The oversized picture still counts as read. Its record comes back with no bytes, and the
    // stream moves past its data, as the next read finding last.jpg shows.
    ASSERT_TRUE(ReadPackagePicture(*stream, m, r));
    EXPECT_EQ(r.fileName, "huge.jpg");
    EXPECT_EQ(r.dataLength, kMaxPackagePictureBytes + 1);
    EXPECT_TRUE(m.bytes.empty());
    ASSERT_TRUE(ReadPackagePicture(*stream, m, r));
    EXPECT_EQ(r.fileName, "last.jpg");
    EXPECT_EQ(text(m), "xyz");
    // After the last picture, the end of the file ends the reading.
    EXPECT_FALSE(ReadPackagePicture(*stream, m, r));

    // Records alone, the bytes between them skipped.
    ASSERT_TRUE(RewindPayload(*stream, 16, h));
    std::vector<std::string> names;
    // ReadPackageRecord reads the record alone, so the loop has to seek over the data itself.
    while (ReadPackageRecord(*stream, r)) {
        names.push_back(r.fileName);
        stream->seek(stream->tell() + r.dataLength);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"empty.jpg", "huge.jpg", "last.jpg"}));

    // An empty read of an empty stream.
    auto nothing = PackageStream::fromBytes(nullptr, 0);
    // A null pointer with a zero size makes an empty stream, and a read of zero bytes from it
    // returns 0.
    EXPECT_EQ(nothing->read(nullptr, 0), 0u);
}

// Music is unpacked into the shared private temporary folder, so the names the tests use are
// removed before and after each test.
class PackageMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = platform::privateTempFolder();
        for (const char* name : {"song.mp3", "music", "taken.mp3"})
            fs::remove(folder / name);
    }
    // Cleanup after a test is the same removal that runs before it.
    void TearDown() override { SetUp(); }
    fs::path folder;
};

TEST_F(PackageMusic, UnpacksTheMusicOnceAndKeepsTheStreamPosition)
{
    PackageBuilder b(77);
    // Only the last name part of the stored path counts. The folder part and the ".." are dropped,
    // and the file lands in the private folder.
    b.header.musicPath = "C:\\Music\\..\\song.mp3";
    b.music = patternBytes(3 * 1024 * 1024 + 5, 4);
    b.picture("p.jpg", "P");
    auto stream = streamOf(b.bytes());
    PackageHeader h;
    RewindPayload(*stream, 77, h);
    // An arbitrary position that extraction must restore once it is done.
    stream->seek(1234);

    // The stub length and header locate the music, which starts right after the 944-byte header.
    const std::string path = ExtractPackageMusic(*stream, 77, h);
    EXPECT_EQ(fs::path(path), folder / "song.mp3");
    EXPECT_EQ(stream->tell(), 1234);
    EXPECT_EQ(pictura::test::readFile(path), b.music);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The unpacked file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A file of that name already there is used as it is.
    pictura::test::writeFile(path, "kept");
    // A second call with the same header returns the same path without writing.
    EXPECT_EQ(ExtractPackageMusic(*stream, 77, h), path);
    EXPECT_EQ(pictura::test::readFile(path), "kept");
}

TEST_F(PackageMusic, NoMusicDamagedMusicAndForeignEntriesGiveNoPath)
{
    PackageBuilder none(5);
    auto s1 = streamOf(none.bytes());
    PackageHeader h1;
    RewindPayload(*s1, 5, h1);
    // A package without music gives an empty path.
    EXPECT_EQ(ExtractPackageMusic(*s1, 5, h1), "");

    PackageBuilder cut(5);
    cut.header.musicPath = "/m/song.mp3";
    cut.music = patternBytes(100, 1);
    const std::string bytes = cut.bytes();
    // The music is the last thing in this package, so dropping one byte leaves it incomplete.
    auto s2 = streamOf(bytes.substr(0, bytes.size() - 1));
    PackageHeader h2;
    RewindPayload(*s2, 5, h2);
    EXPECT_EQ(ExtractPackageMusic(*s2, 5, h2), "");
    // A failed extraction leaves no partial file behind.
    EXPECT_FALSE(fs::exists(folder / "song.mp3"));

    // A symbolic link standing under the name is never written through.
    pictura::test::TempDir outside;
    PackageBuilder link(5);
    link.header.musicPath = "taken.mp3";
    link.music = "MUSIC";
    // The link stands under exactly the name the music would get.
    fs::create_symlink(outside / "victim", folder / "taken.mp3");
    auto s3 = streamOf(link.bytes());
    PackageHeader h3;
    RewindPayload(*s3, 5, h3);
    EXPECT_EQ(ExtractPackageMusic(*s3, 5, h3), "");
    // The link's target is never created.
    EXPECT_FALSE(fs::exists(outside / "victim"));

    // No usable name part: a replacement name in the same folder.
    PackageBuilder unnamed(5);
    // ".." has no file name part, so the file gets the name "music" instead.
    unnamed.header.musicPath = "..";
    unnamed.music = "MUSIC";
    auto s4 = streamOf(unnamed.bytes());
    PackageHeader h4;
    RewindPayload(*s4, 5, h4);
    EXPECT_EQ(fs::path(ExtractPackageMusic(*s4, 5, h4)), folder / "music");
    EXPECT_EQ(pictura::test::readFile(folder / "music"), "MUSIC");
}

// SavePackagePicture writes the bytes under a single plain name in the given folder, replaces
// whatever is there, returns the path, and throws pictura::Error for any name that would leave the
// folder.
TEST(PackageExport, WritesReplacesAndNeverLeavesTheFolder)
{
    pictura::test::TempDir dir, outside;
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(SavePackagePicture(dir.path(), "a.jpg", bytes), dir / "a.jpg");
    EXPECT_EQ(pictura::test::readFile(dir / "a.jpg"), "\x01\x02\x03");

    pictura::test::writeFile(dir / "a.jpg", "old and longer");
    // A shorter picture replaces a longer file completely; no old bytes remain after it.
    SavePackagePicture(dir.path(), "a.jpg", {9});
    EXPECT_EQ(pictura::test::readFile(dir / "a.jpg"), "\x09");

    // A link under the name is replaced, its target left alone.
    pictura::test::writeFile(outside / "target", "untouched");
    fs::create_symlink(outside / "target", dir / "b.jpg");
    SavePackagePicture(dir.path(), "b.jpg", bytes);
    // The link itself is replaced by a regular file.
    EXPECT_FALSE(fs::is_symlink(dir / "b.jpg"));
    EXPECT_EQ(pictura::test::readFile(outside / "target"), "untouched");

    // Empty, dot, dot-dot, parent-relative and sub-folder names are all refused.
    for (const char* bad : {"", ".", "..", "../x.jpg", "d/x.jpg"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SavePackagePicture(dir.path(), bad, bytes), pictura::Error);
    }
    // A folder that does not exist is an error, not created on demand.
    EXPECT_THROW(SavePackagePicture(dir / "missing", "a.jpg", bytes), pictura::Error);
    // Nothing but the two pictures is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
