// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "Albumdb.h"
#include "Albumini.h"
#include "CommandsFixture.h"
#include "Commandtable.h"
#include "Loadimage.h"
#include "Editcomment.h"
#include "Mainform.h"
#include "MessageBox.h"
#include "StringTable.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;

using test::CommandsTest;
using test::HandClock;

// For each command, checks its caption with its accelerator mark and the hint shown as status tip.
// It also checks the two keyboard shortcuts and that a hint reaches the status row.
TEST_F(CommandsTest, CommandRowsHaveTheirCaptionsHintsAndShortCuts)
{
    open();
    struct Row {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Row rows[] = {
        {"popAddpicture", "&Add picture", "Add picture to this album"},
        {"popBackgroundmusic", "Modify Background &music", "Modify background music of this album"},
        {"popMakeselfexe", "Make self-execute file", "Convert this album to self-executable file"},
        {"popMakescreensaver", "Make screen saver", "Convert this album to screen saver"},
        {"popDeleteAlbum", "&Delete", "Delete this album"},
        {"popPropertyAlbum", "&Property", "Show property of this album"},
        {"popNewalbum", "&New album", "New album"},
        {"popNewfolder", "New &folder", "New folder"},
        {"popDeleteFolder", "&Delete", "Delete this folder"},
        {"lvpopEditcomment", "Edit &comment...", "Edit comment of this picture"},
        {"lvpopAddpicture", "&Add picture", "Add picture to current album"},
        {"lvpopDeletePicture", "&Delete", "Delete this picture from album"},
        {"lvpopProperty", "&Property", "Show property of this picture"},
        {"tbDeletePicture", "Delete", "Delete picture from current album"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QAction* action = child<QAction>(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), row.caption);
        EXPECT_EQ(action->statusTip().toStdString(), row.hint);
    }
    EXPECT_EQ(child<QAction>("menuSlideshow")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(child<QAction>("menuUsermanual")->shortcut(), QKeySequence(Qt::Key_F1));
    // A hint shows in the status row.
    child<QAction>("menuDeletepicture")->showStatusText(m_window.get());
    EXPECT_EQ(child<QLabel>("Grid4")->text(), "Delete selected picture from current album");
}

// Menus, tool bar and pop-ups hold the table's commands and nothing else, so
// no action exists that the table's handlers and rules do not reach.
TEST_F(CommandsTest, MenusToolBarAndPopupsHoldExactlyTheTablesCommands)
{
    // Expected names are grouped by place in the command table's order, skipping separators.
    // Because the maps hold vectors, the comparison at the end also checks the order in each
    // place.
    open();
    std::map<CommandPlace, std::vector<std::string>> expected;
    for (const ManagerCommand& command : ManagerCommands())
        if (!command.separator())
            expected[command.place].push_back(command.name);
    const auto namesOf = [](const QList<QAction*>& actions, std::vector<std::string>& names) {
        for (const QAction* action : actions)
            if (!action->isSeparator())
                names.push_back(action->objectName().toStdString());
    };
    std::map<CommandPlace, std::vector<std::string>> found;
    // Every entry of the menu bar is taken to own a submenu, whose actions make up the Menu place.
    for (const QAction* menu : m_window->menuBar()->actions())
        namesOf(menu->menu()->actions(), found[CommandPlace::Menu]);
    namesOf(child<QToolBar>("ToolBar")->actions(), found[CommandPlace::ToolBar]);
    namesOf(child<QMenu>("AlbumPopupMenu")->actions(), found[CommandPlace::AlbumPopup]);
    namesOf(child<QMenu>("FolderPopupMenu")->actions(), found[CommandPlace::FolderPopup]);
    namesOf(child<QMenu>("ListPopupMenu")->actions(), found[CommandPlace::ListPopup]);
    EXPECT_EQ(found, expected);
}

TEST_F(CommandsTest, PopupMenusSetTheirStatesWhenTheyOpen)
{
    // prepare writes into the catalogue before the window exists, so open() reads these nodes like
    // any saved catalogue.
    prepare([](AlbumDB& db) {
        const std::int32_t folder = db.InsertFolder(0, "Trips");
        db.InsertAlbum(folder, AlbumData{"Alps", "", ""});
        db.InsertFolder(0, "Empty");
    });
    open();
    // Folder with a child: its delete is disabled; an empty folder's is not.
    m_window->AlbumTVContextPopup(onLabel(node("Trips")));
    EXPECT_EQ(m_window->popupNode(), node("Trips"));
    auto* folderMenu = child<QMenu>("FolderPopupMenu");
    EXPECT_TRUE(folderMenu->isVisible());
    // "Trips" holds "Alps", so deleting it is disabled; "Empty" has no children and can be
    // deleted.
    EXPECT_FALSE(enabled("popDeleteFolder"));
    folderMenu->hide();
    m_window->AlbumTVContextPopup(onLabel(node("Empty")));
    EXPECT_TRUE(enabled("popDeleteFolder"));
    folderMenu->hide();

    // Album pop-up over the listed sample album: make items follow the list.
    m_window->AlbumTVContextPopup(onLabel(node("Sample Album")));
    auto* albumMenu = child<QMenu>("AlbumPopupMenu");
    EXPECT_TRUE(albumMenu->isVisible());
    EXPECT_TRUE(m_window->commandWanted("popMakeselfexe"));
    EXPECT_TRUE(enabled("popBackgroundmusic"));
    EXPECT_TRUE(enabled("popDeleteAlbum"));
    albumMenu->hide();

    // List pop-up: item commands need a selected item.
    auto* listMenu = child<QMenu>("ListPopupMenu");
    list()->clearSelection();
    // Emitting aboutToShow runs the same state update as opening the menu, without showing the
    // menu.
    Q_EMIT listMenu->aboutToShow();
    EXPECT_FALSE(enabled("lvpopDeletePicture"));
    list()->item(0)->setSelected(true);
    Q_EMIT listMenu->aboutToShow();
    EXPECT_TRUE(enabled("lvpopDeletePicture"));
}

TEST_F(CommandsTest, DeletingTheListedAlbumResetsTheWindowOtherAlbumsLeaveTheList)
{
    prepare([](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"Other", "", ""}); });
    open();
    // The sample album's two pictures are listed when the window opens.
    ASSERT_EQ(list()->count(), 2);

    // No keeps everything.
    m_answer = platform::MsgResult::No;
    m_window->DeleteTreeNode(node("Other"), true);
    ASSERT_EQ(m_requests.size(), 1u);
    // The album question joins the sure-to-delete text, the node name, " ?", a blank line and the
    // deletion warning. The picture question below has no warning.
    EXPECT_EQ(m_requests[0].text.toStdString(),
              std::string(LoadStr(str::SureToDelete)) + "Other ?\n\n" + LoadStr(str::DeleteWarning));
    EXPECT_EQ(m_requests[0].buttons, platform::MsgButtons::YesNo);
    // No is the default button, so confirming by accident keeps the album.
    EXPECT_EQ(m_requests[0].defaultButton, platform::MsgResult::No);
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Question);
    EXPECT_NE(node("Other"), nullptr);

    m_answer = platform::MsgResult::Yes;
    m_window->DeleteTreeNode(node("Other"), true);
    EXPECT_EQ(node("Other"), nullptr);
    // Deleting an album other than the listed one leaves the picture list as it was.
    EXPECT_EQ(list()->count(), 2);
    EXPECT_FALSE(m_db->GetNodeName(3).has_value() && *m_db->GetNodeName(3) == "Other");

    // Deleting the listed album empties the list and clears the current album node. It also drops
    // the selection and resets the title to the plain program title.
    m_window->DeleteTreeNode(node("Sample Album"), true);
    EXPECT_EQ(node("Sample Album"), nullptr);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(m_window->currentAlbumNode(), nullptr);
    EXPECT_FALSE(m_window->albumSelected());
    EXPECT_EQ(m_window->windowTitle().toStdString(), LoadStr(str::AppTitle));
    // After both deletions the catalogue's tree has no nodes left.
    EXPECT_TRUE(m_db->FillTree().empty());
}

