// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands reach their dialogs, and what the dialogs
// decide reaches the catalogue and the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "About.h"
#include "Addpicture.h"
#include "Albumproperty.h"
#include "CommandsFixture.h"
#include "MediaPlayer.h"
#include "MusicFixtures.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Optiondlg.h"
#include "Pictureproperty.h"
#include "ShowWindow.h"
#include "StringTable.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;

namespace {

// Each test drives the main window through the fixture's commands and answers every dialog it
// opens. The static helpers find a dialog's controls by object name, and settle() lets posted
// messages and deferred deletions take effect before anything is checked.
class WiringTest : public test::CommandsTest {
public:
    // Finds a child of any depth by object name. A missing name records a non-fatal failure that
    // carries the name, and the null pointer is returned as it is.
    template <typename T>
    static T* in(QWidget& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Clicks through QTest with a real mouse press and release, so the button emits clicked as it
    // would for a user.
    static void clickIn(QWidget& dialog, const char* name)
    {
        QTest::mouseClick(in<QAbstractButton>(dialog, name), Qt::LeftButton);
    }

    // The state a command shows.
    bool state(const std::string& name) { return enabled(name.c_str()); }

    // Returns the first visible ShowWindow among the top-level widgets, or null when there is
    // none. The slideshow test asserts on this result right after triggering the show.
    ShowWindow* openShow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ShowWindow*>(w); s && s->isVisible())
                return s;
        return nullptr;
    }
    // processEvents alone does not run deferred deletions outside an event loop. The explicit
    // DeferredDelete pass carries out pending deleteLater calls, so a QPointer to a closed show
    // becomes null.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Records the order of the options messages the window receives.
class OptionsMessageWatch : public QObject {
public:
    // Event type values, kept in the order they arrived.
    std::vector<int> seen;
    // Always returns false, so the window still receives every event; only the two options
    // messages are recorded.
    bool eventFilter(QObject*, QEvent* e) override
    {
        const int type = static_cast<int>(e->type());
        if (type == WM_BKCOLOR_CHANGED || type == WM_THUMBSIZE_CHANGED)
            seen.push_back(type);
        return false;
    }
};

} // namespace

