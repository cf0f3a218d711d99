// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The viewer's main window against packages written in the test behind a
// small fake stub: the fixture and the pictures its tests share.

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

namespace pictura::test {

using namespace pictura::viewer;

// Builds picture packages in memory, writes them into a temporary folder and opens them in the
// viewer's main window, so each test starts from a window whose loader has finished. kStubLength
// is given both to PackageBuilder and as the window's payload offset, so the two always agree. The
// fixture swaps in a message handler that records each message and answers from a queue, and
// TearDown puts the previous handler back. After loading, open() installs a folder chooser that
// records each title and returns chosenFolder.
inline constexpr std::size_t kStubLength = 1500;

// Writes the image into an in-memory buffer; a failed save is recorded as a test failure, but
// whatever bytes were written are still returned.
inline std::string encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

inline QImage small(QColor colour)
{
    QImage image(160, 106, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

inline std::string jpeg(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return encode(image, "JPG");
}

// A caption block holding an author and a comment.
inline std::array<std::uint8_t, 600> caption(const std::string& author, const std::string& comment)
{
    // The author is copied to the start of the block and the comment from byte 20; all other bytes
    // stay zero.
    std::array<std::uint8_t, 600> block{};
    std::copy(author.begin(), author.end(), block.begin());
    std::copy(comment.begin(), comment.end(), block.begin() + 20);
    return block;
}

inline PackageBuilder& addPicture(PackageBuilder& b, const std::string& name, const std::string& bytes,
                           const std::array<std::uint8_t, 600>& block = {})
{
    // dataLength comes from the byte count. Without a caption argument, the block is
    // value-initialized. The builder is returned so that calls can be chained.
    PackagePictureRecord r;
    r.fileName = name;
    r.dataLength = static_cast<std::uint32_t>(bytes.size());
    r.caption = block;
    return b.raw(r, bytes);
}

// Runs the event loop until the window's loader has ended.
inline void waitForLoader(TExeMainForm& window)
{
    // Returns at once if loading has already ended, because loaderFinished would then never fire
    // and exec() would block.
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
        // Answers are taken from the front of the queue. For example, with answers {Yes} and two
        // messages, the first gets Yes and the second gets its default button.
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

    std::filesystem::path write(const PackageBuilder& b, const std::string& name = "album.exe")
    {
        const std::filesystem::path path = dir / name;
        writeFile(path, b.bytes());
        return path;
    }

    std::unique_ptr<TExeMainForm> open(const std::filesystem::path& package)
    {
        ExeMainFormOptions options;
        options.packagePath = package;
        options.payloadOffset = static_cast<std::int64_t>(kStubLength);
        auto window = std::make_unique<TExeMainForm>(options);
        // The loader is only awaited when the window reports ready; otherwise the window is
        // returned as it is.
        if (window->ready())
            waitForLoader(*window);
        // The chooser returns whatever chosenFolder holds at the moment it is called, so a test
        // can set the folder after opening.
        window->setFolderChooser([this](QWidget*, const QString& title) {
            chooserTitles.push_back(title);
            return chosenFolder;
        });
        return window;
    }

    // A package of three pictures with captions, and its window.
    std::unique_ptr<TExeMainForm> openThree()
    {
        PackageBuilder b(kStubLength);
        // Only the first picture has a caption, and its comment spans two lines separated by CRLF.
        addPicture(b, "red.jpg", red, caption("Ann", "First line\r\nsecond line"));
        addPicture(b, "wide.JPEG", wide);
        addPicture(b, "blue.bmp", blue);
        return open(write(b));
    }

    void select(TExeMainForm& window, int row)
    {
        window.listView()->setCurrentRow(row);
        // An ASSERT failing inside this void helper ends only the helper, not the calling test.
        ASSERT_TRUE(window.listView()->item(row)->isSelected());
    }

    pictura::test::TempDir dir;
    std::vector<std::string> messages;
    std::vector<platform::MessageRequest> requests;
    std::vector<platform::MsgResult> answers;
    std::vector<QString> chooserTitles;
    QString chosenFolder;
    // The three pictures differ in size and format: red is 300x150 JPEG, wide is 40x30 JPEG, and
    // blue is 20x200 BMP.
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

inline std::string text(CommStrId id)
{
    // Gives the UTF-8 form of a common string so that tests can compare it with recorded messages.
    return CommStrUtf8(id);
}

} // namespace pictura::test
