// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "Viewerui.h"

using namespace pictura;
using namespace pictura::viewer;
using pictura::test::click;
using pictura::test::control;
using pictura::test::MemoryRegistryKey;
using pictura::test::MessageRecorder;
namespace fs = std::filesystem;

namespace {

QString text(QWidget& dialog, const char* name)
{
    if (auto* label = dialog.findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(name)))
        return button->text();
    if (auto* box = dialog.findChild<QGroupBox*>(QLatin1String(name)))
        return box->title();
    ADD_FAILURE() << "no text control " << name;
    return {};
}

// A memory key that also lists the order of its writes.
class RecordingKey : public MemoryRegistryKey {
public:
    std::vector<std::string> writes;
    void writeInteger(const std::string& name, std::int32_t value) override
    {
        writes.push_back(name);
        MemoryRegistryKey::writeInteger(name, value);
    }
};

QString cs(CommStrId id) { return CommStr(id); }

// ---------------------------------------------------------------- settings

TEST(SelfregTest, LoadsStoredValuesAndDefaultsForMissingOnes)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        ViewerSettings expected;
    };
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
    const ViewerSettings s{7, 1, 1, 0, 1, 0, 0};
    SaveSettings(key, s);
    EXPECT_EQ(key.writes, (std::vector<std::string>{"PlayDelayTime", "ShowPictureType", "LoopPlay", "PlayMusic",
                                                    "ShowComment", "AnimateSwitch", "AutoRotate"}));
    EXPECT_EQ(LoadSettings(key), s);

    // The real per-user store takes the key path as it is, and two albums
    // (two key objects) share what one saved.
    platform::IniRegistryKey first(kRunshowKey);
    SaveSettings(first, s);
    platform::IniRegistryKey second(kRunshowKey);
    EXPECT_EQ(LoadSettings(second), s);

    MemoryRegistryKey refusing;
    refusing.refuseWrites = true;
    EXPECT_THROW(SaveSettings(refusing, s), Error);

    // Values out of range go out brought into it.
    MemoryRegistryKey clamped;
    SaveSettings(clamped, ViewerSettings{99, 5, 7, 0, -1, 1, 1});
    EXPECT_EQ(clamped.values["PlayDelayTime"], "30");
    EXPECT_EQ(clamped.values["ShowPictureType"], "2");
    EXPECT_EQ(clamped.values["LoopPlay"], "1");
    EXPECT_EQ(clamped.values["ShowComment"], "1");
}

TEST(SelfregTest, ShowSettingsFollowTheStoredValues)
{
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
    EXPECT_EQ(playDelayMs(ToShowSettings({3, 2, 0, 1, 1, 1}).PlayDelayTime), 3000);
}

// ---------------------------------------------------------------- options

struct ControlState {
    const char* checkedScale;
    bool animate, music, comment, loop;
    int position;
    const char* label;
};

void expectControls(TExeConfigDlg& dlg, const ControlState& s)
{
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
        for (const auto& [name, value] : c.stored)
            EXPECT_EQ(key.values[name], value) << name;
    }
}

TEST(ExeConfigTest, ChineseCaptionsFontAndLayout)
{
    MemoryRegistryKey key;
    TExeConfigDlg dlg(key);
    EXPECT_EQ(dlg.windowTitle(), cs(CommStrId::OptionsCaption));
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
    EXPECT_EQ(dlg.font().families().value(0), QString::fromUtf8(kStubFontFace));
    test::expectLaidOut(dlg, QSize(346, 244));
    auto* bar = control<QSlider>(dlg, "DelayTrackBar");
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 30);
    EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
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
    const std::map<std::string, std::string> nonDefault = {
        {"PlayDelayTime", "45"}, {"ShowPictureType", "7"}, {"LoopPlay", "1"},
        {"PlayMusic", "0"},      {"ShowComment", "0"},     {"AnimateSwitch", "0"},
        {"AutoRotate", "0"}};
    const auto editAll = [](TExeConfigDlg& d) {
        control<QRadioButton>(d, "rbFullScreen")->setChecked(true);
        control<QCheckBox>(d, "cbAnimateSwitch")->setChecked(true);
        control<QCheckBox>(d, "cbPlayMusic")->setChecked(true);
        control<QCheckBox>(d, "cbShowComment")->setChecked(true);
        control<QCheckBox>(d, "cbLoopPlay")->setChecked(false);
        control<QCheckBox>(d, "cbAutoRotate")->setChecked(true);
        control<QSlider>(d, "DelayTrackBar")->setValue(3);
    };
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
        dlg.show();
        c.edit(dlg);
        click(dlg, c.button);
        EXPECT_EQ(key.values, c.expected);
        EXPECT_EQ(dlg.result(), c.result);
        EXPECT_FALSE(dlg.isVisible());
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
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(text(dlg, "labelCurrent"), QStringLiteral("2"));
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(text(dlg, "labelCurrent"), QStringLiteral("30"));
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
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].text, QStringLiteral("Unable to write to memory key"));
    EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(messages.requests[0].title, ApplicationTitle());
    EXPECT_TRUE(dlg.isVisible());
}