TEST_F(CommandsTest, DropsFollowTheHitTestAndSurviveARestart)
{
    prepare([](AlbumDB& db) {
        const std::int32_t trips = db.InsertFolder(0, "Trips");
        db.InsertAlbum(trips, AlbumData{"Alps", "", ""});
        db.InsertFolder(trips, "Inner");
        db.InsertAlbum(0, AlbumData{"Loose", "", ""});
    });
    open();
    // Sample Album, Trips (Alps, Inner), Loose.

    // Onto an album: refused while dragging and on the drop.
    EXPECT_FALSE(m_window->AlbumTVDragOver(onLabel(node("Loose"))));
    EXPECT_TRUE(m_window->AlbumTVDragOver(onLabel(node("Trips"))));
    EXPECT_FALSE(m_window->AlbumTVDragDrop(node("Trips"), onLabel(node("Loose"))));
    // Into its own subtree or onto itself: nothing changes.
    EXPECT_FALSE(m_window->AlbumTVDragDrop(node("Trips"), onLabel(node("Inner"))));
    EXPECT_FALSE(m_window->AlbumTVDragDrop(node("Trips"), onLabel(node("Trips"))));
    EXPECT_EQ(childNames(nullptr), (QStringList{"Sample Album", "Trips", "Loose"}));

    // Album onto a folder: its last child, in tree and catalogue.
    ASSERT_TRUE(m_window->AlbumTVDragDrop(node("Loose"), onLabel(node("Trips"))));
    EXPECT_EQ(childNames(node("Trips")), (QStringList{"Alps", "Inner", "Loose"}));
    const std::int32_t tripsId = TMainFrm::nodeId(node("Trips"));
    EXPECT_EQ(catalogueParent("Loose"), tripsId);

    // Onto a node's indent: before it, under its parent.
    ASSERT_TRUE(m_window->AlbumTVDragDrop(node("Sample Album"), onIndent(node("Inner"))));
    EXPECT_EQ(childNames(node("Trips")), (QStringList{"Alps", "Sample Album", "Inner", "Loose"}));
    EXPECT_EQ(catalogueParent("Sample Album"), tripsId);

    // Empty space: the last top-level node.
    const QPoint below(10, tree()->viewport()->height() - 2);
    ASSERT_EQ(tree()->itemAt(below), nullptr);
    ASSERT_TRUE(m_window->AlbumTVDragDrop(node("Alps"), below));
    // The top level was "Sample Album", "Trips", "Loose"; both end nodes have moved into "Trips",
    // and "Alps" is now appended.
    EXPECT_EQ(childNames(nullptr), (QStringList{"Trips", "Alps"}));
    // A parent id of zero marks a top-level node in the catalogue.
    EXPECT_EQ(catalogueParent("Alps"), 0);

    // Reopening rebuilds the tree from the catalogue, which proves each move was stored.
    close();
    open();
    EXPECT_EQ(parentName(node("Sample Album")), "Trips");
    EXPECT_EQ(parentName(node("Loose")), "Trips");
    EXPECT_EQ(parentName(node("Alps")), "");
}

