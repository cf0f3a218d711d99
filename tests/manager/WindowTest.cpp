// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTableWidget>
#include <QTreeWidget>

#include "Albumdb.h"
#include "Albumini.h"
#include "CommandsFixture.h"
#include "Loadimage.h"
#include "Mainform.h"
#include "MessageBox.h"
#include "Singleinstance.h"
#include "Systreeviewmain.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;
using test::writeJpeg;

namespace {

// Counts the loaders that ended (WM_PROGRESS_END is every loader's last
// message) and whether any loader began.
class MessageWatch : public QObject {
public:
    // Cumulative over the whole test: the start-up listing's loader makes it 1, the next listing's
    // 2, and so on, which is why every test waits for a running total rather than a difference.
    int ended = 0;
    // Counted so a test can snapshot it and check afterwards that a selection started no loader at
    // all.
    int begun = 0;
    // Only counts; returning false lets the window handle every message as it would without the
    // watch.
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The window's messages arrive as events whose type is the message number, so the number
        // is compared as a QEvent::Type.
        if (e->type() == static_cast<QEvent::Type>(WM_PROGRESS_END))
            ++ended;
        if (e->type() == static_cast<QEvent::Type>(WM_LOADER_BEGIN))
            ++begun;
        return false;
    }
};

// The main window with real thumbnails; message boxes are answered OK.
class WindowTest : public test::CommandsTest {
protected:
    // Every message box in these tests is answered OK unless a test sets another answer before the
    // box comes up.
    void SetUp() override
    {
        CommandsTest::SetUp();
        m_answer = platform::MsgResult::Ok;
    }

    // The catalogue is made first because the window is given it by reference. The thumbnail maker
    // defaults to an empty one, which the tests that need no special decoding pass unchanged. The
    // filter goes on before anything processes events, so a loader that ends on the first
    // event-loop pass is still counted.
    void open(ThumbnailMaker maker = {})
    {
        m_db = std::make_unique<AlbumDB>(m_data.path());
        m_window = std::make_unique<TMainFrm>(*m_db, m_program.path(), std::move(maker));
        m_window->installEventFilter(&m_watch);
        m_window->resize(900, 600);
        m_window->show();
    }

    // Sleeps in the event loop until the window has seen count loader ends in total. If fewer
    // loaders ever end, this never returns and the test hangs rather than failing.
    void waitForLoaders(int count)
    {
        while (m_watch.ended < count)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Lives as long as the fixture, which outlives m_window, so the installed filter never dangles
    // while the window is up.
    MessageWatch m_watch;
};

} // namespace

TEST_F(WindowTest, StartupOnNewDataFolderShowsTheSampleAlbum)
{
    open();
    // The sample album is listed at start-up, so its loader is the first to end.
    waitForLoaders(1);
    EXPECT_TRUE(m_messages.empty());
    auto* tree = child<QTreeWidget>("AlbumTV");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(m_window->windowTitle(), "Pictura - Sample Album");
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"flower.jpg", "sample.jpg"}));
    EXPECT_EQ(child<QLabel>("Grid0")->text(), "Sample Album");
    // Two pictures gives the plural form of the count text.
    EXPECT_EQ(child<QLabel>("Grid1")->text(), "Total 2 photos");
    EXPECT_TRUE(m_window->albumSelected());
    auto* list = child<QListWidget>("AlbumLV");
    for (int i = 0; i < 2; ++i) {
        const ListItemRef data = TMainFrm::itemData(list->item(i));
        ASSERT_TRUE(data);
        // A thumbnail for each item means the loader decoded both sample pictures.
        EXPECT_FALSE(m_window->loaderShared()->thumbnailOf(*data).isNull());
    }
    // The size text comes from the loader's shared state, not from the list item.
    EXPECT_EQ(m_window->loaderShared()->sizeTextOf(*TMainFrm::itemData(list->item(0))), "160 x 120");
    EXPECT_FALSE(child<QTreeWidget>("BrowseTV")->isVisibleTo(m_window.get()));

    // Closing writes the settings; 80 is the thumbnail size a fresh data folder starts with.
    m_window->close();
    const std::string ini = test::readFile(m_data / "pictura.ini");
    EXPECT_NE(ini.find("ThumbSize=80"), std::string::npos) << "closing saves the settings";
}

