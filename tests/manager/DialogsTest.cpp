// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "About.h"
#include "Albumbuffer.h"
#include "Albumdb.h"
#include "Albumproperty.h"
#include "Caption.h"
#include "Captiontext.h"
#include "DialogFixtures.h"
#include "MediaPlayer.h"
#include "MessageBox.h"
#include "MusicFixtures.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Pictureproperty.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;
using test::click;
using test::control;
using test::MessageRecorder;

namespace {

// The buffer holds fields in 256-byte slots (name at 0, music at 256, comment at 512). Reading is
// capped at 256 so a field that fills its slot without a terminator cannot run into the next one.
std::string field(const std::array<char, 1024>& buffer, std::size_t offset)
{
    return std::string(buffer.data() + offset, strnlen(buffer.data() + offset, 256));
}

} // namespace

// ---- New album ----

class NewAlbumTest : public ::testing::Test {
protected:
    // The dialog is shown because isVisible and focusWidget only give meaningful answers for a
    // shown window.
    void SetUp() override
    {
        test::writeSilentWav(m_dir / "quiet.wav", 10);
        m_dialog.show();
    }
    bool visible(const char* name) { return control<QWidget>(m_dialog, name)->isVisible(); }
    bool enabled(const char* name) { return control<QWidget>(m_dialog, name)->isEnabled(); }
    // Stop shown, Play shown, Play enabled, Clear enabled, Browse enabled.
    void expectButtons(bool stop, bool play, bool playOn, bool clearOn, bool browseOn)
    {
        EXPECT_EQ(visible("btnStop"), stop);
        EXPECT_EQ(visible("btnPlay"), play);
        EXPECT_EQ(enabled("btnPlay"), playOn);
        EXPECT_EQ(enabled("btnClear"), clearOn);
        EXPECT_EQ(enabled("btnBrowse"), browseOn);
    }
    // The edit is cleared and then typed into key by key, so the dialog reacts to text changes as
    // it would for a user.
    void typeMusic(const QString& text)
    {
        auto* edit = control<QLineEdit>(m_dialog, "leMusicFile");
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    test::TempDir m_dir;
    // Zero-filled, so a field the dialog never writes reads back as an empty string.
    std::array<char, 1024> m_buffer{};
    platform::SdlMediaPlayer m_player;
    // Declared after m_player, which it holds by pointer, so the dialog is destroyed first.
    TNewAlbumDlg m_dialog{m_buffer.data(), &m_player};
    MessageRecorder m_messages;
};

// With no music the idle state is Stop hidden, Play shown but disabled, Clear disabled and Browse
// enabled. Typing 70 characters into the name keeps 63.
TEST_F(NewAlbumTest, StartsWithTheNameFocusedAndThePreviewOff)
{
    EXPECT_EQ(m_dialog.windowTitle(), "New album");
    test::expectLaidOut(m_dialog, QSize(391, 242));
    EXPECT_EQ(m_dialog.focusWidget(), control<QLineEdit>(m_dialog, "EditName"));
    expectButtons(false, true, false, false, true);
    auto* name = control<QLineEdit>(m_dialog, "EditName");
    QTest::keyClicks(name, QString(70, QLatin1Char('n')));
    EXPECT_EQ(name->text().size(), 63);
}

// OK with an empty name gives an information message titled Pictura, keeps the dialog open and
// returns focus to the name. After filling it in, the Return typed in the comment is stored as
// \r\n.
TEST_F(NewAlbumTest, OkNeedsANameThenFillsTheBufferForTheCatalogue)
{
    click(m_dialog, "btnOk");
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"You must input file name"});
    EXPECT_EQ(m_messages.requests[0].title, "Pictura");
    EXPECT_EQ(m_messages.requests[0].icon, platform::MsgIcon::Information);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.focusWidget(), control<QLineEdit>(m_dialog, "EditName"));

    QTest::keyClicks(control<QLineEdit>(m_dialog, "EditName"), "Summer 2026");
    auto* memo = control<QPlainTextEdit>(m_dialog, "MemoComment");
    memo->setFocus();
    QTest::keyClicks(memo, "Beach");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "and hills");
    typeMusic((m_dir / "quiet.wav").c_str());
    click(m_dialog, "btnOk");
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(field(m_buffer, 0), "Summer 2026");
    EXPECT_EQ(field(m_buffer, 256), (m_dir / "quiet.wav").string());
    EXPECT_EQ(field(m_buffer, 512), "Beach\r\nand hills");

    // What the main window then does with the buffer reaches the record.
    test::TempDir data;
    AlbumDB db(data.path());
    db.OpenDatabase();
    const std::int32_t id = db.InsertAlbum(0, albumDataFromBuffer(m_buffer.data()));
    AlbumRecord record;
    ASSERT_TRUE(db.GetAlbumRecord(id, record));
    EXPECT_EQ(record.name, "Summer 2026");
    EXPECT_EQ(record.music, (m_dir / "quiet.wav").string());
    EXPECT_EQ(record.comment, "Beach\r\nand hills");
}

