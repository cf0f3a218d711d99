// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDir>
#include <QStyleOptionViewItem>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "Addpicture.h"
#include "Albumdb.h"
#include "Albumini.h"
#include "DialogFixtures.h"
#include "MessageBox.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;
using test::writeJpeg;

// Declared inside Qt's namespace so that gtest finds these printers by argument-dependent lookup.
// A failed comparison of QString or QStringList values then prints them as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(QLatin1String(", ")).toStdString(); }
QT_END_NAMESPACE

namespace {

// Each test gets a dialog on the album "Trip" in a database under a temporary folder, and a
// picture folder. Settings and the message handler are the test's own until TearDown puts the old
// ones back.
class AddPictureTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Only a.jpg, B.JPG and c.jpeg count as pictures by extension. d.gif holds JPEG bytes
        // under another extension, notes.txt is text, and sub/e.Jpeg lies one folder down for the
        // folder-changing tests.
        writeJpeg(m_pics / "a.jpg", 40, 30, Qt::darkCyan);
        writeJpeg(m_pics / "B.JPG", 30, 40, Qt::darkCyan);
        writeJpeg(m_pics / "c.jpeg", 20, 20, Qt::darkCyan);
        writeJpeg(m_pics / "d.gif", 20, 20, Qt::darkCyan);
        test::writeFile(m_pics / "notes.txt", "x");
        writeJpeg(m_pics / "sub" / "e.Jpeg", 16, 16, Qt::darkCyan);
        // Kept so TearDown can restore them. The dialog writes its last folder into the settings
        // file, which from here on lies in m_data, where the last test reads it.
        m_oldSettingsFile = settingsFile();
        m_oldSettings = Settings;
        setSettingsFile(m_data / "pictura.ini");
        Settings = AlbumSettings{};
        m_db = std::make_unique<AlbumDB>(m_data.path());
        m_db->OpenDatabase();
        m_album = m_db->InsertAlbum(0, AlbumData{"Trip", "", ""});
        // The album starts with one picture, so Finish can be checked to append after it rather
        // than replace.
        m_db->AddPictures({"/old/first.jpg"});
        // Every message box the dialog raises is recorded instead of shown and answered with
        // m_answer, which tests change before the action that asks. The handler it replaces is
        // kept for TearDown.
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            m_messages.push_back(r);
            return m_answer;
        });
        // Made after the handler is in place, so even messages raised while the dialog is built
        // are recorded. show() is needed because the caption names the album only once the dialog
        // is shown.
        m_dialog = std::make_unique<TAddPictureDlg>(nullptr, *m_db, m_album);
        m_dialog->setDirectory(QString::fromStdString(m_pics.str()));
        m_dialog->show();
    }
    void TearDown() override
    {
        // The dialog goes first, while the test's handler and settings file are still in place.
        m_dialog.reset();
        platform::setMessageHandler(m_previous);
        setSettingsFile(m_oldSettingsFile);
        Settings = m_oldSettings;
    }

    template <class W>
    W* control(const char* name)
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions that
        // return void. A missing name fails the test and returns null.
        W* w = m_dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    void click(const char* name) { QTest::mouseClick(control<QWidget>(name), Qt::LeftButton); }
    // FileListBox holds the current folder's pictures. SelectedList holds the files chosen so far.
    QListWidget* files() { return control<QListWidget>("FileListBox"); }
    QListWidget* chosen() { return control<QListWidget>("SelectedList"); }
    QStringList texts(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The chosen files' full paths (their tool tips; the list shows names).
    QStringList chosenPaths()
    {
        QStringList out;
        for (int i = 0; i < chosen()->count(); ++i) {
            const QListWidgetItem* item = chosen()->item(i);
            // Each chosen item shows the file name of the full path in its tool tip.
            EXPECT_EQ(item->text(), QFileInfo(item->toolTip()).fileName());
            out << item->toolTip();
        }
        return out;
    }
    void selectFile(const QString& name)
    {
        const QList<QListWidgetItem*> found = files()->findItems(name, Qt::MatchExactly);
        // A fatal failure here only returns from this helper. The test goes on, but it is already
        // marked failed.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        files()->setCurrentItem(found.first());
    }
    void doubleClickFile(const QString& name)
    {
        selectFile(name);
        QListWidgetItem* item = files()->currentItem();
        // A click, then a double click at the item's centre. The double click is what adds the
        // file to the chosen list.
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(item).center());
        QTest::mouseDClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(item).center());
    }
    // The full path in the form chosenPaths returns it.
    QString path(const std::string& name) { return QString::fromStdString((m_pics / name).string()); }
    std::vector<std::string> albumPaths()
    {
        std::vector<std::string> paths;
        // In the order the album stores them, which is the order Finish appended them.
        for (const PictureRecord& r : m_db->ListPictures(m_album))
            paths.push_back(r.path);
        return paths;
    }

    test::TempDir m_data;
    test::TempDir m_pics;
    fs::path m_oldSettingsFile;
    AlbumSettings m_oldSettings;
    std::unique_ptr<AlbumDB> m_db;
    // The id InsertAlbum returned, set in SetUp.
    std::int32_t m_album = 0;
    std::unique_ptr<TAddPictureDlg> m_dialog;
    platform::MessageHandler m_previous;
    std::vector<platform::MessageRequest> m_messages;
    // Answers every recorded message. The cancel test switches it between Yes and No.
    platform::MsgResult m_answer = platform::MsgResult::Ok;
};

} // namespace

