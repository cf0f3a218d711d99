// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's loader, start-up and commands against packages written in the
// test behind a small fake stub.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include "Commstr.h"
#include "Common.h"
#include "Pipeline.h"
#include "JpegWriter.h"
#include "LongPictures.h"
#include "Main.h"
#include "MessageBox.h"
#include "PackageBuilder.h"
#include "Packagereader.h"
#include "RegistryKey.h"
#include "Release.h"
#include "Selfloadimage.h"
#include "Selfreg.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::viewer;
using pictura::test::PackageBuilder;
using pictura::test::readFile;
using pictura::test::writeFile;
namespace fs = std::filesystem;

namespace {

// The fake stub's length and the window's payload offset. The first record is expected at this
// length plus 944 bytes plus the music's length.
constexpr std::size_t kStubLength = 1500;

// Encodes the image in memory with Qt in the given format. A failed save records a failure and
// returns whatever was written.
std::string encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

// A flat 160 x 106 picture, used as a camera's EXIF thumbnail.
QImage small(QColor colour)
{
    QImage image(160, 106, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// A flat w x h JPEG. The loader tests check its size text and its scaled thumbnail.
std::string jpeg(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return encode(image, "JPG");
}

// A caption block holding an author and a comment.
std::array<std::uint8_t, 600> caption(const std::string& author, const std::string& comment)
{
    // The author starts at byte 0 and the comment at byte 20. Bytes not written stay zero, so
    // short strings end with a zero byte. Callers keep the author under 20 bytes and the comment
    // under 580.
    std::array<std::uint8_t, 600> block{};
    std::copy(author.begin(), author.end(), block.begin());
    std::copy(comment.begin(), comment.end(), block.begin() + 20);
    return block;
}

// Builds a well-formed record whose data length is exactly the byte count, with an all-zero
// caption by default. Tests that need a wrong length build the record themselves.
PackageBuilder& addPicture(PackageBuilder& b, const std::string& name, const std::string& bytes,
                           const std::array<std::uint8_t, 600>& block = {})
{
    PackagePictureRecord r;
    r.fileName = name;
    r.dataLength = static_cast<std::uint32_t>(bytes.size());
    r.caption = block;
    return b.raw(r, bytes);
}

// Runs the event loop until the window's loader has ended.
void waitForLoader(TExeMainForm& window)
{
    // A window whose loader already ended would never emit loaderFinished again, so the loop must
    // not start.
    if (window.loaderDone())
        return;
    QEventLoop loop;
    QObject::connect(&window, &TExeMainForm::loaderFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Like the show tests' handler, but it keeps each whole request for icon, title and button
        // checks. It answers with the queued answers in order, then with the default button once
        // the queue is empty.
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            messages.push_back(r.text.toStdString());
            requests.push_back(r);
            if (answers.empty())
                return r.defaultButton;
            const platform::MsgResult a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    }
    void TearDown() override { platform::setMessageHandler(m_previous); }

    // The file name matters: the window's application title is taken from it, for example
    // "my.holiday.exe" gives "my.holiday".
    fs::path write(const PackageBuilder& b, const std::string& name = "album.exe")
    {
        const fs::path path = dir / name;
        writeFile(path, b.bytes());
        return path;
    }

    // Builds the window and waits for its loader only when start-up succeeded, because a window
    // that is not ready is returned as it is. The folder chooser is installed afterwards. It
    // records each title and returns chosenFolder, and an empty chosenFolder stands for a
    // cancelled choice.
    std::unique_ptr<TExeMainForm> open(const fs::path& package)
    {
        ExeMainFormOptions options;
        options.packagePath = package;
        options.payloadOffset = static_cast<std::int64_t>(kStubLength);
        auto window = std::make_unique<TExeMainForm>(options);
        if (window->ready())
            waitForLoader(*window);
        window->setFolderChooser([this](QWidget*, const QString& title) {
            chooserTitles.push_back(title);
            return chosenFolder;
        });
        return window;
    }

    // A package of three pictures with captions, and its window.
    std::unique_ptr<TExeMainForm> openThree()
    {
        // The first caption's comment has a CRLF line break, which the info tip shows as a single
        // newline.
        PackageBuilder b(kStubLength);
        addPicture(b, "red.jpg", red, caption("Ann", "First line\r\nsecond line"));
        addPicture(b, "wide.JPEG", wide);
        addPicture(b, "blue.bmp", blue);
        return open(write(b));
    }

    // Selecting by current row must also select the item, since the commands act on the selection.
    void select(TExeMainForm& window, int row)
    {
        window.listView()->setCurrentRow(row);
        ASSERT_TRUE(window.listView()->item(row)->isSelected());
    }

    pictura::test::TempDir dir;
    std::vector<std::string> messages;
    std::vector<platform::MessageRequest> requests;
    std::vector<platform::MsgResult> answers;
    std::vector<QString> chooserTitles;
    QString chosenFolder;
    // Three shapes for the thumbnail rules: 300 x 150 shrinks to 100 x 50, 40 x 30 stays as it is,
    // and the tall 20 x 200 BMP shrinks to 10 x 100.
    const std::string red = jpeg(300, 150, Qt::red);
    const std::string wide = jpeg(40, 30, Qt::green);
    const std::string blue = encode([] {
        QImage image(20, 200, QImage::Format_RGB888);
        image.fill(Qt::blue);
        return image;
    }(), "BMP");

private:
    platform::MessageHandler m_previous;
};

// Messages are kept as UTF-8 std::string, so expected texts are taken in the same form.
std::string text(CommStrId id)
{
    return CommStrUtf8(id);
}

} // namespace

// ---------------------------------------------------------------------------
// The loader

TEST_F(ViewerTest, LoaderListsPicturesInPackageOrderWithTheirData)
{
    // Music stored ahead of the pictures moves the first record by its length, which the position
    // check below counts.
    PackageBuilder b(kStubLength);
    b.music = "music bytes";
    addPicture(b, "red.jpg", red, caption("Ann", "Sunset"));
    addPicture(b, "wide.JPEG", wide);
    addPicture(b, "blue.bmp", blue);
    const fs::path path = write(b);
    auto stream = PackageStream::openFile(path);
    std::vector<std::unique_ptr<ListItemData>> items;
    // Returning true asks for the next item.
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        items.push_back(std::move(item));
        return true;
    });