// ---------------------------------------------------------------- password

PackageHeader protectedHeader(const std::string& password, const std::string& hint, std::uint8_t scramble = 17)
{
    PackageHeader header;
    header.passwordFlag = kPasswordAsked;
    header.scrambleByte = scramble;
    header.scrambledPassword = ScramblePassword(password, scramble);
    header.hint = hint;
    return header;
}

TEST(PassDlgTest, TextsHintAndField)
{
    struct Case {
        const char* name;
        std::string hint;
    };
    const Case cases[] = {{"WithHint", "我的生日 (birthday)"}, {"EmptyHint", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPassDlg dlg(protectedHeader("Secret", c.hint));
        EXPECT_EQ(text(dlg, "Prompt"), QString::fromUtf8(c.hint.c_str()));
        EXPECT_EQ(dlg.windowTitle(), cs(CommStrId::PassCaption));
        EXPECT_EQ(text(dlg, "Label1"), cs(CommStrId::PassProtected));
        EXPECT_EQ(text(dlg, "Label2"), cs(CommStrId::PassHint));
        EXPECT_EQ(text(dlg, "Label3"), cs(CommStrId::PassEnter));
        EXPECT_EQ(text(dlg, "OK"), cs(CommStrId::Ok));
        EXPECT_EQ(text(dlg, "Cancel"), cs(CommStrId::Cancel));
        auto* edit = control<QLineEdit>(dlg, "editPass");
        EXPECT_EQ(edit->maxLength(), 20);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(control<QPushButton>(dlg, "OK")->isDefault());
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(dlg.font().families().value(0), QString::fromUtf8(kStubFontFace));
    }
}

TEST(PassDlgTest, LongestHintShowsWhole)
{
    std::string hint;
    for (int i = 0; i < 79; ++i)
        hint += "字";
    TPassDlg dlg(protectedHeader("Secret", hint));
    auto* prompt = control<QLabel>(dlg, "Prompt");
    EXPECT_EQ(prompt->text().size(), 79);
    EXPECT_GE(prompt->height(), prompt->heightForWidth(prompt->width()));
    EXPECT_LE(prompt->geometry().bottom(), control<QLineEdit>(dlg, "editPass")->y());
    EXPECT_LE(control<QPushButton>(dlg, "OK")->geometry().bottom(), dlg.height());
}

TEST(PassDlgTest, AcceptsOnlyTheExactPasswordAfterAnyNumberOfAttempts)
{
    struct Case {
        const char* name;
        std::string password;
        std::vector<std::string> attempts;  // typed one after another, each followed by OK
        bool accepted;
        std::size_t refusals;
    };
    const std::string twenty = "abcdefghijKLMNOPQRST";
    const Case cases[] = {
        {"Right", "Secret", {"Secret"}, true, 0},
        {"OtherCaseRefused", "Secret", {"secret", "SECRET"}, false, 2},
        {"EmptyRefused", "Secret", {""}, false, 1},
        {"PrefixRefused", "Secret", {"Secre", "Secret1"}, false, 2},
        {"ManyWrongThenRight", "Secret", {"a", "b", "c", "d", "e", "Secret"}, true, 5},
        {"TwentyCharacters", twenty, {twenty}, true, 0},
        // The field takes 20 characters; what is typed past them is dropped.
        {"TypingPastTwentyIsCut", twenty, {twenty + "xyz"}, true, 0},
        {"NonAsciiPassword", "密码abc", {"密码ABC", "密码abc"}, true, 1},
        {"NoPasswordStored", "", {"x", ""}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages;
        TPassDlg dlg(protectedHeader(c.password, "hint"));
        dlg.show();
        auto* edit = control<QLineEdit>(dlg, "editPass");
        for (const std::string& attempt : c.attempts) {
            edit->setFocus();
            const QString typed = QString::fromUtf8(attempt.c_str());
            // Key events carry Latin-1 only; other text arrives as input does.
            bool latin = true;
            for (QChar ch : typed)
                latin = latin && ch.unicode() < 0x80;
            if (latin)
                QTest::keyClicks(edit, typed);
            else
                edit->insert(typed);
            click(dlg, "OK");
            EXPECT_TRUE(edit->text().isEmpty()) << "the field is cleared after every attempt";
        }
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dlg.isVisible(), !c.accepted);
        ASSERT_EQ(messages.requests.size(), c.refusals);
        for (const auto& r : messages.requests) {
            EXPECT_EQ(r.text, cs(CommStrId::PassInvalid));
            EXPECT_EQ(r.title, ApplicationTitle());
            EXPECT_EQ(r.buttons, platform::MsgButtons::Ok);
            EXPECT_EQ(r.icon, platform::MsgIcon::None);
        }
    }
}

TEST(PassDlgTest, ReturnKeyChecksCancelAndEscapeReject)
{
    {
        MessageRecorder messages;
        TPassDlg dlg(protectedHeader("Secret", ""));
        dlg.show();
        QTest::keyClicks(control<QLineEdit>(dlg, "editPass"), QStringLiteral("Secret"));
        QTest::keyClick(control<QLineEdit>(dlg, "editPass"), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.requests.empty());
    }
    for (const char* how : {"button", "escape"}) {
        SCOPED_TRACE(how);
        MessageRecorder messages;
        TPassDlg dlg(protectedHeader("Secret", ""));
        dlg.show();
        QTest::keyClicks(control<QLineEdit>(dlg, "editPass"), QStringLiteral("Secret"));
        if (std::string(how) == "button")
            click(dlg, "Cancel");
        else
            QTest::keyClick(control<QLineEdit>(dlg, "editPass"), Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(messages.requests.empty());
    }
}

// ---------------------------------------------------------------- properties

CaptionBlock captionWith(const std::string& author, const std::string& comment)
{
    Caption c;
    c.setAuthor(author);
    c.setComment(comment);
    return c.toBytes();
}

TEST(PictureProperTest, ShowsTheCopyAndTheCaptionBlock)
{
    test::TempDir dir;
    const fs::path copy = dir / "花园 flower.jpg";
    test::writeFile(copy, std::string(5000, 'x'));
    TPictureProper dlg(QString::fromStdString(copy.string()), QStringLiteral("640 x 480"),
                       captionWith("张三", "第一行\r\nsecond line"));

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("花园 flower.jpg") + cs(CommStrId::PropertyCaptionSuffix));
    EXPECT_EQ(text(dlg, "labelName"), QStringLiteral("花园 flower.jpg"));
    EXPECT_EQ(text(dlg, "LabelPictureSize"), QStringLiteral("640 x 480"));
    EXPECT_EQ(text(dlg, "LabelFileSize"), QStringLiteral("4K\n"));
    const QDateTime written = QFileInfo(QString::fromStdString(copy.string())).lastModified();
    EXPECT_EQ(text(dlg, "LabelDateTime"), QLocale::system().toString(written, QLocale::ShortFormat));
    EXPECT_FALSE(text(dlg, "LabelDateTime").isEmpty());
    EXPECT_EQ(text(dlg, "labelAuthor"), QStringLiteral("张三"));
    auto* memo = control<QPlainTextEdit>(dlg, "memoComment");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("第一行\nsecond line"));
    EXPECT_TRUE(memo->isReadOnly());

    const std::pair<const char*, CommStrId> captions[] = {
        {"Label4", CommStrId::PropertyName},   {"Label1", CommStrId::PropertyPictureSize},
        {"Label2", CommStrId::PropertyFileSize}, {"Label3", CommStrId::PropertyDate},
        {"Label5", CommStrId::PropertyAuthor}, {"Label6", CommStrId::PropertyComment},
        {"btnOK", CommStrId::Ok},
    };
    for (const auto& [name, id] : captions)
        EXPECT_EQ(text(dlg, name), cs(id)) << name;
    dlg.show();
    click(dlg, "btnOK");
    EXPECT_FALSE(dlg.isVisible());
}

