// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's settings and its options dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "About.h"
#include "Caption.h"
#include "Commstr.h"
#include "DialogFixtures.h"
#include "Execonfig.h"
#include "Exif.h"
#include "Exifinfo.h"
#include "JpegWriter.h"
#include "MemoryRegistryKey.h"
#include "MessageBox.h"
#include "Pass.h"
#include "RegistryKey.h"
#include "Selfproperty.h"
#include "Selfreg.h"
#include "TempDir.h"
#include "ViewerDialogsSupport.h"
#include "Viewerui.h"

using namespace pictura;
using namespace pictura::viewer;
using pictura::test::click;
using pictura::test::control;
using pictura::test::cs;
using pictura::test::MemoryRegistryKey;
using pictura::test::MessageRecorder;
using pictura::test::text;
namespace fs = std::filesystem;

namespace {

// A memory key that also lists the order of its writes.
class RecordingKey : public MemoryRegistryKey {
public:
    // Checks the viewer's stored settings and its options dialog against in-memory registry keys.
    // The settings tests give MemoryRegistryKey string values to LoadSettings and SaveSettings and
    // check the defaults, clamping and write order, plus a round trip through the real
    // IniRegistryKey store. RecordingKey adds the writes list so the order of writeInteger calls
    // can be compared. The dialog tests build TExeConfigDlg on a key, read its controls back by
    // object name through expectControls, and click its buttons. They then check what is stored,
    // which result the dialog ends with and which messages MessageRecorder caught.
    std::vector<std::string> writes;
    void writeInteger(const std::string& name, std::int32_t value) override
    {
        // Only the name is recorded; the value still goes through the base class into its values
        // map.
        writes.push_back(name);
        MemoryRegistryKey::writeInteger(name, value);
    }
};

// ---------------------------------------------------------------- settings

TEST(SelfregTest, LoadsStoredValuesAndDefaultsForMissingOnes)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        ViewerSettings expected;
    };
    // ViewerSettings fields run PlayDelayTime, ShowPictureType, LoopPlay, PlayMusic, ShowComment,
    // AnimateSwitch, as AllStored shows, with defaults 10, 2, 0, 1, 1, 1. The delay clamps to
    // 1..30, so 45 gives 30 and -2147483648 gives 1. ShowPictureType 7 or -1 gives 2. LoopPlay 7
    // and PlayMusic -1 both give 1. A text that is not a number, or one past 32 bits, gives the
    // default.
    const Case cases[] = {
        {"EmptyKeyGivesDefaults", {}, {10, 2, 0, 1, 1, 1}},
        {"AllStored",
         {{"PlayDelayTime", "3"}, {"ShowPictureType", "0"}, {"LoopPlay", "1"}, {"PlayMusic", "0"},
          {"ShowComment", "0"}, {"AnimateSwitch", "0"}},
         {3, 0, 1, 0, 0, 0}},
        {"OutOfRangeBroughtIntoRange",
         {{"PlayDelayTime", "45"}, {"ShowPictureType", "7"}, {"LoopPlay", "7"}, {"PlayMusic", "-1"}},
         {30, 2, 1, 1, 1, 1}},
        {"BelowTheRange", {{"PlayDelayTime", "-2147483648"}, {"ShowPictureType", "-1"}}, {1, 2, 0, 1, 1, 1}},
        {"PastThirtyTwoBitsGivesDefault", {{"PlayDelayTime", "99999999999"}}, {10, 2, 0, 1, 1, 1}},
        {"NotANumberGivesDefault", {{"PlayDelayTime", "ten"}, {"LoopPlay", "1"}}, {10, 2, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistryKey key;
        key.values = c.stored;
        EXPECT_EQ(LoadSettings(key), c.expected);
        // A first read creates the key with every default; a stored value is never rewritten.
        EXPECT_EQ(key.values.size(), c.stored.empty() ? 7u : c.stored.size());
    }
}

TEST(SelfregTest, SavesAllInOrderAndRoundTripsThroughTheUserStore)
{
    RecordingKey key;
    // Seven values, the last for AutoRotate, which SaveSettings writes after AnimateSwitch.
    const ViewerSettings s{7, 1, 1, 0, 1, 0, 0};
    SaveSettings(key, s);
    // All seven names are written on every save, in this fixed order.
    EXPECT_EQ(key.writes, (std::vector<std::string>{"PlayDelayTime", "ShowPictureType", "LoopPlay", "PlayMusic",
                                                    "ShowComment", "AnimateSwitch", "AutoRotate"}));
    EXPECT_EQ(LoadSettings(key), s);

    // The real per-user store takes the key path as it is, and two albums
    // (two key objects) share what one saved.
    platform::IniRegistryKey first(kRunshowKey);
    // This writes the real per-user settings file for kRunshowKey; a second key object opened
    // afterwards must read the same values back.
    SaveSettings(first, s);
    platform::IniRegistryKey second(kRunshowKey);
    EXPECT_EQ(LoadSettings(second), s);

    MemoryRegistryKey refusing;
    refusing.refuseWrites = true;
    // A key that refuses writes makes SaveSettings throw Error rather than return quietly.
    EXPECT_THROW(SaveSettings(refusing, s), Error);

    // Values out of range go out brought into it.
    MemoryRegistryKey clamped;
    // PlayDelayTime 99 goes out as 30, ShowPictureType 5 as 2, LoopPlay 7 as 1 and ShowComment -1
    // as 1; PlayMusic 0 stays 0.
    SaveSettings(clamped, ViewerSettings{99, 5, 7, 0, -1, 1, 1});
    EXPECT_EQ(clamped.values["PlayDelayTime"], "30");
    EXPECT_EQ(clamped.values["ShowPictureType"], "2");
    EXPECT_EQ(clamped.values["LoopPlay"], "1");
    EXPECT_EQ(clamped.values["ShowComment"], "1");
}

TEST(SelfregTest, ShowSettingsFollowTheStoredValues)
{
    // ToShowSettings turns the stored flags into booleans but passes ShowPictureType through
    // unchanged, as the 7 below shows.
    const ShowSettings on = ToShowSettings({3, 0, 1, 1, 1, 1});
    EXPECT_EQ(on.PlayDelayTime, 3);
    EXPECT_EQ(on.ShowPictureType, 0);
    EXPECT_TRUE(on.LoopPlay);
    EXPECT_TRUE(on.ShowComment);
    EXPECT_TRUE(on.AnimateSwitch);
    const ShowSettings off = ToShowSettings({30, 7, 0, 0, 0, 0});
    EXPECT_EQ(off.ShowPictureType, 7);
    EXPECT_FALSE(off.LoopPlay);
    EXPECT_FALSE(off.ShowComment);
    EXPECT_FALSE(off.AnimateSwitch);
    // The delay is stored in seconds; playDelayMs turns 3 into 3000.
    EXPECT_EQ(playDelayMs(ToShowSettings({3, 2, 0, 1, 1, 1}).PlayDelayTime), 3000);
}

// ---------------------------------------------------------------- options

struct ControlState {
    // The object name of the one radio button expected checked.
    const char* checkedScale;
    bool animate, music, comment, loop;
    // Expected track bar value; label is the expected text of labelCurrent.
    int position;
    const char* label;
};

void expectControls(TExeConfigDlg& dlg, const ControlState& s)
{
    // A radio button is expected checked exactly when its name equals checkedScale, so one call
    // also checks that the other two are off.
    for (const char* rb : {"rbActualSize", "rbFullScreen", "rbFitVisible"})
        EXPECT_EQ(control<QRadioButton>(dlg, rb)->isChecked(), std::string(rb) == s.checkedScale) << rb;
    EXPECT_EQ(control<QCheckBox>(dlg, "cbAnimateSwitch")->isChecked(), s.animate);
    EXPECT_EQ(control<QCheckBox>(dlg, "cbPlayMusic")->isChecked(), s.music);
    EXPECT_EQ(control<QCheckBox>(dlg, "cbShowComment")->isChecked(), s.comment);
    EXPECT_EQ(control<QCheckBox>(dlg, "cbLoopPlay")->isChecked(), s.loop);
    EXPECT_EQ(control<QSlider>(dlg, "DelayTrackBar")->value(), s.position);
    EXPECT_EQ(text(dlg, "labelCurrent"), QString::fromUtf8(s.label));
}

TEST(ExeConfigTest, ShowsTheStoredSettings)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        ControlState shown;
    };
    // ShowPictureType 0 shows rbActualSize, 1 shows rbFullScreen, and 2 or any other value shows
    // rbFitVisible. Any nonzero flag is checked, and on a first run only LoopPlay is off. The
    // delay is clamped to the bar's 1..30, so a stored 45 shows 30 and -4 shows 1 with an empty
    // label.
    const Case cases[] = {
        {"FirstRun", {}, {"rbFitVisible", true, true, true, false, 10, "10"}},
        {"OriginalSizeAllOff",
         {{"ShowPictureType", "0"}, {"AnimateSwitch", "0"}, {"PlayMusic", "0"}, {"ShowComment", "0"},
          {"LoopPlay", "1"}, {"PlayDelayTime", "3"}},
         {"rbActualSize", false, false, false, true, 3, "3"}},
        {"FullScreen", {{"ShowPictureType", "1"}}, {"rbFullScreen", true, true, true, false, 10, "10"}},
        {"UnknownScaleIsFitVisible", {{"ShowPictureType", "7"}}, {"rbFitVisible", true, true, true, false, 10, "10"}},
        {"NonzeroIsChecked", {{"LoopPlay", "5"}, {"PlayMusic", "-1"}}, {"rbFitVisible", true, true, true, true, 10, "10"}},
        // The label follows only a move of the track bar, which starts at 1.
        {"DelayOneLeavesLabelEmpty", {{"PlayDelayTime", "1"}}, {"rbFitVisible", true, true, true, false, 1, ""}},
        {"DelayAboveRangeClamped", {{"PlayDelayTime", "45"}}, {"rbFitVisible", true, true, true, false, 30, "30"}},
        {"DelayBelowRangeClamped", {{"PlayDelayTime", "-4"}}, {"rbFitVisible", true, true, true, false, 1, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistryKey key;
        key.values = c.stored;
        TExeConfigDlg dlg(key);
        expectControls(dlg, c.shown);
        // Opening the dialog rewrites no stored value; a first run creates
        // the key with the defaults.
        EXPECT_EQ(key.values.size(), c.stored.empty() ? 7u : c.stored.size());
        // Every stored string survives as written, even out-of-range ones such as 45 or 7.
        for (const auto& [name, value] : c.stored)
            EXPECT_EQ(key.values[name], value) << name;
    }
}

TEST(ExeConfigTest, ChineseCaptionsFontAndLayout)
{
    MemoryRegistryKey key;
    TExeConfigDlg dlg(key);
    EXPECT_EQ(dlg.windowTitle(), cs(CommStrId::OptionsCaption));
    // Pairs each control's object name with the string id of its expected caption.
    const std::pair<const char*, CommStrId> captions[] = {
        {"GroupBox1", CommStrId::GroupScale},          {"rbActualSize", CommStrId::ScaleActualSize},
        {"rbFullScreen", CommStrId::ScaleFullScreen},  {"rbFitVisible", CommStrId::ScaleFitVisible},
        {"GroupBox2", CommStrId::GroupAction},         {"cbAnimateSwitch", CommStrId::ActionAnimateSwitch},
        {"cbPlayMusic", CommStrId::ActionPlayMusic},   {"cbShowComment", CommStrId::ActionShowComment},
        {"cbLoopPlay", CommStrId::ActionLoopPlay},     {"cbAutoRotate", CommStrId::ActionAutoRotate},
        {"GroupBox3", CommStrId::GroupDelay},
        {"StaticText1", CommStrId::DelayMin},          {"StaticText2", CommStrId::DelayMax},
        {"btnOK", CommStrId::Ok},                      {"btnCancel", CommStrId::Cancel},
    };
    for (const auto& [name, id] : captions)
        EXPECT_EQ(text(dlg, name), cs(id)) << name;
    // The dialog's first font family must be kStubFontFace.
    EXPECT_EQ(dlg.font().families().value(0), QString::fromUtf8(kStubFontFace));
    test::expectLaidOut(dlg, QSize(346, 244));
    auto* bar = control<QSlider>(dlg, "DelayTrackBar");
    // The bar's range, 1 to 30, is the range LoadSettings clamps the delay to.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 30);
    EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
    // As the default button, btnOK is the one Enter presses in the dialog.
    EXPECT_TRUE(control<QPushButton>(dlg, "btnOK")->isDefault());
}

TEST(ExeConfigTest, OkStoresTheControlsAndCancelStoresNothing)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        std::function<void(TExeConfigDlg&)> edit;
        const char* button;
        std::map<std::string, std::string> expected;
        int result;
    };
    // Every setting is stored and none matches a default. 45 and 7 are shown as 30 and
    // rbFitVisible, which is what OK later stores.
    const std::map<std::string, std::string> nonDefault = {
        {"PlayDelayTime", "45"}, {"ShowPictureType", "7"}, {"LoopPlay", "1"},
        {"PlayMusic", "0"},      {"ShowComment", "0"},     {"AnimateSwitch", "0"},
        {"AutoRotate", "0"}};
    // Sets every control to the opposite of how nonDefault shows it, so a case that stores the
    // edits differs from nonDefault in each value.
    const auto editAll = [](TExeConfigDlg& d) {
        control<QRadioButton>(d, "rbFullScreen")->setChecked(true);
        control<QCheckBox>(d, "cbAnimateSwitch")->setChecked(true);
        control<QCheckBox>(d, "cbPlayMusic")->setChecked(true);
        control<QCheckBox>(d, "cbShowComment")->setChecked(true);
        control<QCheckBox>(d, "cbLoopPlay")->setChecked(false);
        control<QCheckBox>(d, "cbAutoRotate")->setChecked(true);
        control<QSlider>(d, "DelayTrackBar")->setValue(3);
    };
    // Cancel after editing leaves the key as it was. On a first run that is the seven defaults,
    // because opening the dialog already wrote them.
    const Case cases[] = {
        {"OkOnFirstRunStoresDefaults", {}, [](TExeConfigDlg&) {}, "btnOK",
         {{"PlayDelayTime", "10"}, {"ShowPictureType", "2"}, {"LoopPlay", "0"}, {"PlayMusic", "1"},
          {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}},
         QDialog::Accepted},
        // What the dialog shows clamped or mapped is stored as shown.
        {"OkStoresClampedAndMapped", nonDefault, [](TExeConfigDlg&) {}, "btnOK",
         {{"PlayDelayTime", "30"}, {"ShowPictureType", "2"}, {"LoopPlay", "1"}, {"PlayMusic", "0"},
          {"ShowComment", "0"}, {"AnimateSwitch", "0"}, {"AutoRotate", "0"}},
         QDialog::Accepted},
        {"OkStoresEdits", nonDefault, editAll, "btnOK",
         {{"PlayDelayTime", "3"}, {"ShowPictureType", "1"}, {"LoopPlay", "0"}, {"PlayMusic", "1"},
          {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}},
         QDialog::Accepted},
        {"OkStoresOriginalSize", {}, [](TExeConfigDlg& d) { control<QRadioButton>(d, "rbActualSize")->setChecked(true); },
         "btnOK",
         {{"PlayDelayTime", "10"}, {"ShowPictureType", "0"}, {"LoopPlay", "0"}, {"PlayMusic", "1"},
          {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}},
         QDialog::Accepted},
        {"CancelAfterEditingEverything", nonDefault, editAll, "btnCancel", nonDefault, QDialog::Rejected},
        {"CancelOnFirstRunKeepsTheDefaults", {}, editAll, "btnCancel",
         {{"PlayDelayTime", "10"}, {"ShowPictureType", "2"}, {"LoopPlay", "0"}, {"PlayMusic", "1"},
          {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}},
         QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages;
        MemoryRegistryKey key;
        key.values = c.stored;
        TExeConfigDlg dlg(key);
        // The dialog is shown so that a button click can hide it, which isVisible then checks.
        dlg.show();
        c.edit(dlg);
        click(dlg, c.button);
        EXPECT_EQ(key.values, c.expected);
        EXPECT_EQ(dlg.result(), c.result);
        EXPECT_FALSE(dlg.isVisible());
        // A successful save or a cancel raises no message box.
        EXPECT_TRUE(messages.requests.empty());
    }
}