    struct Expected {
        const char* name;
        const char* size;
        QSize thumbnail;
        QRgb colour;
    };
    const Expected expected[] = {
        {"red.jpg", "300 x 150", QSize(100, 50), qRgb(255, 0, 0)},
        {"wide.JPEG", "40 x 30", QSize(40, 30), qRgb(0, 255, 0)}, // never enlarged
        {"blue.bmp", "20 x 200", QSize(10, 100), qRgb(0, 0, 255)},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ListItemData& item = *items[i];
        EXPECT_EQ(item.name, expected[i].name);
        EXPECT_EQ(item.sizeText, expected[i].size);
        EXPECT_EQ(item.thumbnail.size(), expected[i].thumbnail);
        // JPEG shifts flat colours slightly, hence the tolerance of 8 at the thumbnail's centre.
        const QColor centre = item.thumbnail.pixelColor(item.thumbnail.width() / 2, item.thumbnail.height() / 2);
        EXPECT_NEAR(centre.red(), qRed(expected[i].colour), 8);
        EXPECT_NEAR(centre.blue(), qBlue(expected[i].colour), 8);
        // The record position leads back to this picture's record.
        MemoryStream memory;
        PackagePictureRecord record;
        stream->seek(item.recordPosition);
        ASSERT_TRUE(ReadPackagePicture(*stream, memory, record));
        EXPECT_EQ(record.fileName, expected[i].name);
    }
    EXPECT_EQ(items[0]->recordPosition, static_cast<std::int64_t>(kStubLength + 944 + b.music.size()));
    EXPECT_TRUE(items[0]->captionBlock == caption("Ann", "Sunset"));

    // A receiver that wants no more gets nothing after it said so, though
    // the pictures after it were being made meanwhile.
    int delivered = 0;
    // Returning false at once must stop delivery after the first item.
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData>) {
        ++delivered;
        return false;
    });
    EXPECT_EQ(delivered, 1);
}

TEST_F(ViewerTest, LoaderListsNoMoreThanItsBoundOfPictures)
{
    // A package may hold more records than a list keeps in bounded memory:
    // the list ends at its bound, in package order.
    PackageBuilder b(kStubLength);
    addPicture(b, "one.bmp", blue);
    addPicture(b, "two.bmp", blue);
    addPicture(b, "three.bmp", blue);
    auto stream = PackageStream::openFile(write(b));
    std::vector<std::string> names;
    // The last argument bounds the list at two items, so the third record is never delivered.
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        names.push_back(item->name);
        return true;
    }, 1.0, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"one.bmp", "two.bmp"}));
}

