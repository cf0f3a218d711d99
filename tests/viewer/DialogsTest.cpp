// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's picture dialogs: password, properties, EXIF and About.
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

// ---------------------------------------------------------------- password

PackageHeader protectedHeader(const std::string& password, const std::string& hint, std::uint8_t scramble = 17)
{
    // A header that asks for a password, with the password stored scrambled by the given byte. The
    // hint is kept as given, and an empty hint is one of the cases.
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
    // One case with a mixed-script hint and one with an empty hint, which must give an empty
    // prompt.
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
        // The field holds at most 20 characters and masks what is typed.
        EXPECT_EQ(edit->maxLength(), 20);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(control<QPushButton>(dlg, "OK")->isDefault());
        // With no close button and no system menu, the dialog can be ended only through OK, Cancel
        // or Escape.
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(dlg.font().families().value(0), QString::fromUtf8(kStubFontFace));
    }
}

TEST(PassDlgTest, LongestHintShowsWhole)
{
    // 79 copies of one CJK character; each counts as one UTF-16 unit in the size check below.
    std::string hint;
    for (int i = 0; i < 79; ++i)
        hint += "字";
    TPassDlg dlg(protectedHeader("Secret", hint));
    auto* prompt = control<QLabel>(dlg, "Prompt");
    EXPECT_EQ(prompt->text().size(), 79);
    // The prompt must be tall enough for its wrapped text at its width, end above the edit field,
    // and keep OK inside the dialog.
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
    // With no password stored, "x" is refused and the empty attempt then accepted.
    // ManyWrongThenRight shows that refusals never lock the dialog.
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
        // Collects the message boxes the dialog asks for, so refusals can be counted and checked.
        MessageRecorder messages;
        TPassDlg dlg(protectedHeader(c.password, "hint"));
        dlg.show();
        auto* edit = control<QLineEdit>(dlg, "editPass");
        for (const std::string& attempt : c.attempts) {
            edit->setFocus();
            const QString typed = QString::fromUtf8(attempt.c_str());
            // Key events carry Latin-1 only; other text arrives as input does.
            bool latin = true;
            // Any character at 0x80 or above sends the whole attempt through insert instead of key
            // clicks.
            for (QChar ch : typed)
                latin = latin && ch.unicode() < 0x80;
            if (latin)
                QTest::keyClicks(edit, typed);
            else
                edit->insert(typed);
            click(dlg, "OK");
            EXPECT_TRUE(edit->text().isEmpty()) << "the field is cleared after every attempt";
        }
        // Every accepted case ends with its last attempt; a refused attempt leaves the dialog
        // open, as the next check shows.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dlg.isVisible(), !c.accepted);
        ASSERT_EQ(messages.requests.size(), c.refusals);
        for (const auto& r : messages.requests) {
            // Every refusal uses the same box: the invalid-password text, the application title,
            // only OK and no icon.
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
    // Cancel and Escape both reject, even with the right password typed, and neither shows a
    // message.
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
    // Packs an author and a comment into the caption block that TPictureProper reads.
    Caption c;
    c.setAuthor(author);
    c.setComment(comment);
    return c.toBytes();
}

TEST(PictureProperTest, ShowsTheCopyAndTheCaptionBlock)
{
    test::TempDir dir;
    // A name with CJK characters and a space, shown as it is in the title and the name label.
    const fs::path copy = dir / "花园 flower.jpg";
    // 5000 bytes show as "4K\n": 5000 / 1024 is rounded down to 4, followed by a newline.
    test::writeFile(copy, std::string(5000, 'x'));
    TPictureProper dlg(QString::fromStdString(copy.string()), QStringLiteral("640 x 480"),
                       captionWith("张三", "第一行\r\nsecond line"));

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("花园 flower.jpg") + cs(CommStrId::PropertyCaptionSuffix));
    EXPECT_EQ(text(dlg, "labelName"), QStringLiteral("花园 flower.jpg"));
    EXPECT_EQ(text(dlg, "LabelPictureSize"), QStringLiteral("640 x 480"));
    EXPECT_EQ(text(dlg, "LabelFileSize"), QStringLiteral("4K\n"));
    const QDateTime written = QFileInfo(QString::fromStdString(copy.string())).lastModified();
    // The date is the file's modification time in the system locale's short format.
    EXPECT_EQ(text(dlg, "LabelDateTime"), QLocale::system().toString(written, QLocale::ShortFormat));
    EXPECT_FALSE(text(dlg, "LabelDateTime").isEmpty());
    EXPECT_EQ(text(dlg, "labelAuthor"), QStringLiteral("张三"));
    auto* memo = control<QPlainTextEdit>(dlg, "memoComment");
    // The stored \r\n shows as a single line break.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("第一行\nsecond line"));
    EXPECT_TRUE(memo->isReadOnly());

    // Each fixed label paired with the string it must show.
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
    // Two entries in IFD 0 and three in IFD 2 are expected to be listed; the IFD 3 entry is not.
    exif.ascii(0, 0x010F, "Maker").ascii(0, 0x0110, "Model 9");
    exif.rational(2, 0x829A, 1, 250).rational(2, 0x829D, 28, 10).shorts(2, 0x9209, {25});
    exif.shorts(3, 0x0001, {1});  // GPS: never listed
    test::TempDir dir;
    const fs::path file = dir / "camera.jpg";
    const sample::Bytes jpeg = jpegWith(exif.save());
    test::writeFile(file, std::string(jpeg.begin(), jpeg.end()));

    ExifInfo expected;
    // ReadExif gives the rows the dialog must list, in the same order: five, one for each IFD 0
    // and IFD 2 entry.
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
    // The third row, the first IFD 2 entry, shows its rational as a fraction followed by a unit.
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("1/250 秒"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("camera.jpg") + cs(CommStrId::ExifCaptionSuffix));
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), cs(CommStrId::ExifColumnItem));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), cs(CommStrId::ExifColumnValue));
    // The first column has a fixed width of 100 pixels.
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(text(dlg, "btnOK"), cs(CommStrId::Ok));
    EXPECT_TRUE(control<QPushButton>(dlg, "btnOK")->isDefault());

    dlg.show();
    // Escape closes the form as well as OK.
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
    // A JPEG without EXIF, one with only an unknown tag, a file that is not a JPEG, and a missing
    // file. The empty bytes of the last case mean no file is written.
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
        // The title is made from the file name even when nothing could be read.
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
    // Each link label and the exact address the opener must receive; the mail address gets a
    // "mailto: " prefix.
    const Case cases[] = {
        {"HomePage", QString::fromUtf8(kHomePageAddress)},
        {"SendMail", QStringLiteral("mailto: ") + QString::fromUtf8(kSupportMailAddress)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        QStringList opened;
        bool visibleWhenOpened = true;
        TAboutForm* box = nullptr;
        // The callback records the address and whether the box was still visible, which shows that
        // the dialog closes before the address is opened.
        TAboutForm dlg(nullptr, [&](const QString& address) {
            opened << address;
            visibleWhenOpened = box->isVisible();
        });
        // Set after construction because the lambda needs the dialog's address. The callback only
        // runs later, on a click.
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
        // Following a link closes the box as accepted.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // A fresh dialog whose opener fails the test if called, so the close button must open nothing.
    TAboutForm dlg(nullptr, [](const QString&) { ADD_FAILURE() << "nothing to open"; });
    dlg.show();
    click(dlg, "btnClose");
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
