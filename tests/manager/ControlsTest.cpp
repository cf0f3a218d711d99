// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTreeWidgetItem>

#include <stdlib.h>

#include "Error.h"
#include "Imageex.h"
#include "MessageBox.h"
#include "Systreeviewmain.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;

namespace {

// Scans only the direct children and compares column 0, returning the first match or nullptr when
// none has that caption, so callers that go on to use the item check it with ASSERT_NE first.
QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& name)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    return nullptr;
}

// Captions come back in child order, so comparing against a QStringList checks both which folders
// were listed and how they were sorted.
QStringList captionsOf(QTreeWidgetItem* parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(0);
    return names;
}

// The tree rooted in a home folder made for the test.
class SysTreeTest : public ::testing::Test {
protected:
    // HOME is redirected and the folders are created before Initialize, because the tree takes its
    // Home node and start selection from HOME. The set mixes visible folders, a hidden one
    // (.config), a folder holding only a hidden one (Camera), a nested one (Zoo/a) and a plain
    // file, so the listing and expand-button rules each have a case.
    void SetUp() override
    {
        // getenv returns null when HOME is unset; storing an empty string instead keeps TearDown
        // from building a std::string from null.
        m_oldHome = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", m_home.str().c_str(), 1);
        for (const char* folder : {"Albums/2024", "Camera/.thumbnails", "Empty", "Zoo/a", ".config/x"})
            fs::create_directories(m_home / folder);
        test::writeFile(m_home / "notes.txt", "x");
        // Every request is recorded and answered Ok, so a reporting path carries on as if the user
        // acknowledged it; the previous handler is kept so TearDown can restore it.
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            m_messages.push_back(r.text);
            return platform::MsgResult::Ok;
        });
        m_tree.Initialize();
    }
    void TearDown() override
    {
        platform::setMessageHandler(m_previous);
        setenv("HOME", m_oldHome.c_str(), 1);
    }
    // The Home node sits under the single top-level item; this returns nullptr if the tree did not
    // create it.
    QTreeWidgetItem* home() { return childNamed(m_tree.topLevelItem(0), "Home"); }

    // Declared first so it is constructed before SetUp uses it and destroyed last, after m_tree,
    // which holds paths inside it.
    test::TempDir m_home;
    std::string m_oldHome;
    platform::MessageHandler m_previous;
    std::vector<QString> m_messages;
    TSysTreeView m_tree;
};

} // namespace

// The root is the only top-level item and is populated up front, while Home is left unread. The
// temporary home has no Desktop folder, so the selected root resolves to the home path itself.
TEST_F(SysTreeTest, RootHoldsHomeAndFileSystemAndIsExpanded)
{
    ASSERT_EQ(m_tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = m_tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "Desktop");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(TSysTreeView::dataOf(root).populated);
    // The root can be selected, and is at the start: it stands for the
    // desktop folder (the home folder where there is none).
    EXPECT_TRUE(root->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(root->isSelected());
    EXPECT_EQ(m_tree.selectedPath(), m_home.str());
    ASSERT_NE(home(), nullptr);
    EXPECT_EQ(TSysTreeView::dataOf(home()).path, m_home.str());
    EXPECT_FALSE(TSysTreeView::dataOf(home()).populated);
    QTreeWidgetItem* fileSystem = childNamed(root, "File System");
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_EQ(TSysTreeView::dataOf(fileSystem).path, "/");
    for (int i = 0; i < root->childCount(); ++i)
        EXPECT_EQ(root->child(i)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator)
            << "the root's children always show an expand button";
    // Zero children before expansion, even though Albums, Camera, Empty and Zoo exist, shows
    // listing is deferred.
    EXPECT_EQ(home()->childCount(), 0) << "branches are read on first expansion";
}

// Expanding Home lists only visible folders, sorted: .config is hidden and notes.txt is a file, so
// four names remain. Albums (holding 2024) and Zoo (holding a) get a button. Camera holds only
// .thumbnails and Empty holds nothing, so neither gets one.
TEST_F(SysTreeTest, ExpansionListsVisibleSubFoldersWithButtonsOnlyWhereNeeded)
{
    home()->setExpanded(true);
    EXPECT_EQ(captionsOf(home()), (QStringList{"Albums", "Camera", "Empty", "Zoo"}));
    EXPECT_TRUE(TSysTreeView::dataOf(home()).populated);
    struct Case {
        const char* name;
        bool button;
    };
    for (const Case c : {Case{"Albums", true}, Case{"Camera", false}, Case{"Empty", false}, Case{"Zoo", true}}) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem* node = childNamed(home(), c.name);
        EXPECT_EQ(node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, c.button);
        EXPECT_EQ(TSysTreeView::dataOf(node).path, (m_home / c.name).string());
    }
    // A successful read must not report anything through the message handler.
    EXPECT_TRUE(m_messages.empty());
}

// Added is created after the first read. It must not show up, and the first child must be the same
// item pointer, proving a second expansion neither rereads nor rebuilds the children.
TEST_F(SysTreeTest, SecondExpansionDoesNotReadAgain)
{
    home()->setExpanded(true);
    QTreeWidgetItem* first = home()->child(0);
    fs::create_directories(m_home / "Added");
    home()->setExpanded(false);
    home()->setExpanded(true);
    EXPECT_EQ(home()->childCount(), 4);
    EXPECT_EQ(home()->child(0), first);
}