TEST_F(CommandsTest, DeletingAPictureAsksThenRemovesItFromCatalogueAndList)
{
    open();
    ASSERT_EQ(listedNames(), (std::vector<std::string>{"flower.jpg", "sample.jpg"}));
    const std::int32_t album = TMainFrm::nodeId(m_window->currentAlbumNode());

    // Only the first picture is selected, and No declines the deletion, so both stay listed.
    list()->item(0)->setSelected(true);
    m_answer = platform::MsgResult::No;
    child<QAction>("menuDeletepicture")->trigger();
    ASSERT_EQ(m_messages.size(), 1u);
    // The picture question is the sure-to-delete text, the file name and " ?".
    EXPECT_EQ(m_messages[0], std::string(LoadStr(str::SureToDelete)) + "flower.jpg ?");
    EXPECT_EQ(list()->count(), 2);

    m_answer = platform::MsgResult::Yes;
    // The tool-bar action runs the same deletion, and this time Yes removes the picture.
    child<QAction>("tbDeletePicture")->trigger();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"sample.jpg"}));
    EXPECT_EQ(m_window->itemCount(), 1);
    // The catalogue keeps only the other picture of the album.
    const std::vector<PictureRecord> left = m_db->ListPictures(album);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::path(left[0].path).filename(), "sample.jpg");
    // Nothing is selected after the deletion, so the delete command is disabled.
    EXPECT_FALSE(enabled("menuDeletepicture"));
}

TEST_F(CommandsTest, DeletingABrowsedPictureRemovesOnlyTheListItem)
{
    open();
    const std::int32_t album = TMainFrm::nodeId(m_window->currentAlbumNode());
    // Lists a folder on disk instead of the album. These items are not in the catalogue.
    m_window->ListFolder((m_program / "sample").string());
    ASSERT_EQ(list()->count(), 2);
    list()->item(1)->setSelected(true);
    m_window->menuDeletepictureClick();
    // Only the list item goes; the file stays on disk and the album still holds both pictures.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"flower.jpg"}));
    EXPECT_TRUE(fs::exists(m_program / "sample" / "sample.jpg"));
    EXPECT_EQ(m_db->ListPictures(album).size(), 2u);
}

