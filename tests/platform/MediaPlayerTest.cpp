// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "Error.h"
#include "MediaPlayer.h"
#include "MusicFixtures.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::platform;

// The tests run with SDL's dummy audio driver, which plays in real time
// without a sound card.
class MediaPlayerTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder for the sound files it writes.
    test::TempDir m_dir;
};

TEST_F(MediaPlayerTest, PlaysWavAndMidiUntilStopped)
{
    // The upper-case extension checks that the kind is recognised regardless of case.
    test::writeSilentWav(m_dir / "quiet.WAV", 5);
    test::writeOneNoteMidi(m_dir / "tune.mid");
    for (const char* name : {"quiet.WAV", "tune.mid"}) {
        SCOPED_TRACE(name);
        SdlMediaPlayer player;
        player.open(m_dir / name);
        EXPECT_TRUE(player.isOpen());
        EXPECT_FALSE(player.playing());
        player.play();
        EXPECT_TRUE(player.playing());
        // stop ends playback but keeps the file open, so play can start again without reopening.
        player.stop();
        EXPECT_FALSE(player.playing());
        EXPECT_TRUE(player.isOpen());
        player.play(true);
        EXPECT_TRUE(player.playing());
        // close ends playback and the open state together.
        player.close();
        EXPECT_FALSE(player.playing());
        EXPECT_FALSE(player.isOpen());
    }
}

TEST_F(MediaPlayerTest, UnplayableFilesAreReportedNotFatal)
{
    // broken.mp3 has a supported extension but only 64 'x' bytes, so it fails in the sound
    // library. notes.txt is refused by its extension alone.
    test::writeFile(m_dir / "broken.mp3", std::string(64, 'x'));
    test::writeFile(m_dir / "notes.txt", "hello");
    struct Case {
        const char* name;
        const char* start;
    };
    const Case cases[] = {
        {"broken.mp3", "\" could not be opened.\nDetail: "},
        {"missing.wav", "\" could not be opened.\nDetail: file not found"},
        {"notes.txt", "\" cannot be played: only MP3, WAV and MIDI files can."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlMediaPlayer player;
        try {
            player.open(m_dir / c.name);
            FAIL() << "opened";
        } catch (const Error& error) {
            // What failed in words, the sound library's text only as a detail.
            const std::string text = error.what();
            // rfind at position 0 is a prefix check: the message must start with the quoted path
            // and the case's text.
            EXPECT_EQ(text.rfind("The music file \"" + (m_dir / c.name).string() + c.start, 0), 0u) << text;
        }
        // After a failed open the player is left closed. play throws, while stop is harmless.
        EXPECT_FALSE(player.isOpen());
        EXPECT_THROW(player.play(), Error);
        EXPECT_NO_THROW(player.stop());
    }
}

TEST_F(MediaPlayerTest, StartingAnotherPlayerTakesOverTheMusic)
{
    test::writeSilentWav(m_dir / "a.wav", 5);
    test::writeSilentWav(m_dir / "b.wav", 5);
    SdlMediaPlayer first;
    SdlMediaPlayer second;
    first.open(m_dir / "a.wav");
    second.open(m_dir / "b.wav");
    first.play();
    second.play();
    // The second play takes the music, and the first player then reports that it is not playing.
    EXPECT_FALSE(first.playing());
    EXPECT_TRUE(second.playing());
    // Stopping the player that lost the music leaves the other one playing.
    first.stop();
    EXPECT_TRUE(second.playing());
    first.close();
    EXPECT_TRUE(second.playing());
}

TEST(MediaPlayerKinds, ExtensionsWithoutRegardToCase)
{
    EXPECT_TRUE(isSupportedMusicFile("a/b.MP3"));
    EXPECT_TRUE(isSupportedMusicFile("x.Wav"));
    EXPECT_TRUE(isSupportedMusicFile("x.mid"));
    EXPECT_TRUE(isSupportedMusicFile("x.MIDI"));
    EXPECT_FALSE(isSupportedMusicFile("x.ogg"));
    // A bare "mp3" has no dot, so it has no extension and is refused.
    EXPECT_FALSE(isSupportedMusicFile("mp3"));
}