TEST_F(AddPictureTest, OpensWithCaptionFileMaskAndButtonStates)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Add picture to Trip");
    // Laid out at the desktop's font: every text fits its control.
    m_dialog->adjustSize();
    // adjustSize lays the dialog out at its preferred size, so a button narrower than its minimum
    // size hint would clip its text.
    for (QAbstractButton* b : m_dialog->findChildren<QAbstractButton*>())
        EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->objectName().toStdString();
    EXPECT_EQ(texts(files()), (QStringList{"a.jpg", "B.JPG", "c.jpeg"})) << "picture extensions in any letter case only";
    EXPECT_FALSE(enabled("Remove"));
    EXPECT_FALSE(enabled("Clear"));
    // Select needs a file selected in the list, and opening a folder selects none.
    EXPECT_FALSE(enabled("Select")) << "a folder was chosen";
    // A dialog that is never shown keeps the bare caption, and Select starts enabled before any
    // folder is listed.
    TAddPictureDlg fresh(nullptr, *m_db, m_album);
    EXPECT_EQ(fresh.windowTitle(), "Add picture ") << "until shown";
    EXPECT_TRUE(fresh.findChild<QPushButton*>("Select")->isEnabled());
    EXPECT_FALSE(fresh.findChild<QPushButton*>("Remove")->isEnabled());
    EXPECT_TRUE(TAddPictureDlg::drives().contains("/"));
    EXPECT_TRUE(m_messages.empty());
}

// Select adds the selected file and moves the selection to the next one. PicInfo reads width x
// height x bits, so a 40 by 30 JPEG shows "40 x 30 x 32b".
TEST_F(AddPictureTest, AddToAlbumWalksTheFolder)
{
    selectFile("a.jpg");
    EXPECT_EQ(control<QLabel>("FileName")->text(), "a.jpg");
    EXPECT_EQ(control<QLabel>("PicInfo")->text(), "40 x 30 x 32b");
    click("Select");
    EXPECT_EQ(control<QLabel>("FileName")->text(), "B.JPG") << "the preview shows the next file";
    EXPECT_EQ(control<QLabel>("PicInfo")->text(), "30 x 40 x 32b");
    click("Select");
    // The third Select adds c.jpeg, the last file, so the selection and the preview end empty.
    click("Select");
    EXPECT_EQ(chosenPaths(), (QStringList{path("a.jpg"), path("B.JPG"), path("c.jpeg")}));
    EXPECT_TRUE(files()->selectedItems().isEmpty()) << "after the last file nothing is selected";
    EXPECT_EQ(control<QLabel>("FileName")->text(), "");
    EXPECT_EQ(control<QLabel>("PicInfo")->text(), "");
    EXPECT_TRUE(enabled("Select"));
    EXPECT_TRUE(enabled("Clear"));
    click("Select");
    EXPECT_EQ(chosen()->count(), 3) << "nothing selected, nothing added";
}

TEST_F(AddPictureTest, DuplicatesIgnoringLetterCaseAreChosenOnce)
{
    doubleClickFile("a.jpg");
    doubleClickFile("a.jpg");
    EXPECT_EQ(chosenPaths(), QStringList{path("a.jpg")});
    // Rewriting the stored path to upper case shows that the duplicate check reads the item's
    // UserRole path and ignores letter case: "a.jpg" still matches "A.JPG".
    chosen()->item(0)->setData(Qt::UserRole, path("A.JPG"));
    doubleClickFile("a.jpg");
    EXPECT_EQ(chosen()->count(), 1);
    // A different file is still added.
    doubleClickFile("c.jpeg");
    EXPECT_EQ(chosen()->count(), 2);
}

