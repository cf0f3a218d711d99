// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "Albumini.h"
#include "Loadimage.h"
#include "MessageBox.h"
#include "Optiondlg.h"
#include "Thumbcache.h"
#include "Orientation.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;

namespace {

// Stands in for the main window: records the window messages posted to it.
class Owner : public QWidget {
public:
    std::vector<int> messages;
    bool event(QEvent* e) override
    {
        const int type = static_cast<int>(e->type());
        // The window message numbers serve as event types here; only these two are recorded and
        // consumed, everything else goes to the base class.
        if (type == WM_BKCOLOR_CHANGED || type == WM_THUMBSIZE_CHANGED) {
            messages.push_back(type);
            return true;
        }
        return QWidget::event(e);
    }
};

class OptionsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Every message-box request is recorded as text and answered Ok instead of being shown, so
        // a failing save can be checked. The previous handler is kept for TearDown.
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            m_messages.push_back(r.text.toStdString());
            return platform::MsgResult::Ok;
        });
    }
    // Puts back the handler that was in place before this test, so later tests see it unchanged.
    void TearDown() override { platform::setMessageHandler(m_previous); }

    TOptDlg& open()
    {
        // Each call replaces the previous dialog, so a test can open it again on the settings the
        // last OK left behind.
        m_dialog = std::make_unique<TOptDlg>(&m_owner, m_settings, m_file);
        // The injected picker returns m_pick: a colour stands for a choice, and an empty value for
        // a cancelled colour dialog.
        m_dialog->setColorPicker([this](QWidget*, const QColor&) -> std::optional<QColor> { return m_pick; });
        return *m_dialog;
    }
    template <class W>
    W* control(const char* name)
    {
        // Controls are looked up by object name; a missing one fails the test and yields null.
        W* w = m_dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }
    void finish(const char* button)
    {
        click(button);
        // Delivers the owner's posted events now, so its recorded messages can be checked right
        // after the button press.
        QCoreApplication::sendPostedEvents(&m_owner);
    }
    AlbumSettings saved() const
    {
        AlbumSettings s;
        // Reads the file into a default-constructed struct, so every value comes either from the
        // file or from the defaults.
        LoadSettings(m_file, s);
        return s;
    }

    test::TempDir m_dir;
    fs::path m_file = m_dir / "pictura.ini";
    AlbumSettings m_settings;
    Owner m_owner;
    std::unique_ptr<TOptDlg> m_dialog;
    std::optional<QColor> m_pick;
    platform::MessageHandler m_previous;
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(OptionsTest, OpensWithTheStoredValues)
{
    // The colour keeps its red part in the low byte, which is why 0x0000FF is expected on the
    // panel as QColor(255, 0, 0).
    m_settings.ThumbSize = 120;
    m_settings.BackGroundColor = 0x0000FF;   // red
    m_settings.ShowPictureType = 0;
    m_settings.PlayDelayTime = 7;
    m_settings.AnimateSwitch = false;
    m_settings.ShowComment = false;
    TOptDlg& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), "Setting");
    EXPECT_EQ(control<QSlider>("tbSize")->value(), 120);
    EXPECT_EQ(control<QLabel>("labelSize")->text(), "120");
    EXPECT_EQ(dialog.panelColor(), 0x0000FF);
    EXPECT_EQ(control<QFrame>("BgColor")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(control<QRadioButton>("rbActualSize")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("cbAnimateSwitch")->isChecked());
    // PlayMusic and LoopPlay are not set here, so their default true values show as checked.
    EXPECT_TRUE(control<QCheckBox>("cbPlayMusic")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("cbShowComment")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("cbLoopPlay")->isChecked());
    EXPECT_EQ(control<QSlider>("DelayTrackBar")->value(), 7);
    EXPECT_EQ(control<QLabel>("labelCurrent")->text(), "7");
    EXPECT_EQ(control<QCheckBox>("cbLoopPlay")->text(), "Loop play");
    EXPECT_EQ(control<QWidget>("GroupBox3")->property("title").toString(), "Delay");
}

TEST_F(OptionsTest, ScaleModeAndRangesAsShown)
{
    struct Case {
        int type, size, delay;
        const char* radio;
        int shownSize, shownDelay;
        const char* delayLabel;
    };
    // Each row gives type, size, delay, expected radio, shown size, shown delay and delay label.
    // Sizes are clamped to 40..200 and delays to 1..30. Type 1 shows full screen, while 2, 7 and
    // -1 all show fit visible. The delay label is filled only by a slider change, so a delay that
    // leaves the slider where it starts (here 1) keeps the label empty.
    for (const Case c : {Case{1, 40, 1, "rbFullScreen", 40, 1, ""}, Case{2, 200, 30, "rbFitVisible", 200, 30, "30"},
                         Case{7, 500, 99, "rbFitVisible", 200, 30, "30"},
                         Case{-1, 10, 0, "rbFitVisible", 40, 1, ""}}) {
        SCOPED_TRACE(c.type);
        m_settings.ShowPictureType = c.type;
        m_settings.ThumbSize = c.size;
        m_settings.PlayDelayTime = c.delay;
        open();
        EXPECT_TRUE(control<QRadioButton>(c.radio)->isChecked());
        EXPECT_EQ(control<QSlider>("tbSize")->value(), c.shownSize);
        EXPECT_EQ(control<QSlider>("DelayTrackBar")->value(), c.shownDelay);
        EXPECT_EQ(control<QLabel>("labelCurrent")->text(), c.delayLabel) << "written only by a change";
    }
}