// The album listed as the window is made gets its thumbnails once the
// window is up: nothing is decoded while the window is still being built.
TEST_F(WindowTest, TheFirstAlbumsThumbnailsAreMadeOnceTheWindowIsUp)
{
    // Atomic because loader workers call the maker from their own threads.
    std::atomic<int> made{0};
    const ThumbnailMaker real = thumbnailMaker();
    open([&](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        ++made;
        real(path, bound, thumbnail, size);
    });
    // The sleep processes no events, so a loader that waits for the event loop cannot have decoded
    // anything yet and the count must still be 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(made.load(), 0);
    // Listing is done during construction; only decoding is put off.
    EXPECT_EQ(m_window->itemCount(), 2) << "the pictures are listed at once";
    waitForLoaders(1);
    // Both sample pictures decoded exactly once by the first loader.
    EXPECT_EQ(made.load(), 2);
}

TEST_F(WindowTest, FailedCatalogueOpenIsShownAndTheWindowStaysUsable)
{
    // A file in the catalogue's place that the catalogue fails to open, giving exactly one
    // message.
    test::writeFile(m_data / "album.adb", std::string("ALBM") + std::string(400, '\0'));
    open();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "album file error");
    EXPECT_EQ(child<QTreeWidget>("AlbumTV")->topLevelItemCount(), 0);
    EXPECT_EQ(m_window->itemCount(), 0);
    // Switching to the browse tab and back lists from the catalogue again; with no open catalogue
    // the list must stay empty instead of failing.
    child<QTabBar>("TVTypeTab")->setCurrentIndex(1);
    child<QTabBar>("TVTypeTab")->setCurrentIndex(0);
    EXPECT_EQ(m_window->itemCount(), 0);
}

TEST_F(WindowTest, ACatalogueInUseAsksToRetryOrQuitAndNeverOpensAnEmptyTree)
{
    // Another user of the catalogue (here a second opening in this process).
    auto holder = std::make_unique<AlbumDB>(m_data.path());
    // Holding the catalogue open makes the window's own opening find it in use.
    holder->OpenDatabase();
    // The process name file ends in a newline, removed before it goes into the expected text.
    std::string program = test::readFile("/proc/self/comm");
    program.pop_back();
    // The message names the catalogue path, the holding program and its pid; only this start
    // followed by a full stop is compared.
    const std::string named = "The catalogue " + (m_data / "album.adb").string() + " is in use by " + program
        + " (pid " + std::to_string(::getpid()) + ")";

    // Quit: the window is not to be shown, and nothing else is asked.
    m_answer = platform::MsgResult::Quit;
    {
        AlbumDB db(m_data.path());
        // Built inside the Quit answer, the window leaves the catalogue closed and its tree empty.
        TMainFrm window(db, m_program.path());
        EXPECT_TRUE(window.QuitChosen());
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(window.findChild<QTreeWidget*>(QStringLiteral("AlbumTV"))->topLevelItemCount(), 0);
    }
    // One question only: choosing Quit asks nothing further.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].buttons, platform::MsgButtons::RetryQuit);
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(m_messages[0].substr(0, named.size() + 1), named + ".");

    // Retry while it is still held asks again; once the other lets go, the
    // catalogue opens as on any start.
    m_requests.clear();
    // The first Retry finds the catalogue still held and asks again; on the second question the
    // holder is let go, so that Retry opens it and exactly two questions are asked.
    platform::setMessageHandler([&](const platform::MessageRequest& request) {
        m_requests.push_back(request);
        if (m_requests.size() == 2)
            holder.reset();
        return platform::MsgResult::Retry;
    });
    open();
    EXPECT_EQ(m_requests.size(), 2u);
    EXPECT_FALSE(m_window->QuitChosen());
    EXPECT_TRUE(m_db->IsOpen());
    // Null parent lists the top-level nodes: just the sample album made on a first start.
    EXPECT_EQ(childNames(nullptr), QStringList{"Sample Album"});
    // Waits so the listing's loader does not outlive the test.
    waitForLoaders(1);
}