TEST(ExeConfigTest, TrackBarMovesTheLabelAndClosingStoresNothing)
{
    MemoryRegistryKey key;
    key.values = {{"PlayDelayTime", "1"}};
    TExeConfigDlg dlg(key);
    dlg.show();
    auto* bar = control<QSlider>(dlg, "DelayTrackBar");
    bar->setFocus();
    // The bar starts at the stored 1. Right steps it to 2 and End moves it to its maximum of 30,
    // and labelCurrent follows each move.
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(text(dlg, "labelCurrent"), QStringLiteral("2"));
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(text(dlg, "labelCurrent"), QStringLiteral("30"));
    // Closing the window ends with Rejected and stores nothing, so PlayDelayTime keeps its stored
    // 1 although the bar shows 30.
    dlg.close();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(key.values, (std::map<std::string, std::string>{{"PlayDelayTime", "1"}}));
}

TEST(ExeConfigTest, RefusedWriteIsReportedAndTheDialogStaysOpen)
{
    MessageRecorder messages;
    MemoryRegistryKey key;
    key.refuseWrites = true;
    TExeConfigDlg dlg(key);
    dlg.show();
    click(dlg, "btnOK");
    // Exactly one message box reports the refused write, with an error icon and the application
    // title.
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Unable to write to memory key"));
    EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(messages.requests[0].title, ApplicationTitle());
    // A failed save leaves the dialog open.
    EXPECT_TRUE(dlg.isVisible());
}


} // namespace