// The list holds two pictures. Four calls after starting at index zero give both pictures, then
// either "none" twice or both pictures again.
TEST_F(CommandsTest, NextShowPictureWalksTheListAndWrapsOnlyWithLoopPlay)
{
    open();
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        Settings.LoopPlay = loop;
        std::vector<std::string> got;
        // A show started with F5 begins at the first picture.
        HandClock clock;
        // The hook gives every show window the hand clock and a 64 by 48 frame.
        m_window->setShowOptionsHook([&clock](ShowWindowOptions& o) {
            o.clock = &clock;
            o.size = QSize(64, 48);
        });
        m_window->StartSlideShow(true);
        EXPECT_EQ(m_window->showIndex(), 0);
        for (int i = 0; i < 4; ++i) {
            const ListItemRef item = m_window->NextShowPicture();
            got.push_back(item ? fs::path(item->path).filename().string() : "none");
        }
        if (loop)
            EXPECT_EQ(got, (std::vector<std::string>{"flower.jpg", "sample.jpg", "flower.jpg", "sample.jpg"}));
        else
            EXPECT_EQ(got, (std::vector<std::string>{"flower.jpg", "sample.jpg", "none", "none"}));
        // Closes the show window between passes, and processes deferred deletion so the next pass
        // starts without it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("pictura::ShowWindow"))
                w->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An empty list gives none even with loop play on.
    Settings.LoopPlay = true;
    m_window->ClearPictureList();
    EXPECT_EQ(m_window->NextShowPicture(), nullptr);
}

TEST_F(CommandsTest, AutomaticShowPlaysTheListThenReportsNoMorePictures)
{
    open();
    // The window reads its settings when it opens.
    Settings.LoopPlay = false;
    Settings.AnimateSwitch = false;
    HandClock clock;
    m_window->setShowOptionsHook([&clock](ShowWindowOptions& o) {
        o.clock = &clock;
        o.size = QSize(64, 48);
    });
    // The command opens a show window, which the test finds among the top-level windows.
    child<QAction>("menuSlideshow")->trigger();
    QPointer<ShowWindow> show;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<ShowWindow*>(w))
            show = s;
    ASSERT_TRUE(show);
    // The start timer shows the first picture. Its magenta fills the middle pixel (32, 24) of the
    // 64 by 48 frame.
    clock.tick(kStartTimer);
    // The first picture (magenta) fills the frame's middle.
    EXPECT_GT(QColor(show->engine().screen().pixel(32, 24)).red(), 200);
    // One step shows the second picture, which is blue.
    clock.tick(kStepTimer);
    EXPECT_GT(QColor(show->engine().screen().pixel(32, 24)).blue(), 200);
    EXPECT_TRUE(m_messages.empty());
    // A step past the last picture without loop play ends the show. The deferred delete removes
    // the window, which clears the QPointer, and one information message is left.
    clock.tick(kStepTimer);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "No more pictures to show");
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Information);
    EXPECT_FALSE(show);
}

