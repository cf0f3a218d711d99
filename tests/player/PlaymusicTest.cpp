// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden main window: opening the package, the settings, the music.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Config.h"
#include "MemoryRegistryKey.h"
#include "MessageBox.h"
#include "PackageBuilder.h"
#include "Packagereader.h"
#include "Paths.h"
#include "Playmusic.h"
#include "SaverTestSupport.h"
#include "Slideshow.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::saver;
namespace fs = std::filesystem;

namespace {

// Tests TPlayMusicForm, the hidden window that opens a picture package, reads the saver settings
// and plays the package's music. PackageBuilder builds the package in memory starting at kOffset,
// and a PackageOpener turns those bytes into a stream. OpenAlbum must run first; then WM_PLAYMUSIC
// messages, or PlayMusic(1) and PlayMusic(0), start and stop the music on a FakePlayer. Boxes
// captures each message box with its owner and clears the handler when it is destroyed. The tests
// check where the music is extracted, that the package's read position is restored, and when the
// extracted file is removed.
constexpr std::int64_t kOffset = 64;

std::string packageWithMusic(const std::string& musicPath, const std::string& music)
{
    test::PackageBuilder builder(kOffset);
    builder.header.musicPath = musicPath;
    builder.music = music;
    builder.picture("a.bmp", "not really a bitmap");
    return builder.bytes();
}

TPlayMusicForm::PackageOpener bytesOpener(const std::string& bytes)
{
    // bytes is captured by value, so the opener can be called after the caller's string is gone.
    return [bytes] { return PackageStream::fromBytes(bytes.data(), bytes.size()); };
}

struct Boxes {
    Boxes()
    {
        platform::setMessageHandler([this](const platform::MessageRequest& r) {
            texts.push_back(r.text.toStdString());
            // The parent is recorded so a test can check which window owns the box.
            owners.push_back(r.parent);
            return platform::MsgResult::Ok;
        });
    }
    ~Boxes() { platform::setMessageHandler({}); }
    std::vector<std::string> texts;
    std::vector<QWidget*> owners;
};

} // namespace