// Each case is checked against the full command list: a command must be enabled exactly when it is
// in `always` or in the case's own set.
TEST_F(WiringTest, CommandStatesFollowTheWindow)
{
    // Adds a folder and an album with no pictures at the top level, beside the fixture's Sample
    // Album.
    prepare([](AlbumDB& db) {
        db.InsertFolder(0, "Trips");
        db.InsertAlbum(0, AlbumData{"Empty", "", ""});
    });
    open();
    // Every command whose enabled state is compared in each case, covering the menus, toolbar and
    // both pop-ups.
    const std::vector<std::string> checked = {
        "menuNewAlbum", "menuNewFolder", "menuAddpicture", "menuDeletepicture", "menuEditmusic",
        "menuSlideshow", "menuMakeselfexe", "menuMakescreensaver", "menuMakevideo", "menuOptions", "menuUsermanual",
        "menuAbout", "tbNewAlbum", "tbNewFolder", "tbAddPicture", "tbEditMusic", "tbDeletePicture",
        "tbSlideShow", "popAddpicture", "popBackgroundmusic", "popMakeselfexe", "popMakescreensaver", "popMakevideo",
        "popDeleteAlbum", "popPropertyAlbum", "lvpopEditcomment", "lvpopAddpicture", "lvpopDeletePicture",
        "lvpopProperty"};
    // Enabled whatever is selected or listed, in every case.
    const std::set<std::string> always = {"menuNewAlbum", "menuNewFolder", "menuOptions", "menuUsermanual",
                                          "menuAbout", "tbNewAlbum", "tbNewFolder", "popDeleteAlbum",
                                          "popPropertyAlbum", "popBackgroundmusic"};
    struct Case {
        const char* name;
        // Puts the window into the state under test, starting from whatever the previous case
        // left.
        std::function<void(WiringTest&)> reach;
        std::set<std::string> on;   // besides `always`
    };
    // Enabled whenever an album is the listed one.
    const std::set<std::string> albumCommands = {"menuAddpicture", "menuEditmusic", "tbAddPicture", "tbEditMusic",
                                                 "popAddpicture", "lvpopAddpicture"};
    // Takes `extra` by value and adds the album commands, so with({}) yields just those six.
    const auto with = [&](std::set<std::string> extra) {
        extra.insert(albumCommands.begin(), albumCommands.end());
        return extra;
    };
    // The cases run in this order and build on one another. "folder selected" clears the picture
    // selected by the case before it, and the pictures of Sample Album stay listed, so the show
    // and pop-up exports stay on while the album commands go off.
    const Case cases[] = {
        {"album listed, no picture selected",
         [](WiringTest& t) { t.tree()->setCurrentItem(t.node("Sample Album")); },
         with({"menuSlideshow", "tbSlideShow", "menuMakeselfexe", "menuMakescreensaver", "menuMakevideo",
               "popMakeselfexe", "popMakescreensaver", "popMakevideo"})},
        {"picture selected",
         [](WiringTest& t) { t.list()->item(0)->setSelected(true); },
         with({"menuSlideshow", "tbSlideShow", "menuMakeselfexe", "menuMakescreensaver", "menuMakevideo",
               "popMakeselfexe", "popMakescreensaver", "popMakevideo", "menuDeletepicture", "tbDeletePicture", "lvpopEditcomment",
               "lvpopDeletePicture", "lvpopProperty"})},
        {"folder selected, the album's pictures still listed",
         [](WiringTest& t) {
             // Without this, the previous case's selected picture would keep the delete and
             // comment commands on.
             t.list()->clearSelection();
             t.tree()->setCurrentItem(t.node("Trips"));
         },
         {"menuSlideshow", "tbSlideShow", "popMakeselfexe", "popMakescreensaver", "popMakevideo"}},
        {"empty album", [](WiringTest& t) { t.tree()->setCurrentItem(t.node("Empty")); }, with({})},
        {"browsed folder",
         [](WiringTest& t) {
             t.tree()->setCurrentItem(t.node("Sample Album"));
             // Index 1 is the browse tab.
             t.child<QTabBar>("TVTypeTab")->setCurrentIndex(1);
             // ListFolder is called directly, so the command states are refreshed by hand on the
             // next line.
             t.m_window->ListFolder((t.m_program / "sample").string());
             t.m_window->UpdateCommandStates();
         },
         {"menuSlideshow", "popMakeselfexe", "popMakescreensaver", "popMakevideo"}},
    };
    // The album pop-up's delete and property act on the clicked album.
    m_window->AlbumTVContextPopup(onLabel(node("Empty")));
    // Only the menu is hidden, and "Empty" was the album clicked to open it. The expected states
    // keep popDeleteAlbum and popPropertyAlbum enabled in every case.
    child<QMenu>("AlbumPopupMenu")->hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The states are read only after openPopups, because commands of both pop-ups are among
        // those checked.
        c.reach(*this);
        openPopups();
        for (const std::string& name : checked) {
            SCOPED_TRACE(name);
            // For example, "empty album" expects the six album commands plus `always`, so the
            // slideshow and export commands must be off.
            EXPECT_EQ(state(name), always.count(name) > 0 || c.on.count(name) > 0);
        }
    }
}