// Albums is deleted after being listed, so expanding it fails. The failure must give exactly one
// message naming the path, leave populated false and collapse the item. Once the folder exists
// again, expanding rereads it and finds only 2025.
TEST_F(SysTreeTest, UnreadableFolderIsReportedAndTriedAgain)
{
    home()->setExpanded(true);
    QTreeWidgetItem* albums = childNamed(home(), "Albums");
    fs::remove_all(m_home / "Albums");
    albums->setExpanded(true);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].startsWith("Can't open " + QString::fromStdString((m_home / "Albums").string())))
        << m_messages[0].toStdString();
    EXPECT_FALSE(TSysTreeView::dataOf(albums).populated);
    EXPECT_FALSE(albums->isExpanded());

    fs::create_directories(m_home / "Albums" / "2025");
    albums->setExpanded(true);
    EXPECT_EQ(captionsOf(albums), QStringList{"2025"});
    EXPECT_TRUE(TSysTreeView::dataOf(albums).populated);
}

// HasChildFolder ignores hidden folders and files, accepts a trailing slash, and returns false
// rather than failing for a missing path. The compare returns -1, 0 or 1 by bytes, so uppercase B
// (0x42) sorts before a (0x61).
TEST(SysTreeStaticTest, HasChildFolderAndCompare)
{
    test::TempDir dir;
    fs::create_directories(dir / "hiddenonly" / ".git");
    fs::create_directories(dir / "visible" / "sub");
    fs::create_directories(dir / "filesonly");
    test::writeFile(dir / "filesonly" / "a.jpg", "x");
    EXPECT_FALSE(TSysTreeView::HasChildFolder((dir / "hiddenonly").string()));
    EXPECT_TRUE(TSysTreeView::HasChildFolder((dir / "visible").string()));
    EXPECT_TRUE(TSysTreeView::HasChildFolder((dir / "visible").string() + "/"));
    EXPECT_FALSE(TSysTreeView::HasChildFolder((dir / "filesonly").string()));
    EXPECT_FALSE(TSysTreeView::HasChildFolder((dir / "missing").string()));

    EXPECT_EQ(TSysTreeView::SysTreeViewCompare("a", "b"), -1);
    EXPECT_EQ(TSysTreeView::SysTreeViewCompare("b", "a"), 1);
    EXPECT_EQ(TSysTreeView::SysTreeViewCompare("B", "a"), -1) << "byte by byte";
    EXPECT_EQ(TSysTreeView::SysTreeViewCompare("same", "same"), 0);
}

// Placement centres the bitmap and scales only to shrink. For 160x120 in 169x169 the offsets are
// (169-160)/2=4 and (169-120)/2=24. A 338x100 bitmap scales by 169/338 to 169x50, with
// y=(169-50)/2=59; the tall case mirrors this.
TEST(ImageExTest, PlacementCentresAndNeverEnlarges)
{
    struct Case {
        const char* name;
        QSize client, bitmap;
        QRect expected;
    };
    const Case cases[] = {
        {"EXIF thumbnail fits", {169, 169}, {160, 120}, {4, 24, 160, 120}},
        {"wide picture shrinks", {169, 169}, {338, 100}, {0, 59, 169, 50}},
        {"tall picture shrinks", {169, 169}, {100, 338}, {59, 0, 50, 169}},
        {"exact fit", {169, 169}, {169, 169}, {0, 0, 169, 169}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TImageEx::placement(c.client, c.bitmap), c.expected);
    }
}

TEST(ImageExTest, LoadReportsTheRecordedSizeAndDrawsTheThumbnailCentred)
{
    TImageEx preview;
    preview.resize(169, 169);
    // The injected decoder stands in for file reading: a path containing "broken" throws, and any
    // other gives a 160x120 blue bitmap while recording a 3000x2000 picture size.
    preview.setDecoder([](const std::string& path, QImage& bitmap, QSize& size) {
        if (path.find("broken") != std::string::npos)
            throw Error("Read file error: broken.jpg");
        bitmap = QImage(160, 120, QImage::Format_RGB888);
        bitmap.fill(Qt::blue);
        size = QSize(3000, 2000);
    });
    QSignalSpy changes(&preview, &TImageEx::OnPictureChange);

    preview.LoadFromFile("/photos/IMG_0001.JPG");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(preview.loaded());
    EXPECT_EQ(preview.fileName(), "IMG_0001.JPG");
    // The info text reports the recorded size, 3000 x 2000, not the 160x120 bitmap that is drawn.
    EXPECT_EQ(preview.GetPictureInfo(), "3000 x 2000 x 32b");
    const QImage shot = preview.grab().toImage();
    // Matches the placement case above; (84,84) lies inside the drawn area, which spans x 4..163
    // and y 24..143.
    EXPECT_EQ(preview.drawRect(), QRect(4, 24, 160, 120));
    EXPECT_EQ(QColor(shot.pixel(4, 24)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shot.pixel(84, 84)), QColor(Qt::blue));

    // A failed load propagates the decoder's Error, emits no change signal and keeps the previous
    // name and info.
    EXPECT_THROW(preview.LoadFromFile("/photos/broken.jpg"), Error);
    EXPECT_EQ(changes.count(), 1) << "no change event for a failed load";
    EXPECT_EQ(preview.fileName(), "IMG_0001.JPG");
    EXPECT_EQ(preview.GetPictureInfo(), "3000 x 2000 x 32b");

    // An empty path clears the preview and, unlike a failure, emits a change.
    preview.LoadFromFile("");
    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(preview.loaded());
    EXPECT_TRUE(preview.fileName().isEmpty());
    EXPECT_TRUE(preview.GetPictureInfo().isEmpty());
}

// With no picture the whole client area, from corner (0,0) to corner (168,168), is painted with
// the brush set by SetBrush.
TEST(ImageExTest, EmptyPreviewFillsWithItsBrush)
{
    TImageEx preview;
    preview.resize(169, 169);
    preview.SetBrush(QBrush(QColor(1, 2, 3)));
    const QImage shot = preview.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(1, 2, 3));
    EXPECT_EQ(QColor(shot.pixel(168, 168)), QColor(1, 2, 3));
}