TEST_F(AddPictureTest, ChangingFolderDisablesAddUntilAFileIsSelected)
{
    selectFile("a.jpg");
    // Listing another folder drops the selection, so Select goes off until a file is picked there.
    m_dialog->setDirectory(path("sub"));
    EXPECT_EQ(texts(files()), QStringList{"e.Jpeg"});
    EXPECT_FALSE(enabled("Select"));
    EXPECT_EQ(control<QLabel>("FileName")->text(), "") << "the preview is cleared";
    selectFile("e.Jpeg");
    EXPECT_TRUE(enabled("Select"));
    // The directory list offers the parent folder; choosing it goes back.
    QListWidget* dirs = control<QListWidget>("DirectoryListBox");
    QListWidgetItem* parent = nullptr;
    for (int i = 0; i < dirs->count(); ++i)
        if (dirs->item(i)->text().trimmed() == QString::fromStdString(m_pics.path().filename().string()))
            parent = dirs->item(i);
    ASSERT_NE(parent, nullptr);
    // Emitting itemActivated is what a double click or Enter on the item would do.
    emit dirs->itemActivated(parent);
    EXPECT_EQ(m_dialog->Directory(), QString::fromStdString(m_pics.str()));
    EXPECT_FALSE(enabled("Select"));
}

TEST_F(AddPictureTest, EnterInTheFolderListOpensTheFolderAndNeverFinishes)
{
    QListWidget* dirs = control<QListWidget>("DirectoryListBox");
    const QList<QListWidgetItem*> found = dirs->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1);
    dirs->setCurrentItem(found.first());
    // Return opens the folder instead of pressing the default button. Create with an empty list
    // would have raised the "no picture" message.
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(m_dialog->Directory(), path("sub"));
    EXPECT_TRUE(m_messages.empty()) << "Finish was not pressed";
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(AddPictureTest, DeleteAndClearStates)
{
    for (const char* name : {"a.jpg", "B.JPG", "c.jpeg"})
        doubleClickFile(name);
    QListWidget* list = chosen();
    // Clicking a chosen file previews it, so FileName names B.JPG.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(enabled("Remove"));
    EXPECT_EQ(control<QLabel>("FileName")->text(), "B.JPG");
    click("Remove");
    EXPECT_EQ(chosenPaths(), (QStringList{path("a.jpg"), path("c.jpeg")}));
    EXPECT_FALSE(enabled("Remove")) << "nothing stays selected after a removal";
    EXPECT_TRUE(enabled("Clear"));
    EXPECT_EQ(control<QLabel>("FileName")->text(), "B.JPG") << "the preview keeps its picture";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // The earlier click left an item selected, so Remove was enabled until Clear emptied the list.
    click("Clear");
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(enabled("Remove"));
    EXPECT_FALSE(enabled("Clear"));

    doubleClickFile("a.jpg");
    // Removing the only item disables Clear as well as Remove.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    click("Remove");
    EXPECT_FALSE(enabled("Remove"));
    EXPECT_FALSE(enabled("Clear")) << "the list is empty again";
}

TEST_F(AddPictureTest, FinishAppendsInChosenOrderAfterTheAlbumsPictures)
{
    // Files are chosen across two folders. Each keeps its full path, and Finish appends them in
    // the order they were chosen.
    doubleClickFile("c.jpeg");
    m_dialog->setDirectory(path("sub"));
    doubleClickFile("e.Jpeg");
    m_dialog->setDirectory(QString::fromStdString(m_pics.str()));
    doubleClickFile("a.jpg");
    click("Create");
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(albumPaths(), (std::vector<std::string>{"/old/first.jpg", (m_pics / "c.jpeg").string(),
                                                      (m_pics / "sub" / "e.Jpeg").string(),
                                                      (m_pics / "a.jpg").string()}));
}

TEST_F(AddPictureTest, FinishRefusalsKeepTheDialogAndTheList)
{
    // An empty list is refused with an error, and the dialog stays open.
    click("Create");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "You haven't selected any picture!");
    EXPECT_EQ(m_messages[0].title, "Pictura");
    EXPECT_EQ(m_messages[0].icon, platform::MsgIcon::Error);
    EXPECT_TRUE(m_dialog->isVisible());

    doubleClickFile("a.jpg");
    // With the album deleted, Finish fails. The dialog and its chosen list both stay, so nothing
    // is lost.
    m_db->DeleteNode(m_album);
    click("Create");
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].text, "OpenAlbum: can not found the album");
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(chosenPaths(), QStringList{path("a.jpg")});
}