TEST_F(WindowTest, MissingFileShowsOneErrorAndCountsOnlyListedPictures)
{
    const fs::path missing = m_program / "gone.jpg";
    prepare([&](AlbumDB& db) {
        db.InsertAlbum(0, AlbumData{"Trip", "", ""});
        writeJpeg(m_program / "a.jpg", 40, 30, Qt::red);
        writeJpeg(m_program / "c.jpg", 40, 30, Qt::red);
        // The missing picture sits between two present ones, so skipping it must keep the order of
        // the rest.
        db.AddPictures({(m_program / "a.jpg").string(), missing.string(), (m_program / "c.jpg").string()});
    });
    open();
    waitForLoaders(1);
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("Trip"));
    // 2 is the total: the start-up listing plus this album's listing.
    waitForLoaders(2);
    ASSERT_EQ(m_messages.size(), 1u);
    // The missing file gives one message, and the count below leaves it out.
    EXPECT_EQ(m_messages[0], "Can't open " + missing.string() + ", File not found");
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(m_window->itemCount(), 2);
    EXPECT_EQ(child<QLabel>("Grid1")->text(), "Total 2 photos");
}

TEST_F(WindowTest, EmptyAlbumStartsNoLoader)
{
    prepare([](AlbumDB& db) { db.InsertAlbum(0, AlbumData{"Empty", "", ""}); });
    open();
    waitForLoaders(1);
    // Snapshot, so any loader that begins after the selection shows up as a difference.
    const int begunBefore = m_watch.begun;
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("Empty"));
    // One pass only: with no loader to wait for, waitForLoaders would never return.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window->itemCount(), 0);
    EXPECT_EQ(m_watch.begun, begunBefore);
    // After an empty album is selected, the shared stop flag is left set.
    EXPECT_TRUE(m_window->loaderShared()->stopFlag);
    EXPECT_EQ(child<QLabel>("Grid1")->text(), "Total 0 photos");
    EXPECT_EQ(m_window->windowTitle(), "Pictura - Empty");
}

TEST_F(WindowTest, TabsSwitchTreesAndAlbumTabListsFromTheCatalogueAgain)
{
    open();
    waitForLoaders(1);
    auto* tabs = child<QTabBar>("TVTypeTab");
    // Tab 1 is the browse tab; with no folder chosen the list is empty and adding pictures is not
    // offered.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(m_window->browseMode());
    EXPECT_TRUE(child<QTreeWidget>("BrowseTV")->isVisibleTo(m_window.get()));
    EXPECT_FALSE(child<QTreeWidget>("AlbumTV")->isVisibleTo(m_window.get()));
    EXPECT_EQ(m_window->itemCount(), 0) << "no folder selected yet";
    EXPECT_FALSE(m_window->commandWanted("menuAddpicture"));

    writeJpeg(m_program / "extra.jpg", 40, 30, Qt::green);
    // The catalogue is changed behind the window; switching back to the album tab must read it
    // again, so the new picture appears after the two sample ones.
    m_db->OpenAlbum(TMainFrm::nodeId(node("Sample Album")));
    m_db->AddPictures({(m_program / "extra.jpg").string()});
    tabs->setCurrentIndex(0);
    // Second loader: the relisting of the sample album with its third picture.
    waitForLoaders(2);
    EXPECT_FALSE(m_window->browseMode());
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"flower.jpg", "sample.jpg", "extra.jpg"}));
    EXPECT_TRUE(m_window->commandWanted("menuAddpicture"));
}

TEST_F(WindowTest, SelectingAFolderKeepsTheListAndDisablesAlbumCommands)
{
    prepare([](AlbumDB& db) { db.InsertFolder(0, "Holidays"); });
    open();
    waitForLoaders(1);
    EXPECT_TRUE(m_window->commandWanted("menuAddpicture"));
    EXPECT_TRUE(m_window->commandWanted("menuMakescreensaver"));
    // A folder node starts no listing; the sample album's two pictures stay in the list.
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("Holidays"));
    EXPECT_EQ(m_window->itemCount(), 2);
    EXPECT_EQ(listedNames().size(), 2u);
    EXPECT_FALSE(m_window->albumSelected());
    // Each album-only command is both reported unwanted and disabled as an action.
    for (const char* name : {"menuAddpicture", "menuEditmusic", "tbAddPicture", "tbEditMusic", "menuMakescreensaver"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_window->commandWanted(name));
        EXPECT_FALSE(child<QAction>(name)->isEnabled());
    }
    // Slideshow depends on the list holding pictures, not on an album being selected.
    EXPECT_TRUE(m_window->commandWanted("menuSlideshow")) << "the list still holds pictures";
}