TEST_F(CommandsTest, DoubleClickStartsAManualShowAtThatPicture)
{
    open();
    Settings.LoopPlay = false;
    HandClock clock;
    m_window->setShowOptionsHook([&clock](ShowWindowOptions& o) {
        o.clock = &clock;
        o.size = QSize(64, 48);
    });
    list()->item(1)->setSelected(true);
    // A double click starts a manual show at the clicked row rather than at the first picture.
    Q_EMIT list()->itemDoubleClicked(list()->item(1));
    QPointer<ShowWindow> show;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<ShowWindow*>(w))
            show = s;
    ASSERT_TRUE(show);
    EXPECT_EQ(m_window->showIndex(), 1);
    clock.tick(kStartTimer);
    EXPECT_GT(QColor(show->engine().screen().pixel(32, 24)).blue(), 200);
    // After the start tick shows row 1, the show index already points at the next row.
    EXPECT_EQ(m_window->showIndex(), 2);
    show->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CommandsTest, MusicIsPickedForTheListedAlbum)
{
    prepare([](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"Other", "", ""}); });
    open();
    QString title;
    QString filter;
    // The stub records the chooser's title and filter and returns a fixed file, so no file dialog
    // opens.
    m_window->setMusicChooser([&](const QString& t, const QString& f) {
        title = t;
        filter = f;
        return QStringLiteral("/music/theme.mp3");
    });
    // The pop-up of another album still acts on the listed one.
    m_window->AlbumTVContextPopup(onLabel(node("Other")));
    child<QMenu>("AlbumPopupMenu")->hide();
    child<QAction>("popBackgroundmusic")->trigger();
    // The title names the listed album, not the album whose pop-up was opened.
    EXPECT_EQ(title.toStdString(), std::string(LoadStr(str::SelectMusicFor)) + "Sample Album");
    EXPECT_TRUE(filter.contains("*.mp3") && filter.contains("*.wav") && filter.contains("*.mid"));
    AlbumRecord record;
    ASSERT_TRUE(m_db->GetAlbumRecord(TMainFrm::nodeId(node("Sample Album")), record));
    EXPECT_EQ(record.music, "/music/theme.mp3");
    ASSERT_TRUE(m_db->GetAlbumRecord(TMainFrm::nodeId(node("Other")), record));
    // The other album's record stays without music.
    EXPECT_EQ(record.music, "");

    // Cancelled: nothing stored.
    m_window->setMusicChooser([](const QString&, const QString&) { return QString(); });
    // An empty result means the chooser was cancelled, so the stored music is kept.
    m_window->PickAlbumMusic();
    ASSERT_TRUE(m_db->GetAlbumRecord(TMainFrm::nodeId(node("Sample Album")), record));
    EXPECT_EQ(record.music, "/music/theme.mp3");
}

TEST_F(CommandsTest, UserManualOpensFromTheProgramFolderOrIsReportedMissing)
{
    open();
    std::vector<fs::path> opened;
    // Records the path instead of opening it, and reports success.
    m_window->setDocumentOpener([&](const fs::path& p) {
        opened.push_back(p);
        return true;
    });
    EXPECT_TRUE(enabled("menuUsermanual"));
    // The command stays enabled even without a manual. Triggering it reports the missing manual
    // with one message and opens nothing.
    child<QAction>("menuUsermanual")->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(m_messages.size(), 1u);

    fs::create_directories(m_program / "manual");
    test::writeFile(m_program / "manual" / "index.html", "<html></html>");
    // With the manual in the program folder, its index page is opened and no new message appears.
    child<QAction>("menuUsermanual")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], m_program / "manual" / "index.html");
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(CommandsTest, EditedCommentIsStoredOnlyOnOkAndOnlyForCataloguedPictures)
{
    open();
    const std::int32_t album = TMainFrm::nodeId(m_window->currentAlbumNode());
    // Answers the editor once it is open: writes the comment, then OK or
    // Cancel.
    const auto answerEditor = [](const QString& text, bool ok) {
        QTimer::singleShot(0, [text, ok] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* editor = qobject_cast<TEditCommentForm*>(w)) {
                    editor->memoComment->setPlainText(text);
                    (ok ? editor->btnOK : editor->btnCancel)->click();
                }
        });
    };
    // Decodes the stored caption bytes and returns only the comment text.
    const auto commentOf = [](const CaptionBlock& block) { return Caption::fromBytes(block).commentText(); };

    list()->item(0)->setSelected(true);
    // Updates the pop-up items for the selection, so the edit-comment action can run.
    Q_EMIT child<QMenu>("ListPopupMenu")->aboutToShow();
    answerEditor(QStringLiteral("Not kept"), false);
    child<QAction>("lvpopEditcomment")->trigger();
    // Cancel stores nothing; the catalogue's comment stays empty.
    EXPECT_EQ(commentOf(m_db->ListPictures(album)[0].caption), "");

    answerEditor(QStringLiteral("Red flower"), true);
    child<QAction>("lvpopEditcomment")->trigger();
    EXPECT_EQ(commentOf(m_db->ListPictures(album)[0].caption), "Red flower");
    // After OK, both the catalogue and the list item's data hold the new comment.
    EXPECT_EQ(commentOf(TMainFrm::itemData(list()->item(0))->captionBlock), "Red flower");

    // A browsed picture keeps its edit in the list item only.
    m_window->ListFolder((m_program / "sample").string());
    list()->item(1)->setSelected(true);
    answerEditor(QStringLiteral("Browsed"), true);
    m_window->lvpopEditcommentClick();
    EXPECT_EQ(commentOf(TMainFrm::itemData(list()->item(1))->captionBlock), "Browsed");
    // The catalogued copy of the same file keeps its empty comment.
    EXPECT_EQ(commentOf(m_db->ListPictures(album)[1].caption), "");
}

