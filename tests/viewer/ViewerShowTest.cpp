// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's slide show over its package, its music, and the picture
// dialogs' temporary copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QPointer>

#include "Commstr.h"
#include "Error.h"
#include "Main.h"
#include "MediaPlayer.h"
#include "MemoryRegistryKey.h"
#include "MessageBox.h"
#include "PackageBuilder.h"
#include "Paths.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::viewer;
using pictura::test::PackageBuilder;
using pictura::test::readFile;
using pictura::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Both the package builder and the window's payload offset take this length, so the fake stub and
// the offset where the window starts reading always match.
constexpr std::size_t kStubLength = 700;

// Encodes a flat 64 x 48 picture as JPEG in memory through Qt. The size matches the show size set
// in open() and the "64 x 48" that the picture dialogs expect, and the flat colour lets one centre
// pixel tell the pictures apart.
std::string jpeg(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save is recorded as a test failure, but the function still returns whatever bytes
    // were written, possibly none.
    EXPECT_TRUE(image.save(&buffer, "JPG"));
    return bytes.toStdString();
}

// Timers the test fires by hand; remembers each timer's period.
class HandClock : public ShowClock {
public:
    // Starting a timer again under the same id replaces its period, so `running` always holds the
    // latest period asked for, for example 3000 for the step timer.
    void startTimer(int id, int period) override { running[id] = period; }
    void stopTimer(int id) override { running.erase(id); }
    // The count never moves, so the show only advances when the test calls tick.
    std::uint32_t tickCount() const override { return 1; }
    // Fires one running timer and then flushes what that step left behind, so a show window that
    // closed itself is already deleted and its QPointer is null when the test looks.
    void tick(int id)
    {
        // An ASSERT in this helper returns only from tick. The test records the failure and goes
        // on.
        ASSERT_TRUE(running.count(id)) << "timer " << id << " not running";
        fire(id);
        QCoreApplication::processEvents();
        // processEvents does not deliver DeferredDelete events, so objects scheduled with
        // deleteLater are deleted here by sending those events directly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Maps timer id to period. Stopping a timer erases its entry, so count(id) says whether that
    // timer is running.
    std::map<int, int> running;
};

// Records what the window asks of its music player.
class RecordingPlayer : public platform::MediaPlayer {
public:
    // Records the call and the path before it may refuse. A refused open therefore still shows up
    // as "open tune.wav" in calls while isOpen stays false.
    void open(const fs::path& file) override
    {
        calls.push_back("open " + file.filename().string());
        opened = file;
        // The window reports this Error's text; the music test expects exactly "No audio device"
        // as the only message.
        if (refuse)
            throw Error("No audio device");
        m_open = true;
    }
    // The flag argument is ignored; any play call counts as playing.
    void play(bool) override
    {
        calls.push_back("play");
        m_playing = true;
    }
    void stop() override
    {
        calls.push_back("stop");
        m_playing = false;
    }
    // Clears both flags, so a closed player is neither open nor playing.
    void close() override
    {
        calls.push_back("close");
        m_open = m_playing = false;
    }
    bool playing() const override { return m_playing; }
    bool isOpen() const override { return m_open; }