TEST(SaverMusic, ExtractedOncePlayedOnceAndRemovedAtTheEnd)
{
    const std::string music = test::patternBytes(3000, 7);
    // A file left by an earlier run is removed, so the check below sees only this extraction.
    const fs::path file = platform::privateTempFolder() / "song-one.wav";
    fs::remove(file);
    test::MemoryRegistryKey key;
    test::FakePlayer player;
    {
        TPlayMusicForm form(key, player, bytesOpener(packageWithMusic("C:\\Music\\song-one.wav", music)), kOffset);
        form.OpenAlbum();
        ASSERT_NE(form.package(), nullptr);
        EXPECT_EQ(form.settings(), DefaultSaverSettings());
        const std::int64_t atFirstPicture = form.package()->tell();
        // The first picture starts after the offset, 944 further bytes and the 3000 music bytes:
        // 64 + 944 + 3000 = 4008.
        EXPECT_EQ(atFirstPicture, kOffset + 944 + 3000);

        // WM_PLAYMUSIC with 1 starts the music and with 0 stops it. sendEvent delivers the message
        // synchronously, so its effects can be checked right away.
        WindowMessage start(WM_PLAYMUSIC, 1);
        QCoreApplication::sendEvent(&form, &start);
        EXPECT_EQ(test::readFile(file), music);
        // Extracting the music must restore the package position, so the next picture read is
        // unaffected.
        EXPECT_EQ(form.package()->tell(), atFirstPicture);
        ASSERT_EQ(player.opened.size(), 1u);
        EXPECT_EQ(player.opened[0], file);
        // plays holds one flag per play call; a single false means played once, not repeated.
        EXPECT_EQ(player.plays, std::vector<bool>{false}); // once, not repeated
        EXPECT_TRUE(form.playing());

        WindowMessage stop(WM_PLAYMUSIC, 0);
        QCoreApplication::sendEvent(&form, &stop);
        EXPECT_EQ(player.stops, 1);
        EXPECT_FALSE(form.playing());
        // Stopping keeps the extracted file; only destroying the form at the end of the block
        // removes it.
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST(SaverMusic, TheErrorBoxBelongsToTheShowWindow)
{
    // Owned by the show window, the box stays above it even full screen.
    test::MemoryRegistryKey key;
    test::FakePlayer player;
    // openError makes the fake player fail to open with that text, which then appears as the box
    // text.
    player.openError = "No audio device";
    QWidget show;
    Boxes boxes;
    TPlayMusicForm form(key, player, bytesOpener(packageWithMusic("tune.mid", test::patternBytes(500, 3))), kOffset);
    form.OpenAlbum();
    // The owner is set after OpenAlbum and before PlayMusic; the box raised by the failing player
    // must have show as its parent.
    form.setBoxOwner(&show);
    form.PlayMusic(1);
    ASSERT_EQ(boxes.owners.size(), 1u);
    EXPECT_EQ(boxes.owners[0], &show);
}

TEST(SaverMusic, CasesWhereNothingOrSomethingElsePlays)
{
    struct Case {
        const char* name;
        bool packageOpens;
        std::string musicPath;
        std::string music;
        std::map<std::string, std::string> stored;
        std::string existing;   // content of a file already in the temporary folder
        std::string playerError;
        bool plays;
        std::string fileAfterStart; // content expected at the music path ("" = no file)
        int boxes;
    };
    const std::string tune = test::patternBytes(500, 3);
    // Only the music's file name matters: "other\\tune.mid" lands at the same tune.mid. A file
    // already there is played as it is, not overwritten.
    const Case cases[] = {
        {"no music in the package: no file", true, "", "", {}, "", "", false, "", 0},
        {"music switched off", true, "tune.mid", tune, {{"PlayMusic", "0"}}, "", "", false, "", 0},
        {"package not opened: settings unread, nothing extracted", false, "tune.mid", tune, {{"PlayMusic", "1"}},
         "", "", false, "", 0},
        {"a file of that name is played as it is", true, "other\\tune.mid", tune, {}, "earlier", "", true,
         "earlier", 0},
        {"a player that cannot open: one message, silence", true, "tune.mid", tune, {}, "", "No audio device", false,
         tune, 1},
    };
    const fs::path file = platform::privateTempFolder() / "tune.mid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (!c.existing.empty())
            test::writeFile(file, c.existing);
        test::MemoryRegistryKey key;
        key.values = c.stored;
        test::FakePlayer player;
        player.openError = c.playerError;
        Boxes boxes;
        TPlayMusicForm form(key, player,
                            c.packageOpens ? bytesOpener(packageWithMusic(c.musicPath, c.music))
                                           : TPlayMusicForm::PackageOpener([] { return nullptr; }),
                            kOffset);
        form.OpenAlbum();
        if (!c.packageOpens) {
            // Without a package the settings stay at SaverSettings{}, not DefaultSaverSettings(),
            // because the key is never read.
            EXPECT_EQ(form.settings(), SaverSettings{});
        }
        form.PlayMusic(1);
        EXPECT_EQ(form.playing(), c.plays);
        // A non-empty plays list means play was called on the player.
        EXPECT_EQ(!player.plays.empty(), c.plays);
        EXPECT_EQ(test::readFile(file), c.fileAfterStart);
        EXPECT_EQ(boxes.texts.size(), static_cast<std::size_t>(c.boxes));
        if (c.boxes) {
            EXPECT_EQ(boxes.texts[0], c.playerError);
        }
        form.PlayMusic(0);
        // The stop reaches the player only when something was playing.
        EXPECT_EQ(player.stops, c.plays ? 1 : 0);
    }
    fs::remove(file);
}
