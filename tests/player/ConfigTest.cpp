// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog and the settings store.
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "Config.h"
#include "DialogFixtures.h"
#include "MemoryRegistryKey.h"
#include "MessageBox.h"

using namespace pictura;
using namespace pictura::saver;

namespace {

using Values = std::map<std::string, std::string>;

// Tests the saver options dialog TConfigDlg against an in-memory key. It covers what each control
// shows for the stored values, what OK writes, that Cancel writes nothing, the Chinese captions
// and layout, and the message shown when the store refuses a write. Dialog pairs the dialog with
// the URL its open-link callback received and finds child widgets by object name, so the tests
// depend on those names. Each case builds a fresh key and dialog, checks the controls, applies an
// edit, clicks OK or Cancel through QTest and compares the entire key afterwards.
struct Dialog {
    // The callback records the URL instead of opening it; opened stays empty until the home page
    // link is clicked.
    explicit Dialog(test::MemoryRegistryKey& key) : dlg(nullptr, key, [this](const QString& url) { opened = url; }) {}
    template <typename T>
    T* get(const char* name) { return dlg.findChild<T*>(QString::fromLatin1(name)); }
    TConfigDlg dlg;
    QString opened;
};

} // namespace

TEST(SaverConfig, ShowsTheStoredSettingsAndStoresThemOnOk)
{
    struct Case {
        const char* name;
        Values stored;
        // Object name of the radio button expected to be checked.
        const char* checkedScale;
        bool animate, music, comment;
        int delay;
        QString label;
        std::function<void(Dialog&)> edit;
        bool ok;        // OK (true) or Cancel (false)
        // The entire key after the click, so an extra, missing or changed value fails the
        // comparison.
        Values after;
    };
    // The seven values OK writes from the defaults: delay 10, scale mode 2, loop 0, and every
    // switch on.
    const Values everything = {{"PlayDelayTime", "10"}, {"ShowPictureType", "2"}, {"LoopPlay", "0"},
                               {"PlayMusic", "1"}, {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}};
    // The cases show that scale modes map 0 to rbActualSize, 1 to rbFullScreen and 2 to
    // rbFitVisible, and that 5 shows fit visible and is stored as 2. LoopPlay has no control here
    // but is written back unchanged. A stored delay of 45 is clamped to the slider's top of 30,
    // and the label under the slider is empty at a delay of 1.
    const Case cases[] = {
        {"an empty key shows the defaults and OK writes them all", {}, "rbFitVisible", true, true, true, 10, "10",
         [](Dialog&) {}, true, everything},
        {"scale mode 5 shows fit visible and is saved as 2", {{"ShowPictureType", "5"}}, "rbFitVisible", true, true,
         true, 10, "10", [](Dialog&) {}, true, everything},
        {"loop play 1 survives OK unchanged",
         {{"LoopPlay", "1"}, {"ShowPictureType", "0"}, {"PlayMusic", "0"}}, "rbActualSize", true, false, true, 10,
         "10", [](Dialog&) {}, true,
         {{"PlayDelayTime", "10"}, {"ShowPictureType", "0"}, {"LoopPlay", "1"}, {"PlayMusic", "0"},
          {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}}},
        {"a delay of 1 leaves the label empty; edits are stored",
         {{"PlayDelayTime", "1"}, {"ShowPictureType", "1"}, {"AnimateSwitch", "0"}}, "rbFullScreen", false, true,
         true, 1, "",
         [](Dialog& d) {
             d.get<QRadioButton>("rbActualSize")->setChecked(true);
             d.get<QCheckBox>("cbShowComment")->setChecked(false);
             d.get<QCheckBox>("cbAutoRotate")->setChecked(false);
             // Moving the slider updates labelCurrent at once, which is checked before OK.
             d.get<QSlider>("DelayTrackBar")->setValue(30);
             EXPECT_EQ(d.get<QLabel>("labelCurrent")->text(), QStringLiteral("30"));
         },
         true,
         {{"PlayDelayTime", "30"}, {"ShowPictureType", "0"}, {"LoopPlay", "0"}, {"PlayMusic", "1"},
          {"ShowComment", "0"}, {"AnimateSwitch", "0"}, {"AutoRotate", "0"}}},
        {"a stored delay beyond 30 is clamped", {{"PlayDelayTime", "45"}}, "rbFitVisible", true, true, true, 30,
         "30", [](Dialog&) {}, true,
         {{"PlayDelayTime", "30"}, {"ShowPictureType", "2"}, {"LoopPlay", "0"}, {"PlayMusic", "1"},
          {"ShowComment", "1"}, {"AnimateSwitch", "1"}, {"AutoRotate", "1"}}},
        {"Cancel after changing every control changes nothing", {{"LoopPlay", "1"}}, "rbFitVisible", true, true,
         true, 10, "10",
         [](Dialog& d) {
             d.get<QRadioButton>("rbFullScreen")->setChecked(true);
             d.get<QCheckBox>("cbAnimateSwitch")->setChecked(false);
             d.get<QCheckBox>("cbPlayMusic")->setChecked(false);
             d.get<QCheckBox>("cbShowComment")->setChecked(false);
             // Every visible setting is changed, so any write by Cancel would show in the key,
             // which must keep only the stored LoopPlay.
             d.get<QSlider>("DelayTrackBar")->setValue(3);
         },
         false, {{"LoopPlay", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MemoryRegistryKey key;
        key.values = c.stored;
        Dialog d(key);
        EXPECT_TRUE(d.get<QRadioButton>(c.checkedScale)->isChecked());
        EXPECT_EQ(d.get<QCheckBox>("cbAnimateSwitch")->isChecked(), c.animate);
        EXPECT_EQ(d.get<QCheckBox>("cbPlayMusic")->isChecked(), c.music);
        EXPECT_EQ(d.get<QCheckBox>("cbShowComment")->isChecked(), c.comment);
        EXPECT_EQ(d.get<QSlider>("DelayTrackBar")->value(), c.delay);
        EXPECT_EQ(d.get<QLabel>("labelCurrent")->text(), c.label);
        // The edit runs after the checks above, so they see the stored values, not the edited
        // ones.
        c.edit(d);
        QTest::mouseClick(d.get<QPushButton>(c.ok ? "btnOK" : "btnCancel"), Qt::LeftButton);
        // result() tells whether the click accepted or rejected the dialog.
        EXPECT_EQ(d.dlg.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(key.values, c.after);
    }
}

TEST(SaverConfig, ChineseCaptionsAndTheHomePageLink)
{
    test::MemoryRegistryKey key;
    Dialog d(key);
    // The dialog must be laid out at 348 by 272 pixels.
    test::expectLaidOut(d.dlg, QSize(348, 272));
    EXPECT_EQ(d.dlg.windowTitle(), QStringLiteral("Pictura电子影集屏幕保护"));
    const std::pair<const char*, const char*> texts[] = {
        {"rbActualSize", "实际大小"}, {"rbFullScreen", "全屏幕"},   {"rbFitVisible", "适合可见"},
        {"cbAnimateSwitch", "动画切换"}, {"cbPlayMusic", "播放音乐"}, {"cbShowComment", "显示注释"},
        {"cbAutoRotate", "按拍摄方向转正图片"}, {"btnOK", "确定"},           {"btnCancel", "取消"},
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        // QAbstractButton covers radio buttons, check boxes and push buttons alike, so one loop
        // checks every caption.
        QAbstractButton* button = d.get<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(text));
    }
    EXPECT_EQ(d.get<QLabel>("StaticText1")->text(), QStringLiteral("1秒"));
    EXPECT_EQ(d.get<QLabel>("StaticText2")->text(), QStringLiteral("30秒"));
    // The dialog font is 12 pixels high.
    EXPECT_EQ(d.dlg.font().pixelSize(), 12);

    QLabel* link = d.get<QLabel>("HomePage");
    EXPECT_EQ(link->text(), QString::fromUtf8(kHomePageUrl));
    // A home page the build left empty shows no link.
    EXPECT_EQ(link->isVisibleTo(&d.dlg), *kHomePageUrl != '\0');
    if (*kHomePageUrl != '\0') {
        // Clicking the label must call the dialog's open-link callback with the URL, captured in
        // d.opened.
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(d.opened, QString::fromUtf8(kHomePageUrl));
    }
}

TEST(SaverConfig, AStoreThatRefusesKeepsTheDialogOpenWithAMessage)
{
    test::MemoryRegistryKey key;
    // refuseWrites makes the memory key fail its writes; the dialog must show the resulting text
    // in a box.
    key.refuseWrites = true;
    std::vector<QString> boxes;
    // The handler collects each box text and answers Ok, so no real window opens.
    platform::setMessageHandler([&](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::MsgResult::Ok;
    });
    Dialog d(key);
    QTest::mouseClick(d.get<QPushButton>("btnOK"), Qt::LeftButton);
    // The handler is cleared right after the click, so its capture of boxes does not outlive this
    // test.
    platform::setMessageHandler({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Unable to write to memory key"));
    // After a failed store the dialog must not close as accepted.
    EXPECT_NE(d.dlg.result(), QDialog::Accepted);
}
