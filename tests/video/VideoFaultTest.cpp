// SPDX-License-Identifier: GPL-3.0-or-later
// Videos from bad input, and videos stopped half-way: a video always
// finishes (or stops at once) and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Makevideo.h"
#include "MusicFixtures.h"
#include "Partfile.h"
#include "Videomusic.h"
#include "VideoFixtures.h"
#include "VideoReader.h"

namespace fs = std::filesystem;
using namespace pictura;
using namespace pictura::test;
using namespace pictura::video;

namespace {

std::string bytes(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

const std::string kMidiHeader = "MThd" + bytes({0, 0, 0, 6, 0, 0, 0, 1, 0, 0x78});

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct BadMusic {
    const char* name;
    const char* file;
    std::string content;
    const char* reason;
};

// Each ends at once with one message naming the file, and a silent video.
TEST(VideoFaultTest, BadMusicGivesASilentVideoAndOneMessage)
{
    const std::string mp3Frame = bytes({0xFF, 0xFB, 0x90, 0x64}) + std::string(413, '\x55');
    std::string mp3;
    for (int i = 0; i < 20; ++i)
        mp3 += mp3Frame;
    const BadMusic cases[] = {
        {"empty MIDI", "empty.mid", "", "not a MIDI file"},
        {"MIDI cut off in its first note", "cut.mid",
         kMidiHeader + "MTrk" + bytes({0, 0, 0, 0x30, 0x00, 0x90, 0x3C, 0x40, 0x87, 0x40}), "plays no sound"},
        {"MIDI of an end of track alone", "end.mid",
         kMidiHeader + "MTrk" + bytes({0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00}), "plays no note"},
        {"five bytes of junk", "junk.mid", "abcde", "not a MIDI file"},
        {"MP3 frames of damaged data", "damaged.mp3", mp3, "Cannot read the music"},
        {"WAV header with no channels", "wrong.wav",
         "RIFF" + bytes({36 + 8, 0, 0, 0}) + "WAVEfmt " + bytes({16, 0, 0, 0, 1, 0, 0, 0, 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0})
             + "data" + bytes({8, 0, 0, 0}) + std::string(8, '\0'),
         "Cannot read the music"},
    };
    VideoFixture f;
    for (const BadMusic& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path music = f.dir / c.file;
        writeFile(music, c.content);
        f.album.music = music;
        const fs::path target = f.dir / "show.mp4";
        const VideoResult result = make(f, smallOptions(kNoEffect), target);
        ASSERT_EQ(result.problems.size(), 1u);
        const std::string& problem = result.problems[0];
        EXPECT_NE(problem.find(music.string()), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_NE(problem.find("the video has no sound"), std::string::npos) << problem;
        EXPECT_FALSE(result.hasSound);
        const ReadVideo video = readVideo(target);
        EXPECT_EQ(video.frames.size(), 30u);
        EXPECT_TRUE(video.audioCodec.empty());
    }
}

TEST(VideoFaultTest, MidiCheckReadsTracksWithinTheirBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        MidiCheck expected;
    };
    const std::string noteOn = bytes({0x00, 0x90, 0x3C, 0x40});
    const Case cases[] = {
        {"no header", "MTrk", MidiCheck::NotMidi},
        {"header length past the end", "MThd" + bytes({0, 0, 1, 0, 0, 0}), MidiCheck::NotMidi},
        {"a note", kMidiHeader + "MTrk" + bytes({0, 0, 0, 4}) + noteOn, MidiCheck::HasNotes},
        {"a note in a track cut short", kMidiHeader + "MTrk" + bytes({0x7F, 0xFF, 0xFF, 0xFF}) + noteOn,
         MidiCheck::HasNotes},
        {"note on at velocity 0 is a note off", kMidiHeader + "MTrk" + bytes({0, 0, 0, 4, 0x00, 0x90, 0x3C, 0}),
         MidiCheck::NoNotes},
        {"running status", kMidiHeader + "MTrk" + bytes({0, 0, 0, 8, 0x00, 0x90, 0x3C, 0, 0x00, 0x3E, 0x40, 0}),
         MidiCheck::HasNotes},
        {"a meta event's length past the end",
         kMidiHeader + "MTrk" + bytes({0, 0, 0, 8, 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F}) + noteOn,
         MidiCheck::NoNotes},
        {"a note in an unknown chunk only", kMidiHeader + "XTrk" + bytes({0, 0, 0, 4}) + noteOn, MidiCheck::NoNotes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkMidiNotes(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
                  c.expected);
    }
}

// Wherever the render is when the flag is set, not one more frame is made
// and nothing is left in the folder.
TEST(VideoFaultTest, CancellingStopsAtOnceAndLeavesNothing)
{
    struct Case {
        const char* name;
        long long atFrame;  // -1: set before the render starts
    };
    const Case cases[] = {
        {"while the music is tried", -1},
        {"while a picture stands", 5},
        {"in the middle of a transition", 12},
    };
    VideoFixture f;
    const fs::path out = f.dir / "out";
    fs::create_directories(out);
    writeOneNoteMidi(f.dir / "tune.mid");
    f.album.music = f.dir / "tune.mid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> cancel{c.atFrame < 0};
        long long lastFrame = 0;
        VideoOptions options = smallOptions(0);
        options.transitionSeconds = 0.5;
        const VideoResult result = MakeVideo(f.album, options, out / "show.mp4", cancel, [&](const VideoProgress& p) {
            lastFrame = p.frame;
            if (p.frame == c.atFrame)
                cancel = true;
        });
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(lastFrame, std::max(c.atFrame, 0LL));
        EXPECT_TRUE(filesIn(out).empty());
    }
}

// A temporary of a renderer that was killed is removed by the next video
// made in its folder; one still being written, and files that only look
// alike, are not.
TEST(VideoFaultTest, TemporariesLeftByAKilledRenderAreRemoved)
{
    VideoFixture f;
    const fs::path out = f.dir / "out";
    fs::create_directories(out);
    const std::vector<std::string> kept = {
        ".other.mp4.Locked",   // a render going on: locked below
        ".notes.txt.abc123",   // not a video's
        ".show.mp4.abc",       // not a temporary's suffix
        ".show.mp4.ab-123",
        "show.mp4.abc123",     // not hidden
    };
    for (const std::string& name : kept)
        writeFile(out / name, "x");
    writeFile(out / ".show.mp4.K1ll3d", "half a video");
    writeFile(out / ".Trip.WEBM.zZ9aA0", "half a video");
    fs::create_directories(out / ".dir.mp4.abcdef");  // not a file
    const int locked = ::open((out / kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);

    std::vector<std::string> expected = kept;
    expected.push_back(".dir.mp4.abcdef");
    expected.push_back("new.mp4");
    std::sort(expected.begin(), expected.end());
    make(f, smallOptions(kNoEffect), out / "new.mp4");
    EXPECT_EQ(filesIn(out), expected);
    ::close(locked);

    EXPECT_TRUE(isPartFileName(".a b.mov.Q7fGh2"));
    EXPECT_FALSE(isPartFileName("..mp4.abcdef"));
}

// A picture that cannot be decoded is left out, named, and the video is
// that much shorter; one cut short is shown as far as it decodes and named.
TEST(VideoFaultTest, FailedAndDamagedPicturesAreNamed)
{
    VideoFixture f;
    const std::string whole = readFile(f.album.pictures[2].path);
    // Cut short: the lower rows never arrive.
    const fs::path cut = f.dir / "cut.jpg";
    writeFile(cut, whole.substr(0, whole.size() / 2));
    // Its scan asks for Huffman tables the file does not define: the head
    // reads, the decoding fails.
    std::string undefined = readFile(f.album.pictures[0].path);
    const std::size_t sos = undefined.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    undefined[sos + 6] = '\x33';  // first component: tables 3 and 3
    const fs::path failing = f.dir / "tables.jpg";
    writeFile(failing, undefined);

    f.album.pictures = {f.album.pictures[0], {failing, {}, 0}, {cut, {}, 0}};
    VideoOptions options = smallOptions(kNoEffect);
    options.captions = false;
    const VideoResult result = make(f, options, f.dir / "show.mp4");
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].rfind("Skipped: ", 0), 0u) << result.problems[0];
    EXPECT_NE(result.problems[0].find("tables.jpg"), std::string::npos) << result.problems[0];
    EXPECT_EQ(result.problems[1], "Damaged: the picture \"" + cut.string() + "\" is shown as far as it decodes.");
    EXPECT_EQ(result.durationUs, 2'000'000);

    const ReadVideo video = readVideo(f.dir / "show.mp4");
    ASSERT_EQ(video.frames.size(), 20u);
    // The cut picture's upper rows are there.
    const QImage upper = f.composed(2, false).copy(0, 0, kW, kH / 4);
    EXPECT_GE(psnr(video.frames[15].copy(0, 0, kW, kH / 4), upper), 35.0);
}

} // namespace