// The comment limit also applies to setPlainText: 300 characters become 255. The stored 255
// characters plus a terminator exactly fill the 256-byte slot at 512.
TEST_F(NewAlbumTest, CommentKeeps255Characters)
{
    QTest::keyClicks(control<QLineEdit>(m_dialog, "EditName"), "A");
    auto* memo = control<QPlainTextEdit>(m_dialog, "MemoComment");
    memo->setPlainText(QString(300, QLatin1Char('c')));
    EXPECT_EQ(memo->toPlainText().size(), 255);
    click(m_dialog, "btnOk");
    EXPECT_EQ(field(m_buffer, 512), std::string(255, 'c'));
}

// While playing, Stop replaces Play, and Clear and Browse are disabled so the path cannot change
// underneath the player.
TEST_F(NewAlbumTest, PreviewPlaysStopsAndEndsWithTheDialog)
{
    typeMusic((m_dir / "quiet.wav").c_str());
    expectButtons(false, true, true, true, true);

    click(m_dialog, "btnPlay");
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{});
    EXPECT_TRUE(m_dialog.playing());
    EXPECT_TRUE(m_player.playing());
    expectButtons(true, false, true, false, false);

    click(m_dialog, "btnStop");
    EXPECT_FALSE(m_dialog.playing());
    EXPECT_FALSE(m_player.playing());
    expectButtons(false, true, true, true, true);

    // Editing the path brings Play back while the old file goes on.
    click(m_dialog, "btnPlay");
    // One backspace edits the path, which returns the buttons to their idle state even though the
    // player keeps going.
    QTest::keyClick(control<QLineEdit>(m_dialog, "leMusicFile"), Qt::Key_Backspace);
    expectButtons(false, true, true, true, true);
    EXPECT_TRUE(m_player.playing());

    // Cancel stops playback and writes nothing, so the name slot stays empty.
    click(m_dialog, "btnCancel");
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog.playing());
    EXPECT_FALSE(m_player.playing());
    EXPECT_EQ(field(m_buffer, 0), "");
}

TEST_F(NewAlbumTest, OkStopsThePreview)
{
    QTest::keyClicks(control<QLineEdit>(m_dialog, "EditName"), "Music");
    typeMusic((m_dir / "quiet.wav").c_str());
    click(m_dialog, "btnPlay");
    ASSERT_TRUE(m_player.playing());
    click(m_dialog, "btnOk");
    EXPECT_FALSE(m_player.playing());
    EXPECT_FALSE(m_dialog.playing());
}

// Three failures: content that is not audio, a missing file, and a text file. Each must give one
// Error message naming the path and leave the buttons idle. Requests are cleared every round so
// the count applies to that input alone.
TEST_F(NewAlbumTest, MusicThatCannotPlayIsReportedAndTheButtonsReturn)
{
    test::writeFile(m_dir / "broken.mp3", "not music at all");
    for (const char* name : {"broken.mp3", "missing.wav", "notes.txt"}) {
        SCOPED_TRACE(name);
        m_messages.requests.clear();
        typeMusic((m_dir / name).c_str());
        click(m_dialog, "btnPlay");
        ASSERT_EQ(m_messages.requests.size(), 1u);
        EXPECT_TRUE(m_messages.requests[0].text.contains(QString::fromStdString((m_dir / name).string())))
            << m_messages.requests[0].text.toStdString();
        EXPECT_EQ(m_messages.requests[0].icon, platform::MsgIcon::Error);
        EXPECT_FALSE(m_dialog.playing());
        expectButtons(false, true, true, true, true);
    }
}