TEST_F(ViewerTest, LoaderTakesTheExifThumbnailTurnedAsTheCameraWasHeld)
{
    // A phone picture stored sideways (orientation 6) whose EXIF thumbnail
    // is red while the picture is blue: the list shows the thumbnail, never
    // the decoded picture, and the size as shown.
    QImage small(160, 80, QImage::Format_RGB888);
    // The thumbnail is red and the stored picture blue, so the colour shows which of them the list
    // used.
    small.fill(Qt::red);
    QImage stored(300, 150, QImage::Format_RGB888);
    stored.fill(Qt::blue);
    sample::ExifBuilder exif;
    // 0x0112 is the EXIF orientation tag, and value 6 turns the stored picture a quarter turn. The
    // two longs give the pixel width and height. Shown upright, 300 x 150 becomes 150 x 300, and
    // the 160 x 80 thumbnail becomes 80 x 160, which fits the 100 box as 50 x 100.
    exif.shorts(0, 0x0112, {6}).longs(2, 0xA002, {300}).longs(2, 0xA003, {150})
        .thumbnail(sample::encodeJpeg(small));
    sample::JpegOptions options;
    options.exifBlock = exif.save();
    const sample::Bytes bytes = sample::encodeJpeg(stored, options);
    PackageBuilder b(kStubLength);
    addPicture(b, "phone.jpg", std::string(bytes.begin(), bytes.end()));
    auto stream = PackageStream::openFile(write(b));
    std::vector<std::unique_ptr<ListItemData>> items;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        items.push_back(std::move(item));
        return true;
    });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->sizeText, "150 x 300");
    EXPECT_EQ(items[0]->thumbnail.size(), QSize(50, 100));
    // Red at the centre of the 50 x 100 thumbnail proves the EXIF thumbnail was taken rather than
    // the blue picture.
    EXPECT_GT(items[0]->thumbnail.pixelColor(25, 50).red(), 230);
}

TEST_F(ViewerTest, LoaderMakesTheThumbnailOfThePictureBytesWhereverItsHeadEnds)
{
    // The loader reads a picture's head first and the rest only when it
    // needs it: the list must show what the whole bytes make.
    const QImage picture = test::grainyPicture(900, 600);
    // A real EXIF thumbnail of the flat 160 x 106 kind, with dimensions matching the 900 x 600
    // picture.
    sample::ExifBuilder camera;
    camera.longs(2, 0xA002, {900}).longs(2, 0xA003, {600}).thumbnail(sample::encodeJpeg(small(Qt::red)));
    sample::ExifBuilder broken;
    // This thumbnail's bytes do not make a picture, which gives the broken-thumbnail case.
    broken.longs(2, 0xA002, {900}).longs(2, 0xA003, {600}).thumbnail(sample::Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0, 2});
    sample::JpegOptions withCamera;
    withCamera.exifBlock = camera.save();
    sample::JpegOptions withBroken;
    withBroken.exifBlock = broken.save();
    const std::pair<const char*, sample::Bytes> pictures[] = {
        {"grainy.jpg", sample::encodeJpeg(picture)},
        {"camera.jpg", sample::encodeJpeg(picture, withCamera)},
        {"broken-thumbnail.jpg", sample::encodeJpeg(picture, withBroken)},
        // Heads longer than the first read: the camera's thumbnail stands
        // after 150 KB of other segments (the head is read on), or after
        // 600 KB (the picture is read whole).
        {"long-head.jpg", test::withSegmentsFirst(sample::encodeJpeg(picture, withCamera), 3, 50000)},
        {"longer-head.jpg", test::withSegmentsFirst(sample::encodeJpeg(picture, withCamera), 10, 60000)},
    };
    PackageBuilder b(kStubLength);
    for (const auto& [name, bytes] : pictures)
        addPicture(b, name, std::string(bytes.begin(), bytes.end()));
    // A plain picture after the long heads checks that the list goes on reading correctly after
    // them.
    addPicture(b, "after.jpg", red);
    auto stream = PackageStream::openFile(write(b));
    std::vector<std::unique_ptr<ListItemData>> items;
    LoadPackageThumbnails(*stream, kStubLength, [&](std::unique_ptr<ListItemData> item) {
        items.push_back(std::move(item));
        return true;
    });
    ASSERT_EQ(items.size(), std::size(pictures) + 1);
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        const auto& [name, bytes] = pictures[i];
        SCOPED_TRACE(name);
        // The reference is made from the whole bytes in memory, with the same box and background.
        // Exact image equality shows any difference that comes from reading only the head.
        const CellThumbnail made = MakeCellThumbnail(
            Source::memory(std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.end()), name),
            QSize(kThumbnailBox, kThumbnailBox), kListBackground);
        const QImage& whole = made.image;
        const QSize& size = made.pictureSize;
        EXPECT_EQ(items[i]->sizeText, std::to_string(size.width()) + " x " + std::to_string(size.height()));
        EXPECT_EQ(items[i]->thumbnail, whole);
    }
    // The last item is the 300 x 150 red JPEG.
    EXPECT_EQ(items.back()->sizeText, "300 x 150");
}