// New nodes go to a parent chosen from the selection, and placement and order must survive closing
// and reopening the catalogue.
TEST_F(WiringTest, NewAlbumsAndFoldersArePlacedByTheSelectionAndKeptAfterARestart)
{
    prepare([](AlbumDB& db) {
        // The returned id is the parent given to Alps.
        const std::int32_t trips = db.InsertFolder(0, "Trips");
        db.InsertAlbum(trips, AlbumData{"Alps", "", ""});
        db.InsertAlbum(0, AlbumData{"Loose", "", ""});
    });
    open();
    // Sample Album, Trips (Alps), Loose.
    struct Case {
        // Object name of the action that is triggered.
        const char* command;
        const char* selected;   // nullptr: no selection
        // Typed into the dialog, then used to look up the new node.
        const char* name;
        const char* parent;     // "" for the top level
        QStringList siblings;   // the children of the parent afterwards
    };
    // The sibling lists grow from case to case, and new nodes are appended at the end. A selected
    // album puts the new node beside it, a selected folder puts it inside, and a top-level
    // selection or no selection puts it at the top level.
    const Case cases[] = {
        {"menuNewAlbum", "Alps", "Beside Alps", "Trips", {"Alps", "Beside Alps"}},
        {"tbNewFolder", "Trips", "Inside Trips", "Trips", {"Alps", "Beside Alps", "Inside Trips"}},
        {"tbNewAlbum", "Sample Album", "Top album", "", {"Sample Album", "Trips", "Loose", "Top album"}},
        {"menuNewFolder", nullptr, "Top folder", "", {"Sample Album", "Trips", "Loose", "Top album", "Top folder"}},
        // The folder pop-up acts on the folder right-clicked, not on the selection.
        {"popNewalbum", "Sample Album", "Deep", "Inside Trips", {"Deep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree()->setCurrentItem(c.selected ? node(c.selected) : nullptr);
        // "lbum" matches both capitalisations, "NewAlbum" and "Newalbum", so menuNewAlbum,
        // tbNewAlbum and popNewalbum all take the album dialog.
        const bool album = QString(c.command).contains("lbum");
        if (album) {
            // The answer is registered before the trigger, and it runs when the dialog opens.
            answerDialog<TNewAlbumDlg>([&](TNewAlbumDlg& d) {
                in<QLineEdit>(d, "EditName")->setText(c.name);
                in<QPlainTextEdit>(d, "MemoComment")->setPlainText("About " + QString(c.name));
                in<QLineEdit>(d, "leMusicFile")->setText("/music/" + QString(c.name) + ".mid");
                clickIn(d, "btnOk");
            });
        } else {
            answerDialog<TNewDirDlg>([&](TNewDirDlg& d) {
                in<QLineEdit>(d, "leDirName")->setText(c.name);
                clickIn(d, "btnOK");
            });
        }
        // A pop-up command needs the folder right-clicked first: this sets the target, here
        // "Inside Trips" while "Sample Album" stays selected.
        if (QString(c.command).startsWith("pop")) {
            m_window->AlbumTVContextPopup(onLabel(node(c.parent)));
            child<QMenu>("FolderPopupMenu")->hide();
        }
        openPopups();
        child<QAction>(c.command)->trigger();
        QTreeWidgetItem* made = node(c.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(tree()->currentItem(), made) << "the new node is selected";
        EXPECT_EQ(parentName(made), c.parent);
        EXPECT_EQ(childNames(made->parent()), c.siblings);
        // A top-level node has no parent item; 0 is the top level, as in InsertFolder(0, ...).
        const std::int32_t parentId = made->parent() ? TMainFrm::nodeId(made->parent()) : 0;
        EXPECT_EQ(catalogueParent(c.name), parentId);
        EXPECT_EQ(TMainFrm::nodeIsAlbum(made), album);
        if (album) {
            AlbumRecord record;
            ASSERT_TRUE(m_db->GetAlbumRecord(TMainFrm::nodeId(made), record));
            EXPECT_EQ(record.comment, "About " + std::string(c.name));
            EXPECT_EQ(record.music, "/music/" + std::string(c.name) + ".mid");
            EXPECT_EQ(m_window->currentAlbumNode(), made) << "a new album is listed";
            // The title is "Pictura - " followed by the name of the listed album.
            EXPECT_EQ(m_window->windowTitle().toStdString(), "Pictura - " + std::string(c.name));
            // A new album has no pictures, so the list is empty.
            EXPECT_EQ(list()->count(), 0);
        }
    }

    // Cancel adds nothing.
    const size_t nodes = m_db->FillTree().size();
    // A cancelled folder dialog must add no node and show no message.
    answerDialog<TNewDirDlg>([&](TNewDirDlg& d) { clickIn(d, "btnCancel"); });
    child<QAction>("menuNewFolder")->trigger();
    EXPECT_EQ(m_db->FillTree().size(), nodes);
    EXPECT_TRUE(m_messages.empty());

    // Reopening rebuilds the tree from the catalogue alone, which is what proves the nodes were
    // stored.
    close();
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(node(c.name), nullptr);
        EXPECT_EQ(parentName(node(c.name)), c.parent);
    }
    // The order of the siblings is kept as well.
    EXPECT_EQ(childNames(node("Trips")), (QStringList{"Alps", "Beside Alps", "Inside Trips"}));
}

// Creating an album while browsing switches back to the album tab and shows the new album there.
TEST_F(WiringTest, NewAlbumFromTheBrowseTabShowsInTheAlbumTree)
{
    open();
    // Index 1 is the browse tab.
    child<QTabBar>("TVTypeTab")->setCurrentIndex(1);
    ASSERT_TRUE(m_window->browseMode());
    answerDialog<TNewAlbumDlg>([](TNewAlbumDlg& d) {
        in<QLineEdit>(d, "EditName")->setText("From browsing");
        clickIn(d, "btnOk");
    });
    child<QAction>("tbNewAlbum")->trigger();
    EXPECT_FALSE(m_window->browseMode());
    EXPECT_TRUE(tree()->isVisible());
    EXPECT_EQ(tree()->currentItem(), node("From browsing"));
    EXPECT_EQ(m_window->currentAlbumNode(), node("From browsing"));
}

// Only a finished dialog stores its files; each of two commands adds the two new files again,
// after the album's existing pictures.
TEST_F(WiringTest, AddedPicturesReachTheCatalogueAndTheListOnlyOnFinish)
{
    test::TempDir pictures;
    test::writeJpeg(pictures / "IMG_0001.JPG", 40, 30, Qt::red);
    test::writeJpeg(pictures / "IMG_0002.JPG", 30, 40, Qt::green);
    open();
    // Id of the listed Sample Album, whose two pictures come from the fixture.
    const std::int32_t album = TMainFrm::nodeId(m_window->currentAlbumNode());
    const QString folder = QString::fromStdString(pictures.path().string());

    // Cancel with nothing chosen: nothing stored, nothing listed again.
    answerDialog<TAddPictureDlg>([&](TAddPictureDlg& d) { d.reject(); });
    // The rejected dialog leaves the album's two pictures as they were.
    child<QAction>("menuAddpicture")->trigger();
    EXPECT_EQ(m_db->ListPictures(album).size(), 2u);

    // Both the toolbar command and the list pop-up command open the same dialog for the listed
    // album.
    for (const char* command : {"tbAddPicture", "lvpopAddpicture"}) {
        SCOPED_TRACE(command);
        answerDialog<TAddPictureDlg>([&](TAddPictureDlg& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), std::string(LoadStr(str::AddPictureTo)) + "Sample Album");
            d.setDirectory(folder);
            auto* files = in<QListWidget>(d, "FileListBox");
            files->setCurrentRow(0);
            // Two clicks of Select end with both files chosen, as the stored order below shows.
            clickIn(d, "Select");
            clickIn(d, "Select");
            clickIn(d, "Create");
        });
        // The list pop-up command is triggered only after the pop-ups are opened.
        openPopups();
        child<QAction>(command)->trigger();
    }
    std::vector<std::string> stored;
    for (const PictureRecord& r : m_db->ListPictures(album))
        stored.push_back(fs::path(r.path).filename().string());
    // Duplicates are kept, and each run's pictures follow the earlier ones.
    EXPECT_EQ(stored, (std::vector<std::string>{"flower.jpg", "sample.jpg", "IMG_0001.JPG", "IMG_0002.JPG",
                                                 "IMG_0001.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(listedNames(), stored);
    EXPECT_EQ(m_window->itemCount(), 6);
    EXPECT_EQ(tree()->currentItem(), m_window->currentAlbumNode());
    EXPECT_TRUE(m_messages.empty());
}

// The album dialog acts on the right-clicked album and asks before saving; the picture dialog
// shows the selected picture and asks nothing.
TEST_F(WiringTest, PropertiesOfTheClickedAlbumAndTheSelectedPicture)
{
    // AlbumData here gives name, music and comment in that order, as the dialog's music label
    // confirms.
    prepare([](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"Other", "/music/x.mp3", "Old words"}); });
    open();
    // The album pop-up's property acts on the clicked album, not the listed one.
    m_window->AlbumTVContextPopup(onLabel(node("Other")));
    child<QMenu>("AlbumPopupMenu")->hide();
    answerDialog<TAlbumProper>([](TAlbumProper& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), std::string(LoadStr(str::PropertyOf)) + "Other");
        EXPECT_EQ(in<QLabel>(d, "labelMusic")->text(), "/music/x.mp3");
        in<QPlainTextEdit>(d, "memoComment")->setPlainText("New words");
        clickIn(d, "btnOK");
    });
    // The answer to the save question, so the new comment is stored.
    m_answer = platform::MsgResult::Yes;
    child<QAction>("popPropertyAlbum")->trigger();
    ASSERT_EQ(m_messages.size(), 1u) << "the save question";
    AlbumRecord record;
    ASSERT_TRUE(m_db->GetAlbumRecord(TMainFrm::nodeId(node("Other")), record));
    EXPECT_EQ(record.comment, "New words");
    // Editing another album's properties leaves the listed album unchanged.
    EXPECT_EQ(m_window->currentAlbumNode(), node("Sample Album"));

    // Item 1 is sample.jpg.
    list()->item(1)->setSelected(true);
    // Emitting aboutToShow refreshes the list pop-up's commands without showing the menu.
    Q_EMIT child<QMenu>("ListPopupMenu")->aboutToShow();
    answerDialog<TPictureProper>([](TPictureProper& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), std::string(LoadStr(str::PropertyOf)) + "sample.jpg");
        EXPECT_EQ(in<QLabel>(d, "labelName")->text(), "sample.jpg");
        EXPECT_TRUE(in<QLabel>(d, "LabelFileSize")->text().endsWith("K\n"));
        clickIn(d, "Button1");
    });
    child<QAction>("lvpopProperty")->trigger();
    // Still only the album's save question; the picture dialog added none.
    EXPECT_EQ(m_messages.size(), 1u);
}

