// SPDX-License-Identifier: GPL-3.0-or-later
// The saver's show window and its picture source, on a virtual clock.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "MemoryRegistryKey.h"
#include "PackageBuilder.h"
#include "Packagepicture.h"
#include "Packagereader.h"
#include "Playmusic.h"
#include "SaverTestSupport.h"
#include "Savershow.h"
#include "ShowTestSupport.h"
#include "Switchpic.h"

using namespace pictura;
using namespace pictura::saver;

namespace {

// Packages are built at this offset, and the stream and the picture source are told the same
// value, so every helper here must use it.
constexpr std::int64_t kOffset = 100;

// Encodes a one-colour image as BMP through a QBuffer into a byte string; pictures default to 32
// by 24.
std::string bmpBytes(QRgb color, QSize size = QSize(32, 24))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// The package gets one picture per colour, named p0.bmp, p1.bmp and so on in order. An empty list
// gives a package without pictures, and music stays empty unless given.
std::string packageOf(const std::vector<QRgb>& colors, const std::string& music = {})
{
    test::PackageBuilder builder(kOffset);
    builder.header.albumName = "Colours";
    builder.music = music;
    for (std::size_t i = 0; i < colors.size(); ++i)
        builder.picture("p" + std::to_string(i) + ".bmp", bmpBytes(colors[i]));
    return builder.bytes();
}

// Collects the WM_PLAYMUSIC requests the show sends to the main window.
class MusicTarget : public QObject {
public:
    // Only WM_PLAYMUSIC events are consumed; each one's wParam is stored in arrival order. The
    // tests expect 1 when a show starts its music and 0 when it stops. All other events go to
    // QObject's handler.
    bool event(QEvent* event) override
    {
        if (static_cast<int>(event->type()) == WM_PLAYMUSIC) {
            received.push_back(static_cast<WindowMessage*>(event)->wParam());
            return true;
        }
        return QObject::event(event);
    }
    std::vector<int> received;
};

// Comments and animated switches are off, so each picture is drawn at once and a frame's colour
// can be read from a single pixel. A delay of 1 gives the 1000 ms spacing the tests step through.
ShowSettings instantSettings(int delay = 1)
{
    ShowSettings s;
    s.PlayDelayTime = delay;
    s.ShowPictureType = 1;
    s.LoopPlay = false; // the saver loops whatever this says
    s.ShowComment = false;
    s.AnimateSwitch = false;
    return s;
}

// Holds everything a show window reads, so it must outlive the window. The lambdas from options
// capture this rig, so changes to clock.now and cursor reach the window directly.
struct ShowRig {
    // The package the show reads, its stream wound to the payload.
    std::string bytes;
    std::unique_ptr<PackageStream> stream;
    PackageHeader header;

    TransitionEngine transitions;
    test::VirtualClock clock{transitions};
    test::FakeScreenSaverServices services;
    MusicTarget music;
    QPoint cursor{10, 10};
    bool destroyed = false;

    // frameSize starts equal to the window size, and the seed is fixed at 1. tickCount truncates
    // the virtual clock to 32 bits, like a tick counter.
    SaverShowOptions options(SaverShowKind kind, QSize size)
    {
        SaverShowOptions o;
        o.kind = kind;
        o.size = size;
        o.frameSize = size;
        o.clock = &clock;
        o.seed = 1;
        o.musicTarget = &music;
        o.tickCount = [this] { return static_cast<std::uint32_t>(clock.now); };
        o.cursorPos = [this] { return cursor; };
        o.onDestroyed = [this] { destroyed = true; };
        return o;
    }