TEST_F(NewAlbumTest, BrowseAndClear)
{
    // The picker is a child of the dialog found by object name. Browse blocks until it closes, so
    // the zero-delay timer runs inside the picker's event loop to choose the file and accept.
    auto* picker = control<QFileDialog>(m_dialog, "SelectMusicDialog");
    EXPECT_EQ(picker->windowTitle(), "Select music file:");
    EXPECT_EQ(picker->nameFilters().size(), 4);
    const QString chosen = QString::fromStdString((m_dir / "quiet.wav").string());
    QTimer::singleShot(0, picker, [&] {
        picker->selectFile(chosen);
        static_cast<QDialog*>(picker)->accept();
    });
    click(m_dialog, "btnBrowse");
    EXPECT_EQ(control<QLineEdit>(m_dialog, "leMusicFile")->text(), chosen);
    expectButtons(false, true, true, true, true);

    click(m_dialog, "btnClear");
    EXPECT_TRUE(control<QLineEdit>(m_dialog, "leMusicFile")->text().isEmpty());
    expectButtons(false, true, false, false, true);
}

// ---- New folder ----

TEST(NewDirTest, NameIsRequiredAndLandsInTheBuffer)
{
    // As with the album name, an empty folder name gives an information message and refocuses the
    // edit. The name keeps 255 of 300 characters and fills slot 0, leaving slot 256 untouched.
    MessageRecorder messages;
    std::array<char, 1024> buffer{};
    TNewDirDlg dialog(buffer.data());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "New folder");
    auto* name = control<QLineEdit>(dialog, "leDirName");
    EXPECT_EQ(dialog.focusWidget(), name);

    click(dialog, "btnOK");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"You must input folder name"});
    EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Information);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), name);

    QTest::keyClicks(name, QString(300, QLatin1Char('f')));
    EXPECT_EQ(name->text().size(), 255);
    click(dialog, "btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(field(buffer, 0), std::string(255, 'f'));
    EXPECT_EQ(field(buffer, 256), "");
}