TEST_F(WindowTest, BrowsingListsPictureFilesInAnyLetterCaseOnly)
{
    test::TempDir folder;
    // Every file holds JPEG bytes whatever its name, so only the name decides what is listed: no
    // .jpe, .gif, double extension or hidden file.
    for (const char* name : {"b.jpg", "A.JPG", "c.jpeg", "D.JPEG", "e.PNG", "f.jpe", "g.jpg.txt", ".hidden.jpg", "h.gif"})
        writeJpeg(folder / name, 20, 20, Qt::yellow);
    // A directory is never listed, even with a picture extension.
    fs::create_directories(folder / "dir.jpg");
    open();
    waitForLoaders(1);
    child<QTabBar>("TVTypeTab")->setCurrentIndex(1);
    // Called directly, so the command states that a browse selection updates are refreshed by
    // hand.
    m_window->ListFolder(folder.str());
    m_window->UpdateCommandStates();  // as the browse selection does after listing
    waitForLoaders(2);
    // All ".jpg" pictures, then all ".jpeg" ones, then the other extensions';
    // a picture is read by its bytes, whatever its extension.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"A.JPG", "b.jpg", "c.jpeg", "D.JPEG", "e.PNG"}));
    // Browsed files are not in the catalogue and carry picture id 0.
    EXPECT_EQ(TMainFrm::itemData(child<QListWidget>("AlbumLV")->item(0))->pictureId, 0);
    EXPECT_TRUE(m_messages.empty());
    // The toolbar slideshow is unwanted while the menu one is wanted for a browsed listing.
    EXPECT_FALSE(m_window->commandWanted("tbSlideShow"));
    EXPECT_TRUE(m_window->commandWanted("menuSlideshow"));
}

TEST_F(WindowTest, NewListingWhileLoadingNeverShowsOldThumbnails)
{
    // Two albums of 200 pictures; the decoder paints album A red and album B
    // blue, and holds picture 10 of A until the window asks the loader to stop.
    std::vector<std::string> a;
    std::vector<std::string> b;
    // One small picture copied 400 times keeps the set-up quick; the maker below ignores the
    // content anyway.
    writeJpeg(m_program / "one.jpg", 8, 8, Qt::gray);
    for (int i = 0; i < 200; ++i) {
        for (auto* list : {&a, &b}) {
            const fs::path p = m_program / (list == &a ? "A" : "B") / ("p" + std::to_string(i) + ".jpg");
            fs::create_directories(p.parent_path());
            fs::copy_file(m_program / "one.jpg", p);
            list->push_back(p.string());
        }
    }
    prepare([&](AlbumDB& db) {
        db.InsertAlbum(0, AlbumData{"A", "", ""});
        db.AddPictures(a);
        db.InsertAlbum(0, AlbumData{"B", "", ""});
        db.AddPictures(b);
    });
    // Set by the worker once it is inside picture 10 of album A.
    std::atomic<bool> atTen{false};
    // Assigned once open returns; no decoding runs until events are processed, so the maker never
    // reads it null.
    LoaderShared* shared = nullptr;
    open([&](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        const bool inA = path.find("/A/") != std::string::npos;
        if (inA && path.ends_with("/p10.jpg")) {
            atTen = true;
            // Holds this worker until the window asks the loader to stop, so the switch to B
            // happens mid-loading.
            while (!shared->stopFlag.load())
                std::this_thread::yield();
        }
        // Colour by album, so any thumbnail from A left in the list shows red.
        thumbnail = QImage(bound, bound / 2, QImage::Format_RGB888);
        thumbnail.fill(inA ? Qt::red : Qt::blue);
        size = QSize(4000, 2000);
    });
    shared = m_window->loaderShared().get();
    waitForLoaders(1);
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("A"));
    // The main thread spins without processing events until A's loader is certainly running.
    while (!atTen.load())
        std::this_thread::yield();
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("B"));
    // Three ends: start-up, album A's stopped loader, then album B's.
    waitForLoaders(3);

    auto* list = child<QListWidget>("AlbumLV");
    ASSERT_EQ(list->count(), 200);
    for (int i = 0; i < list->count(); ++i) {
        const QImage t = shared->thumbnailOf(*TMainFrm::itemData(list->item(i)));
        ASSERT_FALSE(t.isNull());
        // Every thumbnail blue: nothing made for A survived the new listing.
        ASSERT_EQ(QColor(t.pixel(0, 0)), QColor(Qt::blue)) << "item " << i;
    }
}