TEST_F(ViewerTest, LoaderListsAnUndecodablePictureAsBrokenAndEndsOnlyAtAnUnreadableRecord)
{
    struct Case {
        const char* name;
        std::function<void(PackageBuilder&)> tail;
        std::size_t listed;
    };
    // Undecodable bytes in a complete record are still listed. A record whose data length runs
    // past the file, or trailing bytes too short for a record, end the list there, keeping what
    // came before.
    const std::vector<Case> cases = {
        {"no picture at all", [](PackageBuilder&) {}, 0},
        {"undecodable bytes are listed and the list goes on", [&](PackageBuilder& b) {
             addPicture(b, "a.jpg", red);
             addPicture(b, "broken.jpg", "not a jpeg");
             addPicture(b, "c.jpg", red);
         }, 3},
        {"bytes cut short", [&](PackageBuilder& b) {
             addPicture(b, "a.jpg", red);
             PackagePictureRecord r;
             r.fileName = "cut.jpg";
             // The length promises a million bytes, but only the red JPEG follows, so this record
             // cannot be read whole and only a.jpg is listed.
             r.dataLength = 1000000;
             b.raw(r, red);
         }, 1},
        {"half a record at the end", [&](PackageBuilder& b) {
             addPicture(b, "a.jpg", red);
             addPicture(b, "b.jpg", wide);
             // One hundred junk bytes after the last record are too short to form a record. The
             // list keeps its two items.
             b.pictures += std::string(100, 'x');
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageBuilder b(kStubLength);
        c.tail(b);
        auto window = open(write(b));
        ASSERT_TRUE(window->ready());
        EXPECT_EQ(window->itemCount(), static_cast<int>(c.listed));
        EXPECT_EQ(window->listView()->count(), static_cast<int>(c.listed));
        // None of these endings raises a message.
        EXPECT_TRUE(messages.empty());
        // Every listed item, the broken one included, shows its frame and
        // can be selected.
        window->resize(549, 419);
        // The grab is taken once, after the window is shown at its usual size, so every cell is
        // drawn.
        window->show();
        QListWidget* list = window->listView();
        const QImage shown = list->viewport()->grab().toImage();
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE(i);
            const QRect cell = list->visualItemRect(list->item(i));
            int drawn = 0;
            // Counts the pixels in the cell's inner area that differ from the pixel just inside
            // its corner. More than 50 means something was drawn there, for the broken picture
            // too.
            for (int y = cell.top() + 8; y < cell.top() + 96; ++y)
                for (int x = cell.left() + 8; x < cell.left() + 96; ++x)
                    drawn += shown.pixelColor(x, y) != shown.pixelColor(cell.left() + 1, cell.top() + 1) ? 1 : 0;
            EXPECT_GT(drawn, 50);
            list->setCurrentItem(list->item(i));
            EXPECT_TRUE(list->item(i)->isSelected());
        }
    }
}

TEST_F(ViewerTest, ClosingTheWindowWhileTheLoaderRunsStopsIt)
{
    PackageBuilder b(kStubLength);
    // With 40 pictures, loading is very likely still going on when the window is deleted right
    // after start-up.
    for (int i = 0; i < 40; ++i)
        addPicture(b, "p" + std::to_string(i) + ".jpg", red);
    ExeMainFormOptions options;
    options.packagePath = write(b);
    options.payloadOffset = kStubLength;
    auto window = std::make_unique<TExeMainForm>(options);
    ASSERT_TRUE(window->ready());
    window.reset(); // joins the loader; nothing reaches the deleted window
    // The loop runs once after the delete, so anything the loader still sends to the deleted
    // window would surface here. Reaching SUCCEED is the pass.
    QCoreApplication::processEvents();
    SUCCEED();
}

// ---------------------------------------------------------------------------
// Start-up

TEST_F(ViewerTest, StartUpEndsWithAMessageWhenThereIsNoAlbum)
{
    PackageBuilder empty(kStubLength);
    // The stub alone, with no header after it, and the stub followed by 500 bytes that start a
    // header but stop short.
    writeFile(dir / "bare.exe", empty.stub);                       // the stub as shipped
    writeFile(dir / "short.exe", empty.stub + std::string(500, 'h')); // half a header
    // Opening a FIFO for reading blocks until a writer comes. Start-up must refuse it as an album
    // that cannot be opened, not hang.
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
        // Each case fails at start-up: the window is not ready, and exactly one error message
        // appears, titled with the application title.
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
    // Two dots in the name: only the last extension is dropped from the application title.
    auto window = open(write(b, "my.holiday.exe"));
    ASSERT_TRUE(window->ready());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->applicationTitle(), QStringLiteral("my.holiday"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("my.holiday - ") + CommStr(CommStrId::AlbumTitle));
    // The window's size, the list grid of 112 x 127 per cell, and the list's base colour behind
    // the thumbnails.
    EXPECT_EQ(window->size(), QSize(549, 419));
    EXPECT_EQ(window->listView()->gridSize(), QSize(112, 127));
    EXPECT_EQ(window->listView()->palette().color(QPalette::Base), QColor(191, 219, 239));

    struct Tip {
        const char* object;
        CommStrId text;
    };
    // Each toolbar action is found by object name, and its tooltip is the matching hint text.
    for (const Tip& t : {Tip{"Release", CommStrId::HintRelease}, Tip{"Play", CommStrId::HintPlay},
                         Tip{"Option", CommStrId::HintOption}, Tip{"About", CommStrId::HintAbout}}) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(t.object));
        ASSERT_NE(action, nullptr) << t.object;
        EXPECT_EQ(action->toolTip(), CommStr(t.text)) << t.object;
    }
    // The popup menu's entries in order, with a "-" for each separator.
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
    // The first step waits for the next event-loop turn, which comes inside the password prompt's
    // own modal loop.
    explicit PromptAnswers(std::vector<QString> answers) : m_answers(std::move(answers))
    {
        QTimer::singleShot(0, this, [this] { step(); });
    }
    int prompts = 0;