    // A show window on a package of one-coloured pictures.
    SaverShowWindow* show(const std::vector<QRgb>& colors, const ShowSettings& settings,
                          const SaverShowOptions& showOptions)
    {
        // bytes and stream are kept in the rig because the picture source receives only a raw
        // pointer to the stream. Reassigning them drops the previous package.
        bytes = packageOf(colors);
        stream = PackageStream::fromBytes(bytes.data(), bytes.size());
        // Winds the stream to the payload and fills the header; its result is not checked here,
        // unlike in the source test.
        RewindPayload(*stream, kOffset, header);
        return new SaverShowWindow(std::make_unique<PackagePictureSource>(stream.get(), kOffset, true), settings, services,
                                   showOptions);
    }
};

// Masks off the alpha byte so that colours compare as plain RGB against qRgb values masked the
// same way.
QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

// Delivers posted events, then deferred deletions, so a window scheduled with deleteLater is
// actually deleted and any QPointer to it reads null.
void processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(SaverShow, PackagePicturesLoopWithoutEnd)
{
    const std::string bytes = packageOf({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    auto stream = PackageStream::fromBytes(bytes.data(), bytes.size());
    PackageHeader header;
    ASSERT_TRUE(RewindPayload(*stream, kOffset, header));
    PackagePictureSource source(stream.get(), kOffset, true);
    // Seven fetches over three pictures: after the blue one the source starts again at red instead
    // of reporting an end.
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0),
                             qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)};
    for (QRgb color : expected) {
        ShowPicture picture;
        ASSERT_TRUE(source.fetch(picture));
        ASSERT_TRUE(picture.decode);
        QImage buffer;
        // The 32 by 24 pictures and the 640 by 480 target share a 4:3 ratio, which lets the test
        // read the picture's colour at the corner pixel.
        picture.decode(QSize(640, 480), ShowFitVisible, Qt::black, buffer, picture.picture, picture.fullSize);
        EXPECT_EQ(picture.picture.pixel(0, 0) & 0xFFFFFF, color & 0xFFFFFF);
    }

    // A package without pictures, and no package at all, give nothing.
    const std::string empty = packageOf({});
    auto emptyStream = PackageStream::fromBytes(empty.data(), empty.size());
    ASSERT_TRUE(RewindPayload(*emptyStream, kOffset, header));
    ShowPicture none;
    EXPECT_FALSE(PackagePictureSource(emptyStream.get(), kOffset, true).fetch(none));
    // A source built over a null stream also fetches nothing.
    EXPECT_FALSE(PackagePictureSource(nullptr, kOffset, true).fetch(none));
}

TEST(SaverShow, FullScreenShowLoopsAndEndsOnInputWithMusic)
{
    ShowRig rig;
    QPointer<SaverShowWindow> window = rig.show({qRgb(255, 0, 0), qRgb(0, 255, 0)}, instantSettings(1),
                                                rig.options(SaverShowKind::FullScreen, QSize(64, 48)));
    EXPECT_TRUE(window->cursorHidden());

    // First picture after 50 ms, then one per second, round and round.
    const std::pair<long long, QRgb> frames[] = {{60, qRgb(255, 0, 0)},   {1060, qRgb(0, 255, 0)},
                                                 {2060, qRgb(255, 0, 0)}, {3060, qRgb(0, 255, 0)},
                                                 {4060, qRgb(255, 0, 0)}};
    for (const auto& [t, color] : frames) {
        rig.clock.advanceTo(t);
        EXPECT_EQ(centre(window->engine().screen()), color & 0xFFFFFF) << "at " << t;
    }
    processEvents();
    EXPECT_EQ(rig.music.received, std::vector<int>{1});

    // Alt+F4, F10 and a close request from outside change nothing.
    window->keyDown(Qt::Key_F4, Qt::AltModifier);
    window->keyDown(Qt::Key_F10, Qt::NoModifier);
    processEvents();
    // QWidget::close returns false because the close is refused; the window is not destroyed.
    EXPECT_FALSE(window->close());
    processEvents();
    ASSERT_TRUE(window);
    EXPECT_FALSE(rig.destroyed);

    // Any other key ends it at once (under 10 s: no password check).
    window->keyDown(Qt::Key_Space, Qt::NoModifier);
    processEvents();
    EXPECT_TRUE(rig.destroyed);
    EXPECT_FALSE(window);
    EXPECT_EQ(rig.services.checks, 0);
    processEvents();
    // Destroying the show sends one more music request, 0, after the 1 sent at the start.
    EXPECT_EQ(rig.music.received, (std::vector<int>{1, 0}));
}