// A right click only sets the pop-up target: the selection, the listed album and its two pictures
// stay as they were.
TEST_F(WiringTest, RightClickInTheTreeKeepsTheListedAlbum)
{
    prepare([](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"Other", "", ""}); });
    open();
    QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, onLabel(node("Other")));
    QTest::mouseRelease(tree()->viewport(), Qt::RightButton, {}, onLabel(node("Other")));
    child<QMenu>("AlbumPopupMenu")->hide();
    EXPECT_EQ(tree()->currentItem(), node("Sample Album"));
    EXPECT_EQ(m_window->currentAlbumNode(), node("Sample Album"));
    EXPECT_EQ(list()->count(), 2);
}

// The options dialog posts the colour message before the thumbnail-size message, and the list is
// rebuilt at the new size with its pictures kept.
TEST_F(WiringTest, OptionsRecolourAndRebuildTheListColourFirst)
{
    open();
    OptionsMessageWatch watch;
    m_window->installEventFilter(&watch);
    answerDialog<TOptDlg>([](TOptDlg& d) {
        // The injected picker returns a fixed colour, so no real colour dialog opens.
        d.setColorPicker([](QWidget*, const QColor&) -> std::optional<QColor> { return QColor(10, 20, 30); });
        QTest::mouseClick(in<QWidget>(d, "BgColor"), Qt::LeftButton);
        in<QSlider>(d, "tbSize")->setValue(120);
        clickIn(d, "OK");
    });
    child<QAction>("menuOptions")->trigger();
    // Delivers the messages posted to the window.
    settle();
    EXPECT_EQ(watch.seen, (std::vector<int>{WM_BKCOLOR_CHANGED, WM_THUMBSIZE_CHANGED}));
    EXPECT_EQ(list()->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(child<QWidget>("ExifInfo_ListView")->palette().color(QPalette::Base), QColor(10, 20, 30));
    // A thumbnail size of 120 gives a grid of 132 by 132.
    EXPECT_EQ(list()->gridSize(), QSize(132, 132));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"flower.jpg", "sample.jpg"}));
    AlbumSettings saved;
    LoadSettings(m_data / "pictura.ini", saved);
    EXPECT_EQ(saved.ThumbSize, 120);
    // QColor(10, 20, 30) is stored with blue in the high byte: 0x1E is 30, 0x14 is 20 and 0x0A is
    // 10.
    EXPECT_EQ(saved.BackGroundColor, 0x1E140A);

    // Cancel: nothing posted.
    watch.seen.clear();
    answerDialog<TOptDlg>([](TOptDlg& d) {
        in<QSlider>(d, "tbSize")->setValue(60);
        clickIn(d, "Cancel");
    });
    child<QAction>("menuOptions")->trigger();
    settle();
    EXPECT_TRUE(watch.seen.empty());
    // The in-memory settings keep the size saved earlier, not the 60 set before Cancel.
    EXPECT_EQ(Settings.ThumbSize, 120);
}