private:
    // Polls until the active modal widget is the dialog named PassDlg. Prompts counts distinct
    // dialog objects, so a prompt that stays open across wrong answers counts once. After each OK
    // it polls again in case the prompt is still up. With no answers left it presses Cancel and
    // stops.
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
    // The stored password is scrambled with byte 17, and the prompt compares the answer against
    // it.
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
    // The check is case-sensitive. Each wrong answer costs one PassInvalid message, and the prompt
    // stays until the right answer or Cancel.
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
        // In every case exactly one prompt dialog object was used.
        EXPECT_EQ(answering.prompts, 1);
        EXPECT_EQ(window->ready(), c.ready);
        EXPECT_EQ(messages, std::vector<std::string>(c.refusals, text(CommStrId::PassInvalid)));
        // Pictures are loaded only after the password was given right.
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
    // Both the selection and the current item are cleared, so the cell is drawn unselected.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    EXPECT_EQ(at(0, 0), QColor(0xC0, 0xC0, 0xC0));                 // silver frame
    EXPECT_EQ(at(1, 52), QColor(191, 219, 239));                    // inside the frame, beside the picture
    // The 100 x 50 red thumbnail is centred in the cell, so (52, 52) falls on it, while (52, 20)
    // above it shows the background.
    EXPECT_NEAR(at(52, 52).red(), 255, 8);                          // the 100 x 50 thumbnail, centred
    EXPECT_EQ(at(52, 20), QColor(191, 219, 239));                   // above it

    select(*window, 0);
    EXPECT_EQ(at(0, 0), highlight);                                  // 3-pixel highlight frame
    EXPECT_EQ(at(1, 1), highlight);
    // The sampled point lies in the caption area, which the selection paints in the highlight
    // colour.
    const int textTop = 102 + 3;
    EXPECT_EQ(at(52, textTop + 3), highlight);                       // caption on the highlight
}