TEST_F(WindowTest, StatusPanelsFollowTheirTextWidths)
{
    open();
    waitForLoaders(1);
    // Events are processed so the resize lays out the status panels before widths are read.
    m_window->resize(800, 600);
    QCoreApplication::processEvents();
    auto grid = [&](int n) { return child<QLabel>(("Grid" + std::to_string(n)).c_str()); };
    const int client = child<QWidget>("StatusPanel")->width();
    const QFontMetrics metrics = m_window->fontMetrics();

    m_window->SetStatusPanel(0, "");
    // An empty text gets the least width, 72.
    EXPECT_EQ(grid(0)->width(), 72);
    m_window->SetStatusPanel(0, QString(200, 'W'));
    // 200 wide letters are clamped at the most width, 150.
    EXPECT_EQ(grid(0)->width(), 150);
    const QString middle = "A middle-sized name";
    m_window->SetStatusPanel(2, middle);
    // Text width plus 4, kept within 72 to 150; an advance of 100 gives 104.
    EXPECT_EQ(grid(2)->width(), std::clamp(metrics.horizontalAdvance(middle) + 4, 72, 150));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(grid(i)->x(), grid(i - 1)->x() + grid(i - 1)->width() + 2) << "panel " << i;

    auto* grid5 = child<QWidget>("Grid5");
    m_window->ShowProgress();
    // The progress panel is 124 wide starting 130 from the right, leaving 6 pixels free at the
    // edge.
    EXPECT_EQ(grid5->x(), client - 130);
    EXPECT_EQ(grid5->width(), 124);
    // Panel 4 takes what is left up to the progress panel.
    EXPECT_EQ(grid(4)->width(), client - grid(4)->x() - 124);
    m_window->HideProgress();
    // Hidden, the progress panel takes no width and panel 4 reaches the edge.
    EXPECT_EQ(grid5->width(), 0);
    EXPECT_EQ(grid(4)->width(), client - grid(4)->x());
}

TEST_F(WindowTest, SplitterPositionsComeFromTheSettingsAndGoBackAtClosing)
{
    // The splitter positions are read from the Set section.
    test::writeFile(m_data / "pictura.ini", "[Set]\nLeftTreeWidth=300\nExifViewTop=180\n");
    open();
    waitForLoaders(1);
    auto* left = child<QSplitter>("LeftSplitter");
    auto* bottom = child<QSplitter>("TvBottomSplitter");
    EXPECT_EQ(left->sizes().front(), 300);
    EXPECT_EQ(bottom->sizes().front(), 180);

    left->setSizes({260, 600});
    bottom->setSizes({220, 300});
    m_window->close();
    const std::string ini = test::readFile(m_data / "pictura.ini");
    // The newline in the search makes sure 260 is the whole value, not the start of a longer
    // number.
    EXPECT_NE(ini.find("LeftTreeWidth=260\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ExifViewTop=220\n"), std::string::npos) << ini;
}

TEST_F(WindowTest, ASettingsFileThatIsAFifoGivesTheDefaultsAndAMessage)
{
    // Read blindly, a FIFO with no writer would hold the start-up forever.
    const fs::path ini = m_data / "pictura.ini";
    // A named pipe where the settings file belongs.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    // A non-default value first, so 80 afterwards proves the defaults were applied.
    Settings.ThumbSize = 150;
    open();
    waitForLoaders(1);
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.front(), "Cannot read the file " + ini.string()
                                      + ": it is a FIFO (a named pipe), not a file. The settings start from their "
                                        "defaults.");
    EXPECT_EQ(Settings.ThumbSize, 80);
    // The start-up goes on to the sample album despite the settings failure.
    EXPECT_EQ(child<QTreeWidget>("AlbumTV")->topLevelItemCount(), 1) << "the window works on";
    m_messages.clear();
    m_window->close();
    ASSERT_EQ(m_messages.size(), 1u) << "closing says the settings were not saved";
    // A prefix check: rfind at 0 returns 0 only when the message starts with this text.
    EXPECT_EQ(m_messages.front().rfind("Unable to write to " + ini.string(), 0), 0u);
    // The pipe is left as it was, not replaced by a file.
    EXPECT_TRUE(fs::is_fifo(ini));
}

