// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's start-up, password, window and list drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "ViewerTestSupport.h"

using namespace pictura;
using namespace pictura::viewer;
using namespace pictura::test;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Start-up

TEST_F(ViewerTest, StartUpEndsWithAMessageWhenThereIsNoAlbum)
{
    PackageBuilder empty(kStubLength);
    writeFile(dir / "bare.exe", empty.stub);                       // the stub as shipped
    writeFile(dir / "short.exe", empty.stub + std::string(500, 'h')); // half a header
    ASSERT_EQ(::mkfifo((dir / "pipe.exe").c_str(), 0600), 0);        // would block a reader
    struct Case {
        const char* name;
        fs::path path;
        CommStrId message;
    };
    const Case cases[] = {
        {"missing file", dir / "missing.exe", CommStrId::CannotOpenAlbum},
        {"FIFO", dir / "pipe.exe", CommStrId::CannotOpenAlbum},
        {"bare stub", dir / "bare.exe", CommStrId::NoAlbumInFile},
        {"header cut short", dir / "short.exe", CommStrId::NoAlbumInFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        requests.clear();
        auto window = open(c.path);
        EXPECT_FALSE(window->ready());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], text(c.message));
        EXPECT_EQ(requests[0].icon, platform::MsgIcon::Error);
        EXPECT_EQ(requests[0].title, window->applicationTitle());
    }
}

TEST_F(ViewerTest, WindowShowsTheAlbumWithItsCaptionAndTexts)
{
    PackageBuilder b(kStubLength);
    addPicture(b, "red.jpg", red);
    auto window = open(write(b, "my.holiday.exe"));
    ASSERT_TRUE(window->ready());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->applicationTitle(), QStringLiteral("my.holiday"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("my.holiday - ") + CommStr(CommStrId::AlbumTitle));
    EXPECT_EQ(window->size(), QSize(549, 419));
    EXPECT_EQ(window->listView()->gridSize(), QSize(112, 127));
    EXPECT_EQ(window->listView()->palette().color(QPalette::Base), QColor(191, 219, 239));

    struct Tip {
        const char* object;
        CommStrId text;
    };
    for (const Tip& t : {Tip{"Release", CommStrId::HintRelease}, Tip{"Play", CommStrId::HintPlay},
                         Tip{"Option", CommStrId::HintOption}, Tip{"About", CommStrId::HintAbout}}) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(t.object));
        ASSERT_NE(action, nullptr) << t.object;
        EXPECT_EQ(action->toolTip(), CommStr(t.text)) << t.object;
    }
    auto* menu = window->findChild<QMenu*>(QStringLiteral("LVPopupMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, (QStringList{CommStr(CommStrId::MenuExportSingle), "-", CommStr(CommStrId::MenuExifInfo),
                                    "-", CommStr(CommStrId::MenuProperty)}));
}

// Answers the password prompt when it opens: types each answer and presses
// OK; cancels when the answers run out.
class PromptAnswers : public QObject {
public:
    explicit PromptAnswers(std::vector<QString> answers) : m_answers(std::move(answers))
    {
        QTimer::singleShot(0, this, [this] { step(); });
    }
    int prompts = 0;

private:
    void step()
    {
        auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!prompt || prompt->objectName() != QLatin1String("PassDlg")) {
            QTimer::singleShot(0, this, [this] { step(); });
            return;
        }
        if (prompt != m_last)
            ++prompts;
        m_last = prompt;
        if (m_answers.empty()) {
            prompt->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
            return;
        }
        prompt->findChild<QLineEdit*>(QStringLiteral("editPass"))->insert(m_answers.front());
        m_answers.erase(m_answers.begin());
        prompt->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        QTimer::singleShot(0, this, [this] { step(); });
    }
    std::vector<QString> m_answers;
    QObject* m_last = nullptr;
};