// More thumbnails than the list keeps in memory: the earliest are dropped,
// and one drawn again is made again from the package, as it was.
TEST_F(ViewerTest, ThumbnailsDroppedFromMemoryAreMadeAgainWhenDrawn)
{
    const std::string picture = jpeg(128, 128, Qt::red);
    // One 100 x 100 thumbnail at 3 bytes a pixel takes 30000 bytes. The count goes 100 past what
    // fits in kThumbnailCacheBytes, so the earliest thumbnails must be dropped.
    const std::size_t thumbnailBytes = 100 * 100 * 3;
    const int count = static_cast<int>(TExeMainForm::kThumbnailCacheBytes / thumbnailBytes) + 100;
    PackageBuilder b(kStubLength);
    // The first picture is blue and 128 x 64, unlike the red squares after it, so the remade
    // thumbnail can be recognised as the first picture's own: 100 x 50 and blue.
    addPicture(b, "first.jpg", jpeg(128, 64, Qt::blue), caption("Ann", "The first"));
    for (int i = 1; i < count; ++i)
        addPicture(b, "p" + std::to_string(i) + ".jpg", picture);
    auto window = open(write(b));
    ASSERT_EQ(window->itemCount(), count);

    // Never drawn, the first thumbnail went first; the rest of its entry is
    // still there.
    std::optional<ListItemData> first = window->itemData(0);
    // The dropped entry keeps its name, size text and caption. Only its thumbnail image is null.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->thumbnail.isNull());
    EXPECT_EQ(first->name, "first.jpg");
    EXPECT_EQ(first->sizeText, "128 x 64");
    EXPECT_EQ(window->ListViewInfoTip(*first), QStringLiteral("The first"));
    EXPECT_FALSE(window->itemData(count - 1)->thumbnail.isNull());

    // broken starts true so that the call visibly sets it false. A null image with broken false
    // means the thumbnail is not ready yet.
    bool broken = true;
    EXPECT_TRUE(window->listThumbnail(0, broken).isNull());
    EXPECT_FALSE(broken);
    QImage remade;
    // Polls for up to 10 seconds until the image comes back or the item turns out broken.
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
    // The tip is the caption's comment with CRLF turned into a newline. An item without a caption
    // gives an empty tip.
    EXPECT_EQ(window->ListViewInfoTip(*window->itemData(0)), QStringLiteral("First line\nsecond line"));
    EXPECT_EQ(window->ListViewInfoTip(*window->itemData(1)), QString());
}

TEST_F(ViewerTest, ContextMenuOnlyWithASelection)
{
    auto window = openThree();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("LVPopupMenu"));
    window->listView()->clearSelection();
    // Without a selection the popup is refused and no menu shows. With a selection it opens.
    EXPECT_FALSE(window->ListViewContextPopup(QPoint(5, 5)));
    EXPECT_FALSE(menu->isVisible());
    select(*window, 1);
    EXPECT_TRUE(window->ListViewContextPopup(QPoint(5, 5)));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

// ---------------------------------------------------------------------------
// Release all and export one