TEST_F(WindowTest, ACorruptPictureGetsABrokenCellAndTheRestTheirThumbnails)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        const fs::path p = m_program / ("p" + std::to_string(i) + ".jpg");
        // The third file is text, not a picture, under a picture name.
        if (i == 2)
            test::writeFile(p, "not a picture at all");
        else
            writeJpeg(p, 60, 40, Qt::darkGreen);
        paths.push_back(p.string());
    }
    prepare([&](AlbumDB& db) {
        db.InsertAlbum(0, AlbumData{"Five", "", ""});
        db.AddPictures(paths);
    });
    open();
    waitForLoaders(1);
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("Five"));
    waitForLoaders(2);

    auto* list = child<QListWidget>("AlbumLV");
    ASSERT_EQ(list->count(), 5);
    LoaderShared& shared = *m_window->loaderShared();
    // One pass so the list paints the loader's last results before the grab.
    QCoreApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ListItemData& data = *TMainFrm::itemData(list->item(i));
        // Only the text file lacks a thumbnail and is marked broken.
        EXPECT_EQ(shared.thumbnailOf(data).isNull(), i == 2);
        EXPECT_EQ(shared.isBroken(data), i == 2);
        // Every cell shows something inside its frame and can be selected.
        const QRect cell = list->visualItemRect(list->item(i));
        ASSERT_TRUE(shown.rect().contains(cell));
        const QColor base = list->palette().color(QPalette::Base);
        int drawn = 0;
        // Counts pixels other than the list's base colour, 10 pixels in from each edge of the
        // cell; more than 50 means something is drawn there.
        for (int y = cell.top() + 10; y < cell.bottom() - 10; ++y)
            for (int x = cell.left() + 10; x < cell.right() - 10; ++x)
                drawn += QColor(shown.pixel(x, y)) != base ? 1 : 0;
        EXPECT_GT(drawn, 50);
        list->setCurrentItem(list->item(i));
        EXPECT_TRUE(list->item(i)->isSelected());
    }
    // A corrupt picture is shown as broken without a message, unlike a missing file.
    EXPECT_TRUE(m_messages.empty()) << "the loader reports nothing";
}

TEST_F(WindowTest, AMissingFileIsReportedOnceAcrossRelistings)
{
    const fs::path missing = m_program / "gone.jpg";
    prepare([&](AlbumDB& db) {
        db.InsertAlbum(0, AlbumData{"Trip", "", ""});
        writeJpeg(m_program / "a.jpg", 40, 30, Qt::red);
        db.AddPictures({(m_program / "a.jpg").string(), missing.string()});
    });
    open();
    waitForLoaders(1);
    child<QTreeWidget>("AlbumTV")->setCurrentItem(node("Trip"));
    waitForLoaders(2);
    // A tab change, new options and a new thumbnail size list the album again.
    auto* tabs = child<QTabBar>("TVTypeTab");
    // Away and back lists the album again: loader 3.
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    waitForLoaders(3);
    // Relisting the current album is loader 4.
    m_window->SelectAlbumNode(m_window->currentAlbumNode(), true);
    waitForLoaders(4);
    // A thumbnail size change lists again: loader 5.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(WM_THUMBSIZE_CHANGED));
    waitForLoaders(5);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a.jpg"}));
    // Four listings of the album, one message for the missing file.
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Can't open " + missing.string() + ", File not found"}));
}

TEST_F(WindowTest, TheExifPanelEmptiesWhenTheListChangesAndFollowsTheBackground)
{
    // The second sample picture gets EXIF data, so selecting it fills the panel.
    fs::copy_file(PICTURA_SAMPLE_WITH_EXIF, m_program / "sample" / "sample.jpg", fs::copy_options::overwrite_existing);
    open();
    waitForLoaders(1);
    auto* list = child<QListWidget>("AlbumLV");
    auto* exif = child<QTableWidget>("ExifInfo_ListView");
    list->setCurrentItem(list->item(1));
    ASSERT_GT(exif->rowCount(), 0);

    // The colour's low byte becomes red, so this value shows as red 0x60, green 0x40, blue 0x20.
    Settings.BackGroundColor = 0x00204060;
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(WM_BKCOLOR_CHANGED));
    QCoreApplication::processEvents();
    EXPECT_EQ(exif->palette().color(QPalette::Base), QColor(0x60, 0x40, 0x20));
    int following = 0;
    for (int row = 0; row < exif->rowCount(); ++row)
        following += exif->item(row, 0)->background().style() == Qt::NoBrush ? 1 : 0;
    EXPECT_GT(following, 0) << "rows in the background colour show the panel's colour";

    // Relisting empties the EXIF panel before the new loader ends.
    m_window->SelectAlbumNode(m_window->currentAlbumNode(), true);
    EXPECT_EQ(exif->rowCount(), 0);
    waitForLoaders(2);
}