TEST(PictureProperTest, FileSizesAndAnUnreadableCopy)
{
    struct Case {
        const char* name;
        long long bytes;  // -1: no file
        const char* sizeText;
    };
    const Case cases[] = {
        {"Empty", 0, "0K\n"}, {"JustUnder", 1023, "0K\n"}, {"One", 1024, "1K\n"}, {"Missing", -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path copy = dir / "a.jpg";
        if (c.bytes >= 0)
            test::writeFile(copy, std::string(static_cast<std::size_t>(c.bytes), 'x'));
        TPictureProper dlg(QString::fromStdString(copy.string()), QStringLiteral("1 x 1"), captionWith("", ""));
        EXPECT_EQ(text(dlg, "LabelFileSize"), QString::fromUtf8(c.sizeText));
        EXPECT_EQ(text(dlg, "LabelDateTime").isEmpty(), c.bytes < 0);
        EXPECT_EQ(text(dlg, "labelName"), QStringLiteral("a.jpg"));
    }
}

// ---------------------------------------------------------------- EXIF

sample::Bytes jpegWith(const sample::Bytes& exif)
{
    QImage image(16, 8, QImage::Format_RGB888);
    image.fill(QColor(40, 120, 200));
    sample::JpegOptions options;
    options.exifBlock = exif;
    return sample::encodeJpeg(image, options);
}

TEST(ExifInfoFormTest, ListsTheRowsOfThePicture)
{
    sample::ExifBuilder exif;
    exif.ascii(0, 0x010F, "Maker").ascii(0, 0x0110, "Model 9");
    exif.rational(2, 0x829A, 1, 250).rational(2, 0x829D, 28, 10).shorts(2, 0x9209, {25});
    exif.shorts(3, 0x0001, {1});  // GPS: never listed
    test::TempDir dir;
    const fs::path file = dir / "camera.jpg";
    const sample::Bytes jpeg = jpegWith(exif.save());
    test::writeFile(file, std::string(jpeg.begin(), jpeg.end()));

    ExifInfo expected;
    ASSERT_EQ(ReadExif(file, expected), 0);
    ASSERT_EQ(expected.rows.size(), 5u);

    TExifInfoForm dlg(QString::fromStdString(file.string()));
    auto* list = control<QTableWidget>(dlg, "ExifInfo_ListView");
    ASSERT_EQ(list->rowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->item(i, 0)->text(), QString::fromStdString(expected.rows[std::size_t(i)].label));
        EXPECT_EQ(list->item(i, 1)->text(), QString::fromStdString(expected.rows[std::size_t(i)].value));
        EXPECT_FALSE(list->item(i, 1)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("1/250 秒"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("camera.jpg") + cs(CommStrId::ExifCaptionSuffix));
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), cs(CommStrId::ExifColumnItem));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), cs(CommStrId::ExifColumnValue));
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(text(dlg, "btnOK"), cs(CommStrId::Ok));
    EXPECT_TRUE(control<QPushButton>(dlg, "btnOK")->isDefault());

    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ExifInfoFormTest, PicturesWithoutRowsGiveAnEmptyList)
{
    test::TempDir dir;
    sample::ExifBuilder unknownOnly;
    unknownOnly.shorts(0, 0x4746, {3});  // a tag outside the label table
    const sample::Bytes plain = jpegWith({});
    const sample::Bytes unknown = jpegWith(unknownOnly.save());
    const std::pair<const char*, std::string> cases[] = {
        {"NoExif", std::string(plain.begin(), plain.end())},
        {"OnlyUnknownTags", std::string(unknown.begin(), unknown.end())},
        {"NotAJpeg", std::string("GIF89a not a picture")},
        {"Missing", std::string()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = dir / (std::string(name) + ".jpg");
        if (!bytes.empty())
            test::writeFile(file, bytes);
        TExifInfoForm dlg(QString::fromStdString(file.string()));
        EXPECT_EQ(control<QTableWidget>(dlg, "ExifInfo_ListView")->rowCount(), 0);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(name) + QStringLiteral(".jpg") + cs(CommStrId::ExifCaptionSuffix));
    }
}