    std::vector<std::string> calls;
    fs::path opened;
    // Set before open() to make the next open throw.
    bool refuse = false;

private:
    bool m_open = false;
    bool m_playing = false;
};

class ViewerShowTest : public ::testing::Test {
protected:
    // Every message box goes to this handler instead of appearing. It keeps the text and icon and
    // answers with the default button, so no test waits on a user. TearDown puts the previous
    // handler back.
    void SetUp() override
    {
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            messages.push_back(r.text.toStdString());
            icons.push_back(r.icon);
            return r.defaultButton;
        });
        // The show timing follows PlayDelayTime: "3" appears as a 3000 ms step timer. LoopPlay and
        // PlayMusic are changed per case by some tests. AnimateSwitch is erased by the commands
        // test to see its default stored again.
        key.values = {{"PlayDelayTime", "3"}, {"ShowPictureType", "1"}, {"LoopPlay", "0"},
                      {"PlayMusic", "1"},     {"ShowComment", "0"},     {"AnimateSwitch", "0"}};
        // A tune.wav left in the private temporary folder would spoil the checks that the music is
        // unpacked, kept and deleted, so each test starts without it.
        fs::remove(platform::privateTempFolder() / "tune.wav");
    }
    void TearDown() override { platform::setMessageHandler(m_previous); }

    // A package of red, green and blue pictures with music "tune.wav".
    void open(bool withMusic = true)
    {
        // Without music neither the music path nor its bytes are set, which gives the "no music in
        // the package" case.
        PackageBuilder b(kStubLength);
        if (withMusic) {
            // Only the file name of this path is used: the music is unpacked as tune.wav in the
            // private temporary folder.
            b.header.musicPath = "C:\\music\\tune.wav";
            b.music = music;
        }
        // The package order red, green, blue is also the order in which the show steps, which the
        // colour checks rely on.
        b.picture("red.jpg", jpeg(Qt::red)).picture("green.jpg", jpeg(Qt::green)).picture("blue.jpg", jpeg(Qt::blue));
        writeFile(dir / "album.exe", b.bytes());
        ExeMainFormOptions options;
        options.packagePath = dir / "album.exe";
        options.payloadOffset = kStubLength;
        // The window gets the fixture's recording player and in-memory settings key. Both are
        // declared before `window`, so they are destroyed after it.
        options.player = &player;
        options.settingsKey = &key;
        window = std::make_unique<TExeMainForm>(options);
        ASSERT_TRUE(window->ready());
        // A loaderFinished signal already emitted would never come again and the loop would never
        // quit, so the loop runs only while loading is still going on.
        if (!window->loaderDone()) {
            QEventLoop loop;
            QObject::connect(window.get(), &TExeMainForm::loaderFinished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Set after loading and before any show starts. Each show window gets the hand clock and a
        // 64 x 48 screen, so its centre pixel (32, 24) lies inside the one picture shown.
        window->setShowOptionsHook([this](ShowWindowOptions& o) {
            o.clock = &clock;
            o.size = QSize(64, 48);
        });
    }

    // The centre pixel of the show's current screen. It needs an open show window, because
    // showWindow() is dereferenced unchecked.
    QRgb shown() const
    {
        return window->showWindow()->engine().screen().pixel(32, 24);
    }

    pictura::test::TempDir dir;
    pictura::test::MemoryRegistryKey key;
    RecordingPlayer player;
    HandClock clock;
    // Declared last, so it is destroyed first, while the player, key, clock and temp folder it
    // points at still exist.
    std::unique_ptr<TExeMainForm> window;
    std::vector<std::string> messages;
    std::vector<platform::MsgIcon> icons;
    const std::string music = "RIFF fake music bytes";

private:
    platform::MessageHandler m_previous;
};

// The loose limits absorb JPEG colour drift: each check wants its own channel above 200 and red or
// green below 60.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60; }
bool isGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

} // namespace

TEST_F(ViewerShowTest, PlayShowsEveryPictureWithMusicThenSaysTheAlbumIsOver)
{
    open();
    // Play starts an automatic show. The first picture appears only when the start timer fires.
    window->PlayClick();
    QPointer<ShowWindow> show = window->showWindow();
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->engine().autoMode());
    // The start tick shows the first picture and starts the step timer with the stored delay in
    // milliseconds.
    clock.tick(kStartTimer);
    EXPECT_TRUE(isRed(shown()));
    EXPECT_EQ(clock.running.at(kStepTimer), 3000); // the stored delay

    // The music is unpacked into the private temporary folder and played.
    const fs::path unpacked = platform::privateTempFolder() / "tune.wav";
    // The music is opened and played by the start tick, with the unpacked copy's full path and the
    // package's exact bytes.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"open tune.wav", "play"}));
    EXPECT_EQ(player.opened, unpacked);
    EXPECT_EQ(readFile(unpacked), music);
    EXPECT_TRUE(window->musicPlaying());

    // Each step tick moves to the next picture in package order.
    clock.tick(kStepTimer);
    EXPECT_TRUE(isGreen(shown()));
    clock.tick(kStepTimer);
    EXPECT_TRUE(isBlue(shown()));
    EXPECT_TRUE(messages.empty());
    // With LoopPlay "0", the step after the last picture ends the show. The window is deleted (the
    // QPointer is null), one ShowFinished information message appears, and the music is stopped.
    clock.tick(kStepTimer);
    EXPECT_FALSE(show);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CommStrUtf8(CommStrId::ShowFinished));
    EXPECT_EQ(icons[0], platform::MsgIcon::Information);
    EXPECT_EQ(player.calls.back(), "stop");
    EXPECT_FALSE(window->musicPlaying());

    // A second show plays the file unpacked before, from the start.
    writeFile(unpacked, "kept");
    // The fixture file now holds "kept". A second show that reads it unchanged proves the earlier
    // unpacked copy is reused, not written again.
    player.calls.clear();
    window->PlayClick();
    clock.tick(kStartTimer);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"open tune.wav", "play"}));
    EXPECT_EQ(readFile(unpacked), "kept");
    // The show is closed by hand here, since it would otherwise keep stepping. Processing events
    // lets the close take effect before the main window closes.
    window->showWindow()->close();
    QCoreApplication::processEvents();

    // Closing the main window deletes the unpacked music.
    window->close();
    // The unpacked music lives only as long as the main window.
    EXPECT_FALSE(fs::exists(unpacked));
}