TEST_F(WindowTest, DeletingAPictureLeavesNothingSelectedAndMakesNoThumbnailTwice)
{
    // Guarded by the mutex because loader workers append from their own threads.
    std::vector<std::string> made;
    std::mutex madeLock;
    open([&](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        {
            std::lock_guard lock(madeLock);
            made.push_back(fs::path(path).filename().string());
        }
        test::plainThumbnail(path, bound, thumbnail, size);
    });
    waitForLoaders(1);
    auto* list = child<QListWidget>("AlbumLV");
    list->setCurrentItem(list->item(0));
    // Yes answers the question whether to delete.
    m_answer = platform::MsgResult::Yes;
    child<QAction>("menuDeletepicture")->trigger();
    waitForLoaders(2);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"sample.jpg"}));
    // After the deletion nothing is selected and there is no current item, so the command is no
    // longer wanted.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_FALSE(m_window->commandWanted("menuDeletepicture"));
    // Delete again (and Enter on the question): nothing is asked, nothing goes.
    child<QAction>("menuDeletepicture")->trigger();
    EXPECT_EQ(list->count(), 1);
    // Two workers make thumbnails at once, so only the set is fixed.
    std::lock_guard lock(madeLock);
    std::sort(made.begin(), made.end());
    // Each sample picture decoded once: the deletion made no thumbnail again.
    EXPECT_EQ(made, (std::vector<std::string>{"flower.jpg", "sample.jpg"}));
}

TEST_F(WindowTest, ASecondStartOnTheSameDataFolderRaisesTheFirstAndHandsOverItsPaths)
{
    open();
    waitForLoaders(1);
    // Listens on the same data folder as the window; each hand-over records its paths and brings
    // the window forward.
    SingleInstance first(m_data.path());
    std::vector<QStringList> handed;
    ASSERT_TRUE(first.listen([this, &handed](const QStringList& paths) {
        handed.push_back(paths);
        m_window->BringToFront();
    }));
    // Minimized so that raising it can be seen.
    m_window->showMinimized();
    ASSERT_TRUE(m_window->isMinimized());

    SingleInstance other(m_program.path());
    // Each data folder has its own socket, so asking from another folder finds no one.
    EXPECT_FALSE(other.askRunning()) << "another data folder runs on its own";
    SingleInstance second(m_data.path());
    // Asking with no paths still reaches the first and raises its window, handing over an empty
    // list.
    EXPECT_TRUE(second.askRunning());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isMinimized(); }));
    // A space, a newline and non-ASCII letters must all pass through unchanged.
    const QStringList paths{QStringLiteral("/photos/a b.jpg"), QStringLiteral("/photos/line\nbreak/\u00e9t\u00e9.jpg")};
    EXPECT_TRUE(second.askRunning(paths));
    EXPECT_TRUE(QTest::qWaitFor([&handed] { return handed.size() == 2; }));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0].isEmpty());
    EXPECT_EQ(handed[1], paths);
}