// ---------------------------------------------------------------- About

TEST(AboutFormTest, TextsAndLinksThatCloseTheBoxFirst)
{
    struct Case {
        const char* link;
        QString opened;
    };
    const Case cases[] = {
        {"HomePage", QString::fromUtf8(kHomePageAddress)},
        {"SendMail", QStringLiteral("mailto: ") + QString::fromUtf8(kSupportMailAddress)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        QStringList opened;
        bool visibleWhenOpened = true;
        TAboutForm* box = nullptr;
        TAboutForm dlg(nullptr, [&](const QString& address) {
            opened << address;
            visibleWhenOpened = box->isVisible();
        });
        box = &dlg;
        EXPECT_EQ(dlg.windowTitle(), cs(CommStrId::AboutCaption));
        EXPECT_EQ(text(dlg, "Label3"), cs(CommStrId::AboutProduct));
        EXPECT_EQ(text(dlg, "btnClose"), cs(CommStrId::Ok));
        EXPECT_EQ(text(dlg, "HomePage"), QString::fromUtf8(kHomePageAddress));
        EXPECT_EQ(text(dlg, "SendMail"), QString::fromUtf8(kSupportMailAddress));
        EXPECT_TRUE(control<QLabel>(dlg, "HomePage")->font().underline());
        EXPECT_FALSE(control<QLabel>(dlg, "Image1")->pixmap().isNull());
        dlg.show();
        // A link whose address the build left empty is not shown.
        const bool shown = std::string(c.link) == "HomePage" ? *kHomePageAddress : *kSupportMailAddress;
        EXPECT_EQ(control<QLabel>(dlg, c.link)->isVisible(), shown);
        if (!shown)
            continue;
        QTest::mouseClick(control<QLabel>(dlg, c.link), Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{c.opened});
        EXPECT_FALSE(visibleWhenOpened);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    TAboutForm dlg(nullptr, [](const QString&) { ADD_FAILURE() << "nothing to open"; });
    dlg.show();
    click(dlg, "btnClose");
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