TEST_F(ViewerTest, ReleaseAllWritesEveryPictureAndAsksBeforeReplacing)
{
    using platform::MsgResult;
    struct Case {
        const char* name;
        std::vector<std::string> existing;    // files already in the folder
        std::vector<MsgResult> answers;       // to the overwrite questions, in order
        std::vector<std::string> written;     // pictures that must hold the package's bytes
        std::vector<std::string> kept;        // existing files left as they were
    };
    const std::vector<Case> cases = {
        {"empty folder", {}, {}, {"red.jpg", "wide.JPEG", "blue.bmp"}, {}},
        {"No keeps a file and goes on", {"red.jpg", "blue.bmp"}, {MsgResult::No, MsgResult::No},
         {"wide.JPEG"}, {"red.jpg", "blue.bmp"}},
        {"Yes replaces", {"red.jpg"}, {MsgResult::Yes}, {"red.jpg", "wide.JPEG", "blue.bmp"}, {}},
        {"Cancel stops there", {"wide.JPEG"}, {MsgResult::Cancel}, {"red.jpg"}, {"wide.JPEG"}},
    };
    // One window serves every case, and each case gets its own folder out0, out1 and so on.
    auto window = openThree();
    const std::map<std::string, std::string> bytes = {{"red.jpg", red}, {"wide.JPEG", wide}, {"blue.bmp", blue}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("out" + std::to_string(n++));
        fs::create_directories(folder);
        for (const std::string& name : c.existing)
            writeFile(folder / name, "old");
        chosenFolder = QString::fromStdString(folder.string());
        messages.clear();
        requests.clear();
        // One answer per existing file, in package order. Cancel stops at that file, and the later
        // pictures are not written.
        answers = c.answers;
        window->ReleaseClick();
        // One question per existing file and then the success message. Even a release stopped by
        // Cancel ends with ReleaseSucceeded.
        ASSERT_EQ(messages.size(), c.existing.size() + 1);
        for (std::size_t i = 0; i < c.existing.size() && i < c.answers.size(); ++i) {
            EXPECT_EQ(requests[i].buttons, platform::MsgButtons::YesNoCancel);
            EXPECT_EQ(requests[i].icon, platform::MsgIcon::Question);
        }
        EXPECT_EQ(messages.back(), text(CommStrId::ReleaseSucceeded));
        EXPECT_EQ(requests.back().icon, platform::MsgIcon::Information);
        for (const std::string& name : c.written)
            EXPECT_EQ(readFile(folder / name), bytes.at(name)) << name;
        for (const std::string& name : c.kept)
            EXPECT_EQ(readFile(folder / name), "old") << name;
        std::size_t files = 0;
        // Counting every file in the folder shows that nothing was written besides the expected
        // pictures and the kept files.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++files;
        EXPECT_EQ(files, c.written.size() + c.kept.size());
    }
    EXPECT_EQ(chooserTitles.front(), CommStr(CommStrId::ChooseFolder));
    // The question names the target.
    const fs::path folder = dir / "out1";
    // out1 now holds all three names, so three No answers are needed. The first question is about
    // red.jpg, and its text is the full target path followed by the question.
    chosenFolder = QString::fromStdString(folder.string());
    messages.clear();
    answers = {MsgResult::No, MsgResult::No, MsgResult::No};
    window->ReleaseClick();
    EXPECT_EQ(messages.front(), (folder / "red.jpg").string() + text(CommStrId::OverwriteQuestion));
}

TEST_F(ViewerTest, ReleaseAllOfTwoPicturesOfOneNameAsksBeforeTheSecond)
{
    PackageBuilder b(kStubLength);
    // Both records are named same.jpg, so the second finds the first already written.
    addPicture(b, "same.jpg", red);
    addPicture(b, "same.jpg", wide);
    auto window = open(write(b));
    chosenFolder = QString::fromStdString((dir / "out").string());
    fs::create_directories(dir / "out");
    // With no queued answers the handler gives the default button. The file ends up holding the
    // second picture's bytes, and the messages are the question and the success.
    window->ReleaseClick();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (dir / "out" / "same.jpg").string() + text(CommStrId::OverwriteQuestion));
    EXPECT_EQ(readFile(dir / "out" / "same.jpg"), wide);
}

TEST_F(ViewerTest, ReleaseWritesOnlyPlainNamesInsideTheFolderAndReportsFailures)
{
    struct Case {
        const char* name;
        std::string stored;
        std::string written;   // name inside the folder; empty: the release fails
        bool folderExists = true;
        bool cutShort = false;
    };
    // A stored name keeps only its last plain part inside the chosen folder. A name with nothing
    // usable becomes "picture1". Bytes that are cut short, or a folder that does not exist, fail
    // the whole release with ReleaseFailed.
    const std::vector<Case> cases = {
        {"parent folder in the name", "../../escape.jpg", "escape.jpg"},
        {"absolute path", "/tmp/abs.jpg", "abs.jpg"},
        {"backslashes", "C:\\pictures\\win.jpg", "win.jpg"},
        {"nothing after the separator", "dir/", "picture1"},
        {"dot dot", "..", "picture1"},
        {"bytes cut short", "cut.jpg", "", true, true},
        {"folder gone", "gone.jpg", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageBuilder b(kStubLength);
        PackagePictureRecord r;
        r.fileName = c.stored;
        // Claiming 10 bytes more than follow means the picture's bytes run out before the length
        // promised.
        r.dataLength = static_cast<std::uint32_t>(red.size() + (c.cutShort ? 10 : 0));
        b.raw(r, red);
        const fs::path root = dir / ("case" + std::to_string(n++));
        // The target is nested two folders down, so a name that escaped upward would land in
        // root's counted tree or outside it, and the count of exactly three entries under root
        // would not hold.
        const fs::path folder = root / "a" / "b";
        if (c.folderExists)
            fs::create_directories(folder);
        // Each case's package gets its own file name, p1.exe, p2.exe and so on.
        auto window = open(write(b, "p" + std::to_string(n) + ".exe"));
        chosenFolder = QString::fromStdString(folder.string());
        messages.clear();
        window->ReleaseClick();
        ASSERT_EQ(messages.size(), 1u);
        // The failed cases expect the failure message as the only message, with no questions
        // before it.
        if (c.written.empty()) {
            EXPECT_EQ(messages[0], text(CommStrId::ReleaseFailed));
            continue;
        }
        EXPECT_EQ(messages[0], text(CommStrId::ReleaseSucceeded));
        EXPECT_EQ(readFile(folder / c.written), red);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(root))
            ++files;
        EXPECT_EQ(files, 3u); // a, a/b and the one picture
    }
}