TEST_F(OptionsTest, OkPostsOnlyRealChangesColourFirst)
{
    const int kColour = WM_BKCOLOR_CHANGED, kSize = WM_THUMBSIZE_CHANGED;
    struct Case {
        const char* name;
        std::function<void(OptionsTest&)> act;
        std::vector<int> posted;
        int size, colour;
    };
    // Each case resets settings, owner log and file, acts, then presses OK. The default colour
    // 15719359 has the parts 191, 219 and 239, so picking QColor(191, 219, 239) changes nothing
    // and posts nothing; QColor(1, 2, 3) is stored as 0x030201. Restore default sets the size to
    // 100 and posts only the size message, as the colour is already the default. Moving the size
    // to 150 and back to 80 posts nothing, because the final value equals the opening one.
    const Case cases[] = {
        {"nothing", [](OptionsTest&) {}, {}, 80, 15719359},
        {"colour", [](OptionsTest& t) { t.m_pick = QColor(1, 2, 3); t.click("BgColor"); }, {kColour}, 80, 0x030201},
        {"colour dialog cancelled", [](OptionsTest& t) { t.m_pick.reset(); t.click("BgColor"); }, {}, 80, 15719359},
        {"same colour picked", [](OptionsTest& t) { t.m_pick = QColor(191, 219, 239); t.click("BgColor"); }, {}, 80,
         15719359},
        {"size", [](OptionsTest& t) { t.control<QSlider>("tbSize")->setValue(133); }, {kSize}, 133, 15719359},
        {"both",
         [](OptionsTest& t) {
             t.control<QSlider>("tbSize")->setValue(60);
             t.m_pick = QColor(Qt::black);
             t.click("BgColor");
         },
         {kColour, kSize}, 60, 0},
        {"restore default", [](OptionsTest& t) { t.click("Button1"); }, {kSize}, 100, 15719359},
        {"size there and back", [](OptionsTest& t) {
             t.control<QSlider>("tbSize")->setValue(150);
             t.control<QSlider>("tbSize")->setValue(80);
         }, {}, 80, 15719359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings = AlbumSettings{};
        m_owner.messages.clear();
        fs::remove(m_file);
        open();
        c.act(*this);
        finish("OK");
        EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
        // When both change, the colour message comes before the size message, even though the size
        // slider was moved first.
        EXPECT_EQ(m_owner.messages, c.posted);
        EXPECT_EQ(m_settings.ThumbSize, c.size);
        EXPECT_EQ(m_settings.BackGroundColor, c.colour);
        ASSERT_TRUE(fs::exists(m_file)) << "OK always saves";
        EXPECT_EQ(saved().ThumbSize, c.size);
        EXPECT_EQ(saved().BackGroundColor, c.colour);
    }
    // No case raises a message box, since every save succeeds.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(OptionsTest, RestoreDefaultWhenAlreadyDefaultPostsNothing)
{
    // A colour is picked and then undone by restore default, and the size already sits at the
    // default 100, so at OK nothing differs from the opening values.
    m_settings.ThumbSize = 100;
    open();
    m_pick = QColor(9, 9, 9);
    click("BgColor");
    click("Button1");
    EXPECT_EQ(control<QLabel>("labelSize")->text(), "100");
    EXPECT_EQ(m_dialog->panelColor(), 15719359);
    finish("OK");
    EXPECT_TRUE(m_owner.messages.empty());
}

TEST_F(OptionsTest, OkStoresTheShowSettings)
{
    // 9 is no known mode, so the dialog shows fit visible and OK stores 2. PlayMusic and LoopPlay
    // start checked, so one click each clears them.
    m_settings.ShowPictureType = 9;
    open();
    EXPECT_TRUE(control<QRadioButton>("rbFitVisible")->isChecked());
    click("cbPlayMusic");
    click("cbLoopPlay");
    control<QSlider>("DelayTrackBar")->setValue(12);
    EXPECT_EQ(control<QLabel>("labelCurrent")->text(), "12");
    finish("OK");
    EXPECT_EQ(m_settings.ShowPictureType, 2) << "an unknown mode is stored as fit visible";
    EXPECT_FALSE(m_settings.PlayMusic);
    EXPECT_FALSE(m_settings.LoopPlay);
    EXPECT_TRUE(m_settings.AnimateSwitch);
    EXPECT_EQ(m_settings.PlayDelayTime, 12);
    const AlbumSettings file = saved();
    EXPECT_EQ(file.ShowPictureType, 2);
    EXPECT_FALSE(file.PlayMusic);
    EXPECT_FALSE(file.LoopPlay);
    EXPECT_EQ(file.PlayDelayTime, 12);

    // Each of the other radios is stored as its own number: actual size as 0, full screen as 1.
    for (const char* radio : {"rbActualSize", "rbFullScreen"}) {
        SCOPED_TRACE(radio);
        open();
        click(radio);
        finish("OK");
        EXPECT_EQ(m_settings.ShowPictureType, radio == std::string("rbActualSize") ? 0 : 1);
    }
}

TEST_F(OptionsTest, TurningPicturesIsStoredAppliedAndRebuildsTheThumbnails)
{
    open();
    EXPECT_TRUE(control<QCheckBox>("cbAutoRotate")->isChecked());
    // Turning auto-rotate off is stored in memory and on disk, applied through AutoRotate(), and
    // posts the thumbnail-size message. The second round turns it back on with the same single
    // message.
    click("cbAutoRotate");
    finish("OK");
    EXPECT_FALSE(m_settings.AutoRotate);
    EXPECT_FALSE(saved().AutoRotate);
    EXPECT_FALSE(AutoRotate());
    EXPECT_EQ(m_owner.messages, std::vector<int>{WM_THUMBSIZE_CHANGED});

    m_owner.messages.clear();
    open();
    click("cbAutoRotate");
    finish("OK");
    EXPECT_TRUE(AutoRotate());
    EXPECT_EQ(m_owner.messages, std::vector<int>{WM_THUMBSIZE_CHANGED});
}

// The desktop's thumbnail cache serves the thumbnails made from now on; the
// list is not made again.
TEST_F(OptionsTest, TheSharedThumbnailCacheIsStoredAndAppliedWithoutRelisting)
{
    open();
    EXPECT_TRUE(control<QCheckBox>("cbSharedThumbnails")->isChecked());
    // Unlike auto-rotate, switching the shared cache posts no message at all.
    click("cbSharedThumbnails");
    finish("OK");
    EXPECT_FALSE(m_settings.SharedThumbnails);
    EXPECT_FALSE(saved().SharedThumbnails);
    EXPECT_FALSE(SharedThumbnails());
    EXPECT_TRUE(m_owner.messages.empty());

    open();
    EXPECT_FALSE(control<QCheckBox>("cbSharedThumbnails")->isChecked());
    click("cbSharedThumbnails");
    finish("OK");
    EXPECT_TRUE(SharedThumbnails());
    EXPECT_TRUE(saved().SharedThumbnails);
}

TEST_F(OptionsTest, CancelAndEscapeStoreNothing)
{
    const AlbumSettings before = m_settings;
    // way 0 leaves by the Cancel button and way 1 by the Escape key. Before leaving, every kind of
    // control is changed, including restore default and a colour pick.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        open();
        click("Button1");
        m_pick = QColor(Qt::green);
        click("BgColor");
        click("cbShowComment");
        click("rbActualSize");
        control<QSlider>("DelayTrackBar")->setValue(20);
        if (way == 0)
            finish("Cancel");
        else {
            QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(&m_owner);
        }
        EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
        EXPECT_EQ(m_settings.ThumbSize, before.ThumbSize);
        EXPECT_EQ(m_settings.BackGroundColor, before.BackGroundColor);
        EXPECT_EQ(m_settings.ShowComment, before.ShowComment);
        EXPECT_EQ(m_settings.ShowPictureType, before.ShowPictureType);
        EXPECT_EQ(m_settings.PlayDelayTime, before.PlayDelayTime);
        // Leaving without OK writes no file at all.
        EXPECT_FALSE(fs::exists(m_file));
        EXPECT_TRUE(m_owner.messages.empty());
    }
}

TEST_F(OptionsTest, ArrowKeysStepTheSizeByTen)
{
    m_settings.ThumbSize = 83;
    open();
    QSlider* size = control<QSlider>("tbSize");
    // A key press moves the size slider by 10 from wherever it is, not to a multiple of ten: 83
    // goes to 93, then two Left presses give 73. The size label follows each change.
    QTest::keyClick(size, Qt::Key_Right);
    EXPECT_EQ(size->value(), 93);
    EXPECT_EQ(control<QLabel>("labelSize")->text(), "93");
    QTest::keyClick(size, Qt::Key_Left);
    QTest::keyClick(size, Qt::Key_Left);
    EXPECT_EQ(size->value(), 73);
}

TEST_F(OptionsTest, UnwritableFileIsReportedAndTheWindowStillFollows)
{
    // A folder at the file's path makes the save fail. The failure is reported once through the
    // message handler, yet the dialog is accepted, the in-memory size changes and the size message
    // is posted.
    fs::create_directories(m_file);   // a folder where the file should be
    open();
    control<QSlider>("tbSize")->setValue(150);
    finish("OK");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("Unable to write to"), std::string::npos) << m_messages[0];
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.ThumbSize, 150);
    EXPECT_EQ(m_owner.messages, std::vector<int>{WM_THUMBSIZE_CHANGED});
}