TEST(SaverShow, AKeyEndsTheSaverWhileItsMusicErrorIsUp)
{
    ShowRig rig;
    QPointer<SaverShowWindow> window = rig.show({qRgb(255, 0, 0)}, instantSettings(1),
                                                rig.options(SaverShowKind::FullScreen, QSize(64, 48)));
    window->show();
    window->activateWindow();
    processEvents();

    // The hidden main window cannot play the package's music.
    const std::string withMusic = packageOf({qRgb(255, 0, 0)}, "music bytes");
    test::MemoryRegistryKey key;
    test::FakePlayer player;
    player.openError = "No audio device";
    // The form opens a fresh stream over withMusic on each request; the lambda holds withMusic by
    // reference, so the string must outlive the form.
    TPlayMusicForm form(key, player, [&withMusic] { return PackageStream::fromBytes(withMusic.data(), withMusic.size()); },
                        kOffset);
    form.OpenAlbum();
    // The player's open throws "No audio device", so the form puts up a message box instead of
    // playing.
    form.PlayMusic(1);   // returns at once: the box waits for nobody

    QPointer<QMessageBox> box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            box = b;
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("No audio device"));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "never under the show window";
    EXPECT_FALSE(box->isModal());
    processEvents();
    EXPECT_FALSE(rig.destroyed) << "the box taking the focus ends nothing";

    // Escape goes to the box's focus widget, or to the box itself if nothing in it has focus; that
    // key ends the saver.
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(rig.destroyed);
    EXPECT_FALSE(window);
    // Nothing else deletes the box, so it is deleted here before the form is closed.
    delete box.data();
    form.FormClose();
}

TEST(SaverShow, RefusedPasswordKeepsTheShowRunning)
{
    ShowRig rig;
    rig.services.allow = false;
    QPointer<SaverShowWindow> window
        = rig.show({qRgb(255, 0, 0)}, instantSettings(5), rig.options(SaverShowKind::FullScreen, QSize(64, 48)));
    // At 12000 ms the show has run more than 10 s, so the click triggers a password check, and the
    // check refuses.
    rig.clock.advanceTo(12000);
    window->buttonDown(Qt::LeftButton);
    processEvents();
    EXPECT_EQ(rig.services.checks, 1);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->cursorHidden());
    rig.clock.advanceTo(13000);
    // Now the check allows, so losing activation at 13000 ms makes the second check and ends the
    // show.
    rig.services.allow = true;
    window->activationLost();
    processEvents();
    EXPECT_EQ(rig.services.checks, 2);
    EXPECT_FALSE(window);
}

TEST(SaverShow, PreviewIsSilentUntouchableAndAReducedFrame)
{
    ShowRig rig;
    ShowSettings settings = instantSettings(3);
    // Picture type 2 and captions differ from instantSettings, so the expected frame must be
    // composed with these same settings.
    settings.ShowPictureType = 2;
    settings.ShowComment = true;
    SaverShowOptions options = rig.options(SaverShowKind::Preview, QSize(160, 120));
    options.frameSize = QSize(640, 480);
    QPointer<SaverShowWindow> window = rig.show({qRgb(200, 40, 40)}, settings, options);
    EXPECT_FALSE(window->cursorHidden());
    rig.clock.advanceTo(60);

    // The preview shows the full-size frame, caption and all, scaled down.
    ShowPicture picture;
    {
        // A second stream over the same bytes reads the first picture without moving the rig's
        // stream, which the window is still using.
        auto again = PackageStream::fromBytes(rig.bytes.data(), rig.bytes.size());
        PackageHeader header;
        RewindPayload(*again, kOffset, header);
        ASSERT_TRUE(PackagePictureSource(again.get(), kOffset, true).fetch(picture));
    }
    QImage buffer;
    picture.decode(QSize(640, 480), settings.ShowPictureType, Qt::black, buffer, picture.picture, picture.fullSize);
    QImage full(640, 480, QImage::Format_RGB32);
    ComposeFrame(full, picture, settings);
    // The window is 160 by 120 and the frame 640 by 480, a factor of 4 on each axis, so the full
    // composed frame is smoothly scaled down by 4.
    const QImage expected = full.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(window->engine().screen(), expected);

    window->keyDown(Qt::Key_A, Qt::NoModifier);
    window->buttonDown(Qt::LeftButton);
    rig.cursor = QPoint(600, 600);
    window->mouseMoved();
    window->activationLost();
    processEvents();
    ASSERT_TRUE(window);
    EXPECT_FALSE(rig.destroyed);
    EXPECT_TRUE(rig.music.received.empty());

    // The parent going away closes it: the show is destroyed, no password.
    window->destroyWindow();
    processEvents();
    EXPECT_TRUE(rig.destroyed);
    EXPECT_TRUE(rig.music.received.empty());
    EXPECT_EQ(rig.services.checks, 0);
}

TEST(SaverShow, PackageWithoutPicturesEndsAtTheFirstPictureTick)
{
    ShowRig rig;
    QPointer<SaverShowWindow> window
        = rig.show({}, instantSettings(4), rig.options(SaverShowKind::FullScreen, QSize(32, 24)));
    // With a delay of 4 s the window still exists at 4049 ms and is gone at 4050 ms, when the
    // empty package yields no picture.
    rig.clock.advanceTo(4049);
    processEvents();
    EXPECT_FALSE(rig.destroyed);
    rig.clock.advanceTo(4050);
    processEvents();
    EXPECT_TRUE(rig.destroyed);
    EXPECT_FALSE(window);
}

