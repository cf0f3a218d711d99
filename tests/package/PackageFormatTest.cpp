// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Packageformat.h"

using namespace pictura;

namespace {

// Checks the package encoders byte by byte: header fields at fixed offsets, each picture record's
// name, length and 600-byte caption, cutting of long texts, password scrambling and plain file
// names. bytesAt and allZero read the encoded bytes directly, so the layout is pinned without the
// decoder, and decodeHeader or decodeRecord then checks the round trip.
std::string bytesAt(const PackageHeaderBytes& b, std::size_t offset, std::size_t n)
{
    return std::string(reinterpret_cast<const char*>(b.data()) + offset, n);
}

bool allZero(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(PackageFormat, HeaderFieldsLieAtTheirOffsets)
{
    PackageHeader h;
    h.albumName = "Holiday";
    h.musicPath = "/music/song.mp3";
    // Four distinct bytes show the order: at 320 they must read 04 03 02 01, low byte first.
    h.musicLength = 0x01020304;
    h.albumComment = "Summer";
    h.pictureCount = 7;
    h.passwordFlag = kPasswordAsked;
    h.scrambleByte = 33;
    h.scrambledPassword = ScramblePassword("pw", 33);
    h.hint = "pet";

    const PackageHeaderBytes b = encodeHeader(h);
    EXPECT_EQ(bytesAt(b, 0, 8), std::string("Holiday\0", 8));
    // The album name field is 64 bytes, zero-padded after the text and its terminator.
    EXPECT_TRUE(allZero(&b[8], 56));
    EXPECT_EQ(bytesAt(b, 64, 16), std::string("/music/song.mp3\0", 16));
    EXPECT_TRUE(allZero(&b[80], 240));
    EXPECT_EQ(bytesAt(b, 320, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytesAt(b, 324, 7), std::string("Summer\0", 7));
    // The comment field runs from 324 to 835, 512 bytes.
    EXPECT_TRUE(allZero(&b[331], 505));
    EXPECT_EQ(bytesAt(b, 836, 4), std::string("\x07\0\0\0", 4));
    // The flag byte holds the value of kPasswordAsked, and the scramble byte follows it at 841.
    EXPECT_EQ(b[840], 78);
    EXPECT_EQ(b[841], 33);
    // 'p' ^ 33, 'w' ^ 34, then the zero padding scrambled: 35, 36, ...
    EXPECT_EQ(b[842], 'p' ^ 33);
    EXPECT_EQ(b[843], 'w' ^ 34);
    // Byte i of the password is XORed with 33 + i, so zero padding stores 33 + i itself.
    for (std::size_t i = 2; i < 20; ++i)
        EXPECT_EQ(b[842 + i], 33 + i) << i;
    EXPECT_EQ(bytesAt(b, 862, 4), std::string("pet\0", 4));
    // The hint field runs from 862 for 80 bytes, ending the header at 944.
    EXPECT_TRUE(allZero(&b[866], 78));

    const PackageHeader back = decodeHeader(b);
    EXPECT_EQ(back.albumName, h.albumName);
    EXPECT_EQ(back.musicPath, h.musicPath);
    EXPECT_EQ(back.musicLength, h.musicLength);
    EXPECT_EQ(back.albumComment, h.albumComment);
    EXPECT_EQ(back.pictureCount, h.pictureCount);
    EXPECT_TRUE(back.asksPassword());
    EXPECT_EQ(back.scrambleByte, h.scrambleByte);
    EXPECT_EQ(back.scrambledPassword, h.scrambledPassword);
    EXPECT_EQ(back.hint, h.hint);
}

TEST(PackageFormat, RecordFieldsLieAtTheirOffsets)
{
    PackagePictureRecord r;
    r.fileName = "flower.jpg";
    r.dataLength = 3000000;
    for (std::size_t i = 0; i < r.caption.size(); ++i)
        r.caption[i] = static_cast<std::uint8_t>(i * 7);

    const PackageRecordBytes b = encodeRecord(r);
    // A record is a 256-byte name, a 4-byte length at 256, then the 600-byte caption at 260.
    EXPECT_EQ(std::memcmp(b.data(), "flower.jpg\0", 11), 0);
    EXPECT_TRUE(allZero(&b[11], 245));
    EXPECT_EQ(getU32(&b[256]), 3000000u);
    EXPECT_EQ(b[256], 0xC0);  // 3000000 = 0x002DC6C0, low byte first
    EXPECT_EQ(std::memcmp(&b[260], r.caption.data(), 600), 0);

    const PackagePictureRecord back = decodeRecord(b);
    EXPECT_EQ(back.fileName, r.fileName);
    EXPECT_EQ(back.dataLength, r.dataLength);
    EXPECT_EQ(back.caption, r.caption);
}

TEST(PackageFormat, TextsAreCutToTheirFieldsWithoutSplittingCharacters)
{
    PackageHeader h;
    h.albumName = std::string(70, 'a');
    h.hint = std::string(100, 'h');
    h.albumComment = std::string(510, 'c') + "\xE4\xB8\xAD";  // 3-byte character across the cut
    const PackageHeaderBytes b = encodeHeader(h);
    const PackageHeader back = decodeHeader(b);
    // Each text keeps one byte for its terminator: 63 of the 64-byte name, 79 of the 80-byte hint.
    EXPECT_EQ(back.albumName, std::string(63, 'a'));
    EXPECT_EQ(b[63], 0);
    EXPECT_EQ(back.hint, std::string(79, 'h'));
    // The 3-byte character would occupy 510 to 512, past the 511 usable comment bytes, so it is
    // dropped whole and only the 510 plain characters remain.
    EXPECT_EQ(back.albumComment, std::string(510, 'c'));

    // A field without terminator in a hostile file is read up to its end only.
    PackageRecordBytes rb{};
    std::memset(rb.data(), 'x', 256);
    // A name filling all 256 bytes still decodes to at most 255.
    EXPECT_EQ(decodeRecord(rb).fileName, std::string(255, 'x'));
}

TEST(PackageFormat, PasswordScrambling)
{
    // An empty password stores r, r + 1, ..., r + 19.
    for (std::uint8_t r : {0, 1, 40, 63}) {
        SCOPED_TRACE(int(r));
        const ScrambledPassword s = ScramblePassword("", r);
        for (std::size_t i = 0; i < 20; ++i)
            EXPECT_EQ(s[i], (i + r) % 256);
    }
    // A value outside 0..63 (a foreign header) wraps modulo 256.
    EXPECT_EQ(ScramblePassword("", 250)[10], 4);

    PackageHeader h;
    h.scrambleByte = 17;
    const std::string twenty = "abcdefghijKLMNOPQRST";
    h.scrambledPassword = ScramblePassword(twenty, h.scrambleByte);
    struct Case { const char* name; std::string entered; bool accepted; };
    // Only 20 bytes are compared and the comparison is case-sensitive; a 19-character prefix fails
    // because its 20th byte is padding.
    const Case cases[] = {
        {"exact twenty characters", twenty, true},
        {"characters beyond 20 are not compared", twenty + "zzz", true},
        {"other letter case", "ABCDEFGHIJKLMNOPQRST", false},
        {"prefix of 19", twenty.substr(0, 19), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckPackagePassword(h, c.entered), c.accepted);
    }
    // The stored twenty bytes carry no terminator.
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(h.scrambledPassword[i] ^ ((i + 17) % 256), static_cast<std::uint8_t>(twenty[i]));

    PackageHeader none;
    none.scrambleByte = 5;
    none.scrambledPassword = ScramblePassword("", 5);
    // An empty stored password accepts only empty input.
    EXPECT_TRUE(CheckPackagePassword(none, ""));
    EXPECT_FALSE(CheckPackagePassword(none, "x"));
}

TEST(PackageFormat, PlainFileNames)
{
    struct Case { const char* stored; const char* plain; };
    // The plain name is what follows the last slash or backslash; an empty result, "." or ".."
    // gives the fallback, while "..." and ".hidden" are kept.
    const Case cases[] = {
        {"flower.jpg", "flower.jpg"},
        {".\\sample\\flower.jpg", "flower.jpg"},
        {"C:\\Photos\\IMG_0001.JPG", "IMG_0001.JPG"},
        {"/home/u/a b.jpeg", "a b.jpeg"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\x.jpg", "x.jpg"},
        {"dir/", "picture"},
        {"dir\\", "picture"},
        {"..", "picture"},
        {".", "picture"},
        {"", "picture"},
        {"a/..", "picture"},
        {"x.jpg/.", "picture"},
        {"...", "..."},
        {".hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PlainFileName(c.stored, "picture"), c.plain);
    }
}