TEST(SingleInstanceTest, TakesOverASocketLeftByAKilledManagerAndKeepsOneThatAnswers)
{
    test::TempDir data;
    // The socket path is derived from the data folder.
    const QByteArray path = SingleInstance::socketPath(data.path()).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit in sun_path; the zeroed address ends it with a zero byte.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    // What a killed manager leaves: the socket's file, nobody behind it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding makes the socket's file; closing leaves it with no listener.
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    int handed = 0;
    QStringList last;
    {
        // Listening succeeds despite the file left behind.
        SingleInstance first(data.path());
        ASSERT_TRUE(first.listen([&handed, &last](const QStringList& paths) {
            ++handed;
            last = paths;
        }));
        struct stat socketFile;
        ASSERT_EQ(::lstat(path.constData(), &socketFile), 0);
        // The socket file is readable and writable by its owner only.
        EXPECT_EQ(socketFile.st_mode & 0777, 0600u);

        SingleInstance second(data.path());
        // Asking with no paths counts as the first hand-over, with an empty list.
        EXPECT_TRUE(second.askRunning());
        EXPECT_TRUE(QTest::qWaitFor([&handed] { return handed == 1; }));
        // Asking is how a second listener finds the first one there.
        EXPECT_FALSE(second.listen([](const QStringList&) {})) << "a manager answers on it";
        EXPECT_TRUE(QTest::qWaitFor([&handed] { return handed == 2; }));
        // A stranger that sends more than any start would is hung up on and
        // hands over nothing.
        std::thread stranger([&address] {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                const std::string flood(1'200'000, 'x');
                static_cast<void>(::send(socket, flood.data(), flood.size(), MSG_NOSIGNAL));
            }
            ::close(socket);
        });
        // The stranger's connection ends as a third hand-over whose list is empty.
        EXPECT_TRUE(QTest::qWaitFor([&handed] { return handed == 3; }));
        stranger.join();
        EXPECT_TRUE(last.isEmpty());
    }
    // Gone with the manager that made it.
    EXPECT_NE(::access(path.constData(), F_OK), 0);
    // With nothing listening, asking again finds no manager.
    EXPECT_FALSE(SingleInstance(data.path()).askRunning());
}

TEST_F(WindowTest, OpenedFilesShowSelectedInTheBrowseTabAtTheirFolder)
{
    test::TempDir folder;
    fs::create_directories(folder / "trip");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        writeJpeg(folder / "trip" / name, 20, 20, Qt::yellow);
    test::writeFile(folder / "trip/notes.txt", "not a picture");
    open();
    waitForLoaders(1);
    // A non-picture first, then a path through "..", then a plain one; the folder shown is that of
    // the pictures.
    m_window->OpenPaths({QString::fromStdString((folder / "trip/notes.txt").string()),
                         QString::fromStdString((folder / "trip/../trip/b.jpg").string()),
                         QString::fromStdString((folder / "trip/c.jpg").string())});
    EXPECT_TRUE(m_window->browseMode());
    EXPECT_EQ(child<QTabBar>("TVTypeTab")->currentIndex(), 1);
    auto* browse = child<QTreeWidget>("BrowseTV");
    ASSERT_NE(browse->currentItem(), nullptr);
    // The browse tree's current folder is the normalised folder, without the "..".
    EXPECT_EQ(TSysTreeView::dataOf(browse->currentItem()).path, (folder / "trip").string());
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    // The first given picture the list shows.
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->selectedItems().front()->text().toStdString(), "b.jpg");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowTest, AnOpenedFolderBecomesAnAlbumOfItsPicturesInNameOrderWhenTheOfferIsTaken)
{
    test::TempDir folder;
    fs::create_directories(folder / "Summer 2026/sub");
    for (const char* name : {"c.jpg", "A.JPG", "b.jpeg", "sub/d.jpg"})
        writeJpeg(folder / "Summer 2026" / name, 20, 20, Qt::yellow);
    // A picture under a .gif name is not taken into the album.
    writeJpeg(folder / "Summer 2026/notes.gif", 20, 20, Qt::yellow);
    fs::create_directories(folder / "empty");
    open();
    waitForLoaders(1);
    const QString summer = QString::fromStdString((folder / "Summer 2026").string());

    // Declining the offer: one question, no album made.
    m_answer = platform::MsgResult::No;
    m_window->OpenPaths({summer});
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(node(QStringLiteral("Summer 2026")), nullptr) << "declined: nothing made";

    m_answer = platform::MsgResult::Yes;
    m_window->OpenPaths({summer});
    QTreeWidgetItem* album = node(QStringLiteral("Summer 2026"));
    ASSERT_NE(album, nullptr);
    // The new album is top-level, current, and shown in the album tab.
    EXPECT_EQ(album->parent(), nullptr);
    EXPECT_EQ(tree()->currentItem(), album);
    EXPECT_FALSE(m_window->browseMode());
    // Name order ignoring letter case; the picture in the subfolder is not included.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"A.JPG", "b.jpeg", "c.jpg"}));

    m_messages.clear();
    // A folder with no pictures gives 0, a message, and no album.
    EXPECT_EQ(m_window->MakeAlbumOfFolder(QString::fromStdString((folder / "empty").string())), 0);
    EXPECT_EQ(m_messages.size(), 1u) << "a folder without pictures is said, not made an album";
    EXPECT_EQ(node(QStringLiteral("empty")), nullptr);
}