TEST_F(ViewerShowTest, MusicFollowsTheSettingAndItsFailureIsReported)
{
    struct Case {
        const char* name;
        const char* playMusic;
        bool withMusic;
        bool refuse;
        std::vector<std::string> calls;
        std::size_t messages;
    };
    // The refused case expects the one open attempt and one message. The other two expect no
    // player call at all.
    const std::vector<Case> cases = {
        {"music off", "0", true, false, {}, 0},
        {"no music in the package", "1", false, false, {}, 0},
        {"player refuses", "1", true, true, {"open tune.wav"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings key is read when the window is built, so the value changes before open()
        // makes a new window.
        key.values["PlayMusic"] = c.playMusic;
        player.calls.clear();
        player.refuse = c.refuse;
        messages.clear();
        open(c.withMusic);
        window->PlayClick();
        clock.tick(kStartTimer);
        EXPECT_EQ(player.calls, c.calls);
        // In no case does music count as playing: off, absent, or refused by the player.
        EXPECT_FALSE(window->musicPlaying());
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages) {
            // The player's exception text is shown as is.
            EXPECT_EQ(messages[0], "No audio device");
        }
        window->showWindow()->close();
        QCoreApplication::processEvents();
        // The music file is unpacked exactly when the player was asked to open it, including when
        // the player then refuses.
        const bool unpacked = fs::exists(platform::privateTempFolder() / "tune.wav");
        EXPECT_EQ(unpacked, !c.calls.empty());
        window->close();
        EXPECT_FALSE(fs::exists(platform::privateTempFolder() / "tune.wav"));
        // The window is dropped so that the next case builds a new one against the changed
        // setting. The player's calls were cleared above for the same reason.
        window.reset();
    }
}

TEST_F(ViewerShowTest, DoubleClickStartsAManualShowAtThatPicture)
{
    struct Case {
        const char* name;
        const char* loop;
        bool (*afterLast)(QRgb);
    };
    // A null afterLast means the show must end after the last picture. isRed means it wraps round
    // to the first picture.
    const Case cases[] = {{"loop off", "0", nullptr}, {"loop on", "1", isRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        key.values["LoopPlay"] = c.loop;
        messages.clear();
        open();
        QListWidget* list = window->listView();
        // The double-clicked item is the second row, green, so the show must start there and not
        // at the first picture.
        list->setCurrentRow(1);
        Q_EMIT list->itemDoubleClicked(list->item(1));
        QPointer<ShowWindow> show = window->showWindow();
        ASSERT_TRUE(show);
        // A show started by double-click is manual: no step timer runs, and Space moves on.
        EXPECT_FALSE(show->engine().autoMode());
        clock.tick(kStartTimer);
        EXPECT_TRUE(isGreen(shown()));
        EXPECT_FALSE(clock.running.count(kStepTimer));
        show->engine().onKey(Qt::Key_Space);
        EXPECT_TRUE(isBlue(shown()));
        // A second Space goes past the last picture. The show then either wraps round or ends,
        // depending on LoopPlay.
        show->engine().onKey(Qt::Key_Space);
        // onKey does not go through HandClock::tick, so the event flush that tick does is repeated
        // here before checking the QPointer.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.afterLast) {
            ASSERT_TRUE(show);
            EXPECT_TRUE(c.afterLast(shown()));
            EXPECT_TRUE(messages.empty());
            show->close();
            QCoreApplication::processEvents();
        } else {
            EXPECT_FALSE(show);
            EXPECT_EQ(messages, (std::vector<std::string>{CommStrUtf8(CommStrId::ShowFinished)}));
        }
        // A manual show plays no music.
        EXPECT_TRUE(player.calls.empty());
        // player.calls is never cleared in this test, so the empty check covers both cases
        // together.
        window.reset();
    }
}

TEST_F(ViewerShowTest, PictureDialogsGetATemporaryCopyThatIsDeletedAfterwards)
{
    open();
    const std::string green = jpeg(Qt::green);
    // Both dialog kinds go through the same hook, which receives the kind and a copy of the item
    // whose name is a temporary file.
    for (const char* kind : {"property", "exif"}) {
        SCOPED_TRACE(kind);
        std::vector<std::string> seen;
        // The copy's name is the path of the picture written to the private temporary folder. That
        // file holds the package's exact bytes while the hook runs, and the size text is the
        // picture's own.
        window->setPictureDialogHook([&](const char* k, const ListItemData& copy) {
            seen.push_back(k);
            EXPECT_EQ(fs::path(copy.name), platform::privateTempFolder() / "green.jpg");
            EXPECT_EQ(readFile(copy.name), green);
            EXPECT_EQ(copy.sizeText, "64 x 48");
        });
        window->listView()->setCurrentRow(1);
        if (std::string(kind) == "property")
            window->PropertyClick();
        else
            window->ExifInfoClick();
        // The hook ran exactly once, with the kind of the command used.
        EXPECT_EQ(seen, std::vector<std::string>{kind});
        // The temporary copy is deleted once the dialog returns.
        EXPECT_FALSE(fs::exists(platform::privateTempFolder() / "green.jpg"));
    }
}

namespace {

// Closes each modal dialog as it opens and notes its name and caption; inspect
// looks at it first.
class ModalWatcher : public QObject {
public:
    // The first poll is a zero timer. It fires inside the event loop of whatever modal dialog the
    // command opens, because the command does not return until that dialog closes.
    explicit ModalWatcher(std::function<void(QDialog*)> inspect) : m_inspect(std::move(inspect))
    {
        QTimer::singleShot(0, this, [this] { poll(); });
    }
    std::vector<QString> names;
    std::vector<QString> captions;

private:
    // Only the first modal dialog is handled: it is recorded, given to inspect, rejected unless
    // inspect already closed it, and polling stops. Until a dialog is up, poll schedules itself
    // again. Those timers end when the watcher is destroyed, because it is their context object.
    void poll()
    {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            names.push_back(dialog->objectName());
            captions.push_back(dialog->windowTitle());
            m_inspect(dialog);
            if (dialog->isVisible())
                dialog->reject();
            return;
        }
        QTimer::singleShot(0, this, [this] { poll(); });
    }
    std::function<void(QDialog*)> m_inspect;
};

} // namespace