// Typed text must not reach the zero-filled buffer when the dialog is cancelled.
TEST(NewDirTest, CancelLeavesTheBufferAlone)
{
    std::array<char, 1024> buffer{};
    TNewDirDlg dialog(buffer.data());
    dialog.show();
    QTest::keyClicks(control<QLineEdit>(dialog, "leDirName"), "Trips");
    click(dialog, "btnCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(field(buffer, 0), "");
}

// ---- Album properties ----

class AlbumProperTest : public ::testing::Test {
protected:
    // The album has three pictures and a CRLF comment, so the count label and line-ending
    // conversion have something to show.
    void SetUp() override
    {
        m_db.OpenDatabase();
        m_id = m_db.InsertAlbum(0, AlbumData{"Trip", "/music/song.mp3", "Line one\r\nLine two"});
        m_db.OpenAlbum(m_id);
        m_db.AddPictures({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
    }
    // Uses EXPECT rather than ASSERT because ASSERT macros only work in functions returning void.
    std::string storedComment()
    {
        AlbumRecord record;
        EXPECT_TRUE(m_db.GetAlbumRecord(m_id, record));
        return record.comment;
    }

    test::TempDir m_data;
    // Constructed from m_data.path(), which works only because m_data is declared, and so
    // constructed, before it.
    AlbumDB m_db{m_data.path()};
    std::int32_t m_id = 0;
    MessageRecorder m_messages;
};

// The dialog shows the count as 3, the creation time in a fixed format, and the stored \r\n as a
// plain newline, and it starts unmodified.
TEST_F(AlbumProperTest, ShowsTheAlbumRecord)
{
    AlbumRecord record;
    ASSERT_TRUE(m_db.GetAlbumRecord(m_id, record));
    TAlbumProper dialog(m_db, m_id);
    EXPECT_EQ(dialog.windowTitle(), "Property of Trip");
    EXPECT_EQ(control<QLabel>(dialog, "labelName")->text(), "Trip");
    EXPECT_EQ(control<QLabel>(dialog, "labelMusic")->text(), "/music/song.mp3");
    EXPECT_EQ(control<QLabel>(dialog, "labelCount")->text(), "3");
    const QDateTime created = QDateTime::fromSecsSinceEpoch(record.created);
    EXPECT_EQ(control<QLabel>(dialog, "labelTime")->text(), created.toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(control<QPlainTextEdit>(dialog, "memoComment")->toPlainText(), "Line one\nLine two");
    EXPECT_FALSE(dialog.modified());
}

// Any keystroke counts as a change, so typing x and deleting it still asks. Only Yes stores the
// comment, and Esc asks just as OK does, while the close box neither asks nor stores. All cases
// share one database, so stored text accumulates: the Yes case adds "!", Esc adds another, and the
// close-box case leaves "!!".
TEST_F(AlbumProperTest, AsksOnlyAfterAChangeAndStoresOnYes)
{
    enum class Edit { None, TypeAndDelete, Append };
    enum class Close { Ok, Escape, CloseBox };
    struct Case {
        const char* name;
        Edit edit;
        Close close;
        platform::MsgResult answer;
        bool asks;
        std::string stored;
    };
    const std::string original = "Line one\r\nLine two";
    const Case cases[] = {
        {"untouched OK asks nothing", Edit::None, Close::Ok, platform::MsgResult::Yes, false, original},
        {"typed and deleted asks", Edit::TypeAndDelete, Close::Ok, platform::MsgResult::No, true, original},
        {"append and No keeps", Edit::Append, Close::Ok, platform::MsgResult::No, true, original},
        {"append and Yes stores", Edit::Append, Close::Ok, platform::MsgResult::Yes, true, original + "!"},
        {"Esc asks like OK", Edit::Append, Close::Escape, platform::MsgResult::Yes, true, original + "!!"},
        {"close box stores nothing", Edit::Append, Close::CloseBox, platform::MsgResult::Yes, false,
         original + "!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.requests.clear();
        m_messages.answer = c.answer;
        TAlbumProper dialog(m_db, m_id);
        dialog.show();
        auto* memo = control<QPlainTextEdit>(dialog, "memoComment");
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        if (c.edit == Edit::TypeAndDelete) {
            QTest::keyClicks(memo, "x");
            QTest::keyClick(memo, Qt::Key_Backspace);
        } else if (c.edit == Edit::Append) {
            QTest::keyClicks(memo, "!");
        }
        if (c.close == Close::Ok)
            click(dialog, "btnOK");
        else if (c.close == Close::Escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        if (c.asks) {
            ASSERT_EQ(m_messages.requests.size(), 1u);
            EXPECT_EQ(m_messages.requests[0].text, "You have modified the comment of album, save it?");
            EXPECT_EQ(m_messages.requests[0].buttons, platform::MsgButtons::YesNo);
            EXPECT_EQ(m_messages.requests[0].icon, platform::MsgIcon::Question);
        } else {
            EXPECT_TRUE(m_messages.requests.empty());
        }
        EXPECT_EQ(storedComment(), c.stored);
    }
}

// ---- Picture properties ----

TEST(PictureProperTest, ShowsNameFolderSizeAndCaption)
{
    test::TempDir dir;
    struct Case {
        const char* name;
        long long length;
        const char* sizeText;
    };
    // Sizes are whole kilobytes rounded down with a trailing newline: 1023/1024 gives 0K, 2048
    // gives 2K, and 5000/1024=4.88 gives 4K.
    const Case cases[] = {{"tiny.jpg", 1023, "0K\n"}, {"two.jpg", 2048, "2K\n"}, {"odd.JPG", 5000, "4K\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / c.name, std::string(static_cast<std::size_t>(c.length), 'j'));
        ListItemData item;
        item.path = (dir / c.name).string();
        item.sizeText = "640 x 480";
        Caption caption;
        caption.setAuthor("Ann");
        caption.setComment("At the lake\r\nin June");
        item.captionBlock = caption.toBytes();

        TPictureProper dialog(item);
        EXPECT_EQ(dialog.windowTitle(), QString("Property of ") + c.name);
        EXPECT_EQ(control<QLabel>(dialog, "labelName")->text(), c.name);
        EXPECT_EQ(control<QLabel>(dialog, "LabelPictureSize")->text(), "640 x 480");
        // The folder label is the parent path with a trailing slash.
        EXPECT_EQ(control<QLabel>(dialog, "labelPath")->text(), QString::fromStdString(dir.str() + "/"));
        EXPECT_EQ(control<QLabel>(dialog, "labelAuthor")->text(), "Ann");
        EXPECT_EQ(control<QPlainTextEdit>(dialog, "memoComment")->toPlainText(), "At the lake\nin June");
        EXPECT_TRUE(control<QPlainTextEdit>(dialog, "memoComment")->isReadOnly());
        EXPECT_EQ(control<QLabel>(dialog, "LabelFileSize")->text(), c.sizeText);
        const QDateTime written = QFileInfo(QString::fromStdString(item.path)).lastModified();
        // The modification time uses unpadded month, day and hour.
        EXPECT_EQ(control<QLabel>(dialog, "LabelDateTime")->text(), written.toString("yyyy-M-d H:mm:ss"));
    }
}

// With no file on disk, the name and folder still come from the path string while size and date
// stay empty; Button1 closes the dialog.
TEST(PictureProperTest, MissingFileLeavesSizeAndDateEmpty)
{
    ListItemData item;
    item.path = "/nonexistent/folder/gone.jpg";
    TPictureProper dialog(item);
    dialog.show();
    EXPECT_EQ(control<QLabel>(dialog, "labelName")->text(), "gone.jpg");
    EXPECT_EQ(control<QLabel>(dialog, "labelPath")->text(), "/nonexistent/folder/");
    EXPECT_TRUE(control<QLabel>(dialog, "LabelFileSize")->text().isEmpty());
    EXPECT_TRUE(control<QLabel>(dialog, "LabelDateTime")->text().isEmpty());
    click(dialog, "Button1");
    EXPECT_FALSE(dialog.isVisible());
}

// ---- About ----

TEST(AboutTest, VersionTexts)
{
    struct Case {
        const char* version;
        const char* text;
    };
    // Four parts give the first three plus a build number, two parts give major and build, one
    // part has no build, and an empty version gives empty text.
    const Case cases[] = {
        {"1.2.3.4", "Version 1.2.3 build 4"},
        {"1.0.0.17", "Version 1.0.0 build 17"},
        {"2.5", "Version 2 build 5"},
        {"7", "Version 7"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(versionText(c.version), c.text);
    }
    EXPECT_EQ(versionText(programFileVersion()), QString("Version %1 build %2").arg(PICTURA_VERSION, PICTURA_BUILD));
}

// The opener callback records the address and checks the box is already hidden when it runs. It
// reaches the dialog through a pointer set after construction, which works because the callback
// only runs on a click.
TEST(AboutTest, LinksCloseTheBoxThenOpen)
{
    for (const char* link : {"HomePage", "SendMail"}) {
        SCOPED_TRACE(link);
        QStringList opened;
        bool visibleWhenOpened = true;
        TAboutFrm* about = nullptr;
        TAboutFrm dialog(nullptr, [&](const QString& address) {
            opened << address;
            visibleWhenOpened = about->isVisible();
        });
        about = &dialog;
        dialog.show();
        EXPECT_EQ(control<QLabel>(dialog, "LabelLogo")->text(), "Pictura");
        EXPECT_TRUE(control<QLabel>(dialog, "LabelLogo")->font().bold());
        EXPECT_EQ(control<QLabel>(dialog, "LabelVer")->text(), versionText(programFileVersion()));
        // A link whose address the build left empty is not shown.
        const QString address = std::string(link) == "HomePage" ? QString(kHomePageUrl) : QString(kSupportMail);
        // An empty build-time address hides its label, and the loop skips the click for it.
        EXPECT_EQ(control<QLabel>(dialog, link)->isVisible(), !address.isEmpty());
        if (address.isEmpty())
            continue;
        QTest::mouseClick(control<QLabel>(dialog, link), Qt::LeftButton);
        // The mail link is opened as "mailto: " followed by the address, including the space,
        // while the home page opens as given.
        const QString expected = std::string(link) == "HomePage" ? address : QString("mailto: ") + address;
        EXPECT_EQ(opened, QStringList{expected});
        EXPECT_FALSE(visibleWhenOpened);
        EXPECT_LE(expected.size(), 79);
    }
}

// OK closes the box without calling the opener.
TEST(AboutTest, OkOnlyCloses)
{
    QStringList opened;
    TAboutFrm dialog(nullptr, [&](const QString& address) { opened << address; });
    dialog.show();
    click(dialog, "OK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(opened.isEmpty());
}