TEST_F(AddPictureTest, CancelAsksOnlyWithChosenFiles)
{
    struct Case {
        bool chooseFirst;
        platform::MsgResult answer;
        bool asked;
        bool closed;
    };
    // Escape with no chosen file closes without asking. With a file chosen it asks, and only Yes
    // closes.
    for (const Case c : {Case{false, platform::MsgResult::Yes, false, true},
                         Case{true, platform::MsgResult::No, true, false},
                         Case{true, platform::MsgResult::Yes, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.chooseFirst << " " << int(c.answer));
        // Each case rebuilds the fixture and ends with TearDown. The messages are cleared because
        // SetUp does not clear them.
        SetUp();
        m_messages.clear();
        // Set before Escape, because the handler answers the question while the key is handled.
        m_answer = c.answer;
        if (c.chooseFirst)
            doubleClickFile("a.jpg");
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        EXPECT_EQ(m_messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(m_messages[0].text, "Quit without save selected pictures?");
            EXPECT_EQ(m_messages[0].buttons, platform::MsgButtons::YesNo);
            // No is the default button, so a stray Enter keeps the list.
            EXPECT_EQ(m_messages[0].defaultButton, platform::MsgResult::No);
        }
        EXPECT_EQ(m_dialog->isVisible(), !c.closed);
        if (c.closed)
            EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
        else
            EXPECT_EQ(chosen()->count(), 1);
        EXPECT_EQ(albumPaths(), std::vector<std::string>{"/old/first.jpg"}) << "nothing stored";
        TearDown();
        // Dropped so the next case's SetUp opens its own database object.
        m_db.reset();
    }
}

TEST_F(AddPictureTest, UndecodableFileIsReportedAndCanStillBeChosen)
{
    test::writeFile(m_pics / "broken.jpg", "not a picture");
    // Listed again because the file list was filled in SetUp, before broken.jpg existed.
    m_dialog->setDirectory(QString::fromStdString(m_pics.str()));
    doubleClickFile("broken.jpg");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, platform::MsgIcon::Error);
    // The error does not stop the file from being chosen.
    EXPECT_EQ(chosenPaths(), QStringList{path("broken.jpg")});
}

TEST_F(AddPictureTest, OpensWhereItWasLeftAndIndentsFoldersIconAndAll)
{
    const QString sub = path("sub");
    m_dialog->setDirectory(sub);
    // Closing the dialog stores its folder as AddPictureFolder in the settings file.
    m_dialog->reject();
    EXPECT_NE(test::readFile(m_data / "pictura.ini").find("AddPictureFolder=" + sub.toStdString() + "\n"),
              std::string::npos);

    // The next dialog, after a restart as well, opens in that folder.
    Settings = AlbumSettings{};
    // Clearing Settings and loading them back from the file stands for a restart.
    LoadSettings(settingsFile(), Settings);
    TAddPictureDlg again(nullptr, *m_db, m_album);
    EXPECT_EQ(again.Directory(), sub);

    // Each folder further in draws its icon further in, not just its name.
    auto* dirs = again.findChild<QListWidget*>("DirectoryListBox");
    ASSERT_GE(dirs->count(), 2);
    const int last = dirs->count() - 1;
    EXPECT_EQ(dirs->item(last)->text(), "sub");
    QStyleOptionViewItem option;
    option.initFrom(dirs);
    // A cell's width less its text's width is the room left for the icon and the indent. The
    // deepest row must have more of it than the first row.
    const auto textWidth = [&](int row) { return dirs->fontMetrics().horizontalAdvance(dirs->item(row)->text()); };
    const auto cellWidth = [&](int row) {
        return dirs->itemDelegate()->sizeHint(option, dirs->model()->index(row, 0)).width();
    };
    EXPECT_GT(cellWidth(last) - textWidth(last), cellWidth(0) - textWidth(0));

    // A folder that is gone since: the home folder.
    fs::remove_all(sub.toStdString());
    TAddPictureDlg home(nullptr, *m_db, m_album);
    EXPECT_EQ(home.Directory(), QDir::homePath());
}