TEST_F(ViewerShowTest, CommandsOpenTheirDialogsOnTheSelectedPictureAndTheViewersKey)
{
    open();
    // With the key gone, the options dialog's OK must write AnimateSwitch's default back. The last
    // check looks for that.
    key.values.erase("AnimateSwitch");
    // The properties and EXIF captions start with the selected picture's name, here green.jpg.
    window->listView()->setCurrentRow(1);
    struct Case {
        const char* name;
        void (TExeMainForm::*command)();
        const char* dialog;
        QString caption;
    };
    // The expected caption of each dialog is its name plus a suffix for the picture dialogs, or a
    // fixed caption for options and about.
    const Case cases[] = {
        {"properties", &TExeMainForm::PropertyClick, "PictureProper", "green.jpg" + CommStr(CommStrId::PropertyCaptionSuffix)},
        {"EXIF", &TExeMainForm::ExifInfoClick, "ExifInfoForm", "green.jpg" + CommStr(CommStrId::ExifCaptionSuffix)},
        {"options", &TExeMainForm::OptionClick, "ExeConfigDlg", CommStr(CommStrId::OptionsCaption)},
        {"about", &TExeMainForm::AboutClick, "AboutForm", CommStr(CommStrId::AboutCaption)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the options dialog has labelCurrent. There it checks the stored delay and presses
        // OK, so the watcher finds the dialog closed and does not reject it.
        ModalWatcher watcher([&](QDialog* dialog) {
            // The options show the viewer's stored delay; OK stores all six.
            if (auto* current = dialog->findChild<QLabel*>(QStringLiteral("labelCurrent"))) {
                EXPECT_EQ(current->text(), QStringLiteral("3"));
                dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            }
        });
        (window.get()->*c.command)();
        // Each command opens exactly one modal dialog.
        ASSERT_EQ(watcher.names.size(), 1u);
        EXPECT_EQ(watcher.names[0], QString::fromLatin1(c.dialog));
        EXPECT_EQ(watcher.captions[0], c.caption);
    }
    // OK in the options dialog stored AnimateSwitch with the value "1".
    EXPECT_EQ(key.values.at("AnimateSwitch"), "1"); // its default, now stored
    // The temporary copies for the properties and EXIF dialogs are gone after those commands.
    EXPECT_FALSE(fs::exists(platform::privateTempFolder() / "green.jpg"));
}