TEST_F(ViewerTest, PasswordIsAskedUntilRightOrCancelled)
{
    PackageBuilder b(kStubLength);
    b.header.passwordFlag = kPasswordAsked;
    b.header.scrambleByte = 17;
    b.header.scrambledPassword = ScramblePassword("Open Sesame", 17);
    b.header.hint = "two words";
    addPicture(b, "red.jpg", red);
    const fs::path locked = write(b, "locked.exe");
    struct Case {
        const char* name;
        std::vector<QString> answers;
        bool ready;
        std::size_t refusals;
    };
    const std::vector<Case> cases = {
        {"right at once", {"Open Sesame"}, true, 0},
        {"other case refused", {"open sesame", "OPEN SESAME", "Open Sesame"}, true, 2},
        {"cancelled", {}, false, 0},
        {"cancelled after a wrong one", {"Open"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        PromptAnswers answering(c.answers);
        auto window = open(locked);
        EXPECT_EQ(answering.prompts, 1);
        EXPECT_EQ(window->ready(), c.ready);
        EXPECT_EQ(messages, std::vector<std::string>(c.refusals, text(CommStrId::PassInvalid)));
        EXPECT_EQ(window->itemCount(), c.ready ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// The list

TEST_F(ViewerTest, ItemsAreDrawnInFramesAndTheSelectedOneIsHighlighted)
{
    auto window = openThree();
    window->resize(549, 419);
    window->show();
    QListWidget* list = window->listView();
    const QRect cell = list->visualItemRect(list->item(0));
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);

    auto at = [&](int dx, int dy) {
        return list->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(dx, dy));
    };
    list->clearSelection();
    list->setCurrentItem(nullptr);
    EXPECT_EQ(at(0, 0), QColor(0xC0, 0xC0, 0xC0));                 // silver frame
    EXPECT_EQ(at(1, 52), QColor(191, 219, 239));                    // inside the frame, beside the picture
    EXPECT_NEAR(at(52, 52).red(), 255, 8);                          // the 100 x 50 thumbnail, centred
    EXPECT_EQ(at(52, 20), QColor(191, 219, 239));                   // above it

    select(*window, 0);
    EXPECT_EQ(at(0, 0), highlight);                                  // 3-pixel highlight frame
    EXPECT_EQ(at(1, 1), highlight);
    const int textTop = 102 + 3;
    EXPECT_EQ(at(52, textTop + 3), highlight);                       // caption on the highlight
}

// More thumbnails than the list keeps in memory: the earliest are dropped,
// and one drawn again is made again from the package, as it was.
TEST_F(ViewerTest, ThumbnailsDroppedFromMemoryAreMadeAgainWhenDrawn)
{
    const std::string picture = jpeg(128, 128, Qt::red);
    const std::size_t thumbnailBytes = 100 * 100 * 3;
    const int count = static_cast<int>(TExeMainForm::kThumbnailCacheBytes / thumbnailBytes) + 100;
    PackageBuilder b(kStubLength);
    addPicture(b, "first.jpg", jpeg(128, 64, Qt::blue), caption("Ann", "The first"));
    for (int i = 1; i < count; ++i)
        addPicture(b, "p" + std::to_string(i) + ".jpg", picture);
    auto window = open(write(b));
    ASSERT_EQ(window->itemCount(), count);

    // Never drawn, the first thumbnail went first; the rest of its entry is
    // still there.
    std::optional<ListItemData> first = window->itemData(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->thumbnail.isNull());
    EXPECT_EQ(first->name, "first.jpg");
    EXPECT_EQ(first->sizeText, "128 x 64");
    EXPECT_EQ(window->ListViewInfoTip(*first), QStringLiteral("The first"));
    EXPECT_FALSE(window->itemData(count - 1)->thumbnail.isNull());

    bool broken = true;
    EXPECT_TRUE(window->listThumbnail(0, broken).isNull());
    EXPECT_FALSE(broken);
    QImage remade;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        remade = window->listThumbnail(0, broken);
        return !remade.isNull() || broken;
    }, 10000));
    ASSERT_FALSE(remade.isNull());
    EXPECT_FALSE(broken);
    EXPECT_EQ(remade.size(), QSize(100, 50));
    EXPECT_NEAR(remade.pixelColor(50, 25).blue(), 255, 8);
}

TEST_F(ViewerTest, InfoTipIsTheComment)
{
    auto window = openThree();
    ASSERT_EQ(window->itemCount(), 3);
    EXPECT_EQ(window->ListViewInfoTip(*window->itemData(0)), QStringLiteral("First line\nsecond line"));
    EXPECT_EQ(window->ListViewInfoTip(*window->itemData(1)), QString());
}

TEST_F(ViewerTest, ContextMenuOnlyWithASelection)
{
    auto window = openThree();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("LVPopupMenu"));
    window->listView()->clearSelection();
    EXPECT_FALSE(window->ListViewContextPopup(QPoint(5, 5)));
    EXPECT_FALSE(menu->isVisible());
    select(*window, 1);
    EXPECT_TRUE(window->ListViewContextPopup(QPoint(5, 5)));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}