TEST_F(ViewerTest, ExportOneWritesTheSelectedPicture)
{
    using platform::MsgResult;
    auto window = openThree();
    const fs::path folder = dir / "one";
    fs::create_directories(folder);
    chosenFolder = QString::fromStdString(folder.string());

    window->listView()->clearSelection();
    // With nothing selected, export does not even ask for a folder.
    window->ExportSinglePictureClick();
    EXPECT_TRUE(chooserTitles.empty()); // nothing selected: nothing asked

    select(*window, 2);
    window->ExportSinglePictureClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], text(CommStrId::ReleaseOneSucceeded));
    EXPECT_EQ(readFile(folder / "blue.bmp"), blue);
    EXPECT_FALSE(fs::exists(folder / "red.jpg"));

    // The file is there now: No leaves it without a further message, Yes
    // replaces it.
    writeFile(folder / "blue.bmp", "old");
    messages.clear();
    // Export one asks Yes or No, without Cancel. No leaves the old file, with the question as the
    // only message.
    answers = {MsgResult::No};
    window->ExportSinglePictureClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (folder / "blue.bmp").string() + text(CommStrId::OverwriteQuestion));
    EXPECT_EQ(requests.back().buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(readFile(folder / "blue.bmp"), "old");

    messages.clear();
    answers = {MsgResult::Yes};
    window->ExportSinglePictureClick();
    // Yes gives the question and then the success message, and the file holds the package's bytes
    // again.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], text(CommStrId::ReleaseOneSucceeded));
    EXPECT_EQ(readFile(folder / "blue.bmp"), blue);

    // Cancelling the folder choice does nothing.
    chosenFolder.clear();
    // An empty chosenFolder stands for a cancelled folder choice. Neither export nor release shows
    // anything then.
    messages.clear();
    window->ExportSinglePictureClick();
    window->ReleaseClick();
    EXPECT_TRUE(messages.empty());
}

TEST_F(ViewerTest, ASettingsFileThatIsAFifoGivesTheDefaultsAndOneMessage)
{
    // Read blindly, a FIFO with no writer would hold the start-up forever.
    const fs::path key = platform::IniRegistryKey::fileFor(kRunshowKey);
    // The settings file's folder may not exist yet, and any old settings file is removed so that
    // mkfifo can create the pipe in its place.
    fs::create_directories(key.parent_path());
    fs::remove(key);
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    PackageBuilder b(kStubLength);
    addPicture(b, "red.jpg", red);
    auto window = open(write(b));
    // Start-up goes on with the default settings and shows one message naming the file and why it
    // was not used.
    EXPECT_TRUE(window->ready());
    EXPECT_EQ(messages, (std::vector<std::string>{"Cannot read the file " + key.string()
                                                  + ": it is a FIFO (a named pipe), not a file. The stored "
                                                    "settings are not used."}));
    EXPECT_EQ(window->listView()->count(), 1);
    window.reset();
    // The window reads the FIFO but does not replace it with a settings file, not even when it is
    // destroyed.
    EXPECT_TRUE(fs::is_fifo(key));
    // The FIFO is removed here so that later tests find no pipe in place of the settings file.
    fs::remove(key);
}