TEST(SaverShow, ResizedWindowGoesOnAtTheNewSizeWithoutRestartingTheMusic)
{
    ShowRig rig;
    QPointer<SaverShowWindow> window = rig.show({qRgb(255, 0, 0), qRgb(0, 255, 0)}, instantSettings(5),
                                                rig.options(SaverShowKind::XScreenSaver, QSize(64, 48)));
    rig.clock.advanceTo(60);
    EXPECT_EQ(centre(window->engine().screen()), qRgb(255, 0, 0) & 0xFFFFFF);

    // The screen takes the new size at once. The next picture is shown by 120 ms, and the 5 s
    // delay then runs to the red one at 5120 ms.
    window->resizeShow(QSize(100, 80));
    EXPECT_EQ(window->engine().screen().size(), QSize(100, 80));
    rig.clock.advanceTo(120);
    EXPECT_EQ(centre(window->engine().screen()), qRgb(0, 255, 0) & 0xFFFFFF);
    rig.clock.advanceTo(5120);
    EXPECT_EQ(centre(window->engine().screen()), qRgb(255, 0, 0) & 0xFFFFFF);

    // XScreenSaver's window takes no input; its end is XScreenSaver's call.
    window->keyDown(Qt::Key_A, Qt::NoModifier);
    processEvents();
    ASSERT_TRUE(window);
    window->destroyWindow();
    processEvents();
    // Music was started once and stopped once, so the resize did not restart it.
    EXPECT_EQ(rig.music.received, (std::vector<int>{1, 0}));
}

TEST(SaverShow, APlayedShowTakesThePlayersKeysAndOffersItsOptions)
{
    ShowRig rig;
    SaverShowOptions options = rig.options(SaverShowKind::FullScreen, QSize(64, 48));
    // A played show ignores moves, clicks and plain keys as reasons to end; Space toggles holding,
    // the arrows step and O opens the options.
    options.played = true;
    int optionsOpened = 0;
    // Stands in for the options dialog: it counts calls, requires a parent widget and returns
    // settings with a 5 s delay.
    options.openOptions = [&](QWidget* parent) -> std::optional<ShowSettings> {
        ++optionsOpened;
        EXPECT_NE(parent, nullptr);
        ShowSettings slower = instantSettings(5);
        return slower;
    };
    QPointer<SaverShowWindow> window =
        rig.show({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}, instantSettings(1), options);
    rig.clock.advanceTo(60);
    EXPECT_EQ(centre(window->engine().screen()), 0xFF0000u);

    // Mouse moves, clicks and other keys do not end it; Space holds it.
    rig.cursor = QPoint(300, 300);
    window->mouseMoved();
    window->buttonDown(Qt::LeftButton);
    window->keyDown(Qt::Key_A, Qt::NoModifier);
    window->keyDown(Qt::Key_Space, Qt::NoModifier);
    processEvents();
    ASSERT_TRUE(window);
    rig.clock.advanceTo(3060);
    EXPECT_EQ(centre(window->engine().screen()), 0xFF0000u) << "held";
    // The arrow steps even while it is held; Space lets it go on.
    window->keyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(centre(window->engine().screen()), 0x00FF00u);
    window->keyDown(Qt::Key_Space, Qt::NoModifier);
    // With Space pressed again at 3060 ms, the next picture, blue, is showing by 4100 ms.
    rig.clock.advanceTo(4100);
    EXPECT_EQ(centre(window->engine().screen()), 0x0000FFu);

    // O opens the options; the show goes on with what they stored (5 s).
    window->keyDown(Qt::Key_O, Qt::NoModifier);
    EXPECT_EQ(optionsOpened, 1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->engine().settings().PlayDelayTime, 5);

    // The pop-up holds the options and the end of the show.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList names;
        for (QAction* action : menu->actions())
            names << action->objectName();
        EXPECT_EQ(names, (QStringList{"popOptions", "popEndShow"}));
        // The last action is popEndShow; triggering it ends the show, and no password check is
        // made.
        menu->actions().back()->trigger();
        menu->close();
    });
    window->buttonDown(Qt::RightButton);
    processEvents();
    EXPECT_TRUE(rig.destroyed);
    EXPECT_FALSE(window);
    EXPECT_EQ(rig.services.checks, 0);
}