TEST_F(CommandsTest, TheShowSkipsABrokenPictureAndNotesItOnceWhenItEnds)
{
    // Replaces the first sample picture with text before the window opens, so that picture fails
    // to load.
    test::writeFile(m_program / "sample" / "flower.jpg", "not a picture");
    open();
    Settings.LoopPlay = true;
    Settings.AnimateSwitch = false;
    HandClock clock;
    m_window->setShowOptionsHook([&clock](ShowWindowOptions& o) {
        o.clock = &clock;
        o.size = QSize(64, 48);
    });
    child<QAction>("menuSlideshow")->trigger();
    QPointer<ShowWindow> show;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<ShowWindow*>(w))
            show = s;
    ASSERT_TRUE(show);
    clock.tick(kStartTimer);
    // Twice round the loop: the good picture shows, the broken one is passed.
    for (int i = 0; i < 4; ++i) {
        clock.tick(kStepTimer);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(show->engine().paused());
    }
    // Only the good picture can be on screen, and its blue fills the middle pixel.
    EXPECT_GT(QColor(show->engine().screen().pixel(32, 24)).blue(), 200);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(m_window->findChild<QMessageBox*>("SkippedPicturesNote"), nullptr);

    // Escape ends the show; only then does the window report the skipped picture.
    QTest::keyClick(show, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QMessageBox*> notes = m_window->findChildren<QMessageBox*>("SkippedPicturesNote");
    // One note, not modal, counts the skipped pictures and names the file. It is not sent through
    // the message handler, so the recorded messages stay empty.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_FALSE(notes[0]->isModal());
    EXPECT_EQ(notes[0]->text(), "1 picture could not be shown and was skipped.");
    EXPECT_TRUE(notes[0]->informativeText().contains("flower.jpg")) << notes[0]->informativeText().toStdString();
    EXPECT_TRUE(m_messages.empty());
    notes[0]->close();
}

TEST_F(CommandsTest, TheKeyboardAloneChoosesEditsAndDeletesPictures)
{
    open();
    // Makes the main window active, so key presses and focus changes reach its widgets.
    QApplication::setActiveWindow(m_window.get());
    const std::int32_t album = TMainFrm::nodeId(m_window->currentAlbumNode());
    ASSERT_EQ(list()->count(), 2);
    ASSERT_TRUE(list()->selectedItems().isEmpty());

    // Tab: tree, pictures, camera data, the tabs, in reading order.
    tree()->setFocus();
    // Starting from the tree, each Tab moves focus to the next name; after the tabs it comes back
    // to the tree.
    const char* order[] = {"AlbumLV", "ExifInfo_ListView", "TVTypeTab", "AlbumTV"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
    }

    // The first arrow in a fresh list chooses the first picture.
    list()->setFocus();
    // The list starts with nothing selected, and the first Down selects row 0.
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->row(list()->selectedItems().front()), 0);

    // Enter opens the comment editor, typing in its first field.
    QString focused;
    // Records which field has focus when the editor opens, then closes it without saving.
    answerDialog<TEditCommentForm>([&focused](TEditCommentForm& editor) {
        focused = editor.focusWidget() ? editor.focusWidget()->objectName() : QString();
        editor.reject();
    });
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(focused, "Author");

    // Delete asks first; No keeps the picture, Yes deletes it.
    m_answer = platform::MsgResult::No;
    // Delete asks a yes-or-no question first. With No, both pictures stay.
    QTest::keyClick(list(), Qt::Key_Delete);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(list()->count(), 2);
    m_answer = platform::MsgResult::Yes;
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(list()->count(), 1);
    EXPECT_EQ(m_db->ListPictures(album).size(), 1u);
    // Nothing is chosen now: a second Delete deletes nothing.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(list()->count(), 1);
    EXPECT_EQ(m_requests.size(), 2u);

    // Icon-only buttons are read out by their hints.
    for (QToolButton* button : m_window->findChildren<QToolButton*>()) {
        if (button->defaultAction() && !button->defaultAction()->isSeparator()) {
            EXPECT_EQ(button->accessibleName(), button->defaultAction()->statusTip())
                << button->objectName().toStdString();
        }
    }
}