TEST_F(WiringTest, AboutOpensFromTheHelpMenu)
{
    open();
    // Proves the answer ran, and so that the dialog opened.
    bool shown = false;
    answerDialog<TAboutFrm>([&](TAboutFrm& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), "About");
        EXPECT_EQ(in<QLabel>(d, "LabelLogo")->text(), "Pictura");
        clickIn(d, "OK");
    });
    child<QAction>("menuAbout")->trigger();
    EXPECT_TRUE(shown);
}

// Music starts with the show only when the setting is on and a listed album has playable music. A
// failure is reported once over the show, the show goes on, and closing it stops the music.
TEST_F(WiringTest, AutomaticShowPlaysTheAlbumMusicWhileItRuns)
{
    test::writeSilentWav(m_program / "theme.wav", 20);
    test::writeFile(m_program / "broken.mp3", "no music in here");
    struct Case {
        const char* name;
        const char* music;       // stored for the listed album
        bool playMusic;          // the setting
        bool browse;             // the show plays a browsed folder
        // Whether music plays once the show starts.
        bool plays;
        // Number of messages expected in total.
        size_t reports;
    };
    const Case cases[] = {
        {"music on", "theme.wav", true, false, true, 0},
        {"setting off", "theme.wav", false, false, false, 0},
        {"album without music", "", true, false, false, 0},
        {"music that cannot play", "broken.mp3", true, false, false, 1},
        {"missing file", "gone.wav", true, false, false, 1},
        {"browsed folder", "theme.wav", true, true, false, 0},
    };
    open();
    // The listed album, whose music each case replaces.
    const std::int32_t album = TMainFrm::nodeId(m_window->currentAlbumNode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        m_requests.clear();
        // An empty name stores no music; "gone.wav" is never written, so its file is missing.
        m_db->SetAlbumMusic(album, c.music[0] ? (m_program / c.music).string() : std::string());
        // Fresh settings for each case, so earlier cases leave nothing behind.
        Settings = AlbumSettings{};
        Settings.PlayMusic = c.playMusic;
        Settings.AnimateSwitch = false;
        // Looping keeps the show running through the extra step ticks.
        Settings.LoopPlay = true;
        if (c.browse) {
            child<QTabBar>("TVTypeTab")->setCurrentIndex(1);
            m_window->ListFolder((m_program / "sample").string());
            m_window->UpdateCommandStates();
        }
        // The clock only advances when tick is called, so the start and the steps happen exactly
        // where the test asks.
        test::HandClock clock;
        m_window->setShowOptionsHook([&clock](ShowWindowOptions& o) {
            o.clock = &clock;
            o.size = QSize(64, 48);
        });
        child<QAction>("menuSlideshow")->trigger();
        // Becomes null once the show is deleted.
        QPointer<ShowWindow> show = openShow();
        ASSERT_TRUE(show);
        // The start tick is when the music is tried.
        clock.tick(kStartTimer);
        settle();
        EXPECT_EQ(m_window->musicPlaying(), c.plays);
        EXPECT_EQ(m_window->mediaPlayer().playing(), c.plays);
        ASSERT_EQ(m_messages.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(m_requests[0].parent, show.data()) << "reported over the show";
        }
        // The show goes on either way.
        clock.tick(kStepTimer);
        clock.tick(kStepTimer);
        settle();
        EXPECT_TRUE(show);
        EXPECT_EQ(m_messages.size(), c.reports) << "reported once";
        QTest::keyClick(show.data(), Qt::Key_Escape);
        settle();
        // settle has carried out the show's deferred deletion.
        EXPECT_FALSE(show);
        EXPECT_FALSE(m_window->musicPlaying());
        EXPECT_FALSE(m_window->mediaPlayer().playing()) << "the end of the show stops the music";
        // Back to the album tab, so the next case plays the listed album.
        if (c.browse)
            child<QTabBar>("TVTypeTab")->setCurrentIndex(0);
    }
}
