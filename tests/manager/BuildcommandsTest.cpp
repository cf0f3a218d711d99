// SPDX-License-Identifier: GPL-3.0-or-later
// The build commands end to end: package, screen saver and video from the
// main window; the dialogs they open are tested in BuilddialogsTest.cpp.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Albumdb.h"
#include "Albumini.h"
#include "CommandsFixture.h"
#include "Execfg.h"
#include "Mainform.h"
#include "MessageBox.h"
#include "Packagereader.h"
#include "Passdlg.h"
#include "RegistryKey.h"
#include "Scrcfg.h"
#include "StringTable.h"
#include "DialogFixtures.h"
#include "TempDir.h"
#include "Videodlg.h"
#include "Videoplugin.h"

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;
using test::answerModal;
using test::MessageRecorder;
using test::writeJpeg;

namespace {

// Expected messages are taken from the same string table the program uses, so they follow its
// wording.
std::string text(int number)
{
    return LoadStr(number);
}

// ---------------------------------------------------------------------------
// The commands end to end

class BuildCommandsTest : public test::CommandsTest {
protected:
    void SetUp() override
    {
        // The stubs' lengths, 3000 for runshow and 2000 for saveshow, are the stub lengths that
        // readPackage is given below. The 777 music bytes show up as musicLength.
        CommandsTest::SetUp();
        // Stand-ins for the stubs: any bytes do, the payload follows them.
        test::writeFile(m_program / "runshow", std::string(3000, 'R'));
        test::writeFile(m_program / "saveshow", std::string(2000, 'S'));
        // The video plugin lies beside the programs, as in an installed copy.
        fs::create_symlink(fs::path(std::getenv("PICTURA_BIN_DIR")) / video::kVideoPluginFile,
                           m_program / video::kVideoPluginFile);
        test::writeFile(m_out / "music.mp3", std::string(777, 'M'));
        platform::IniRegistryKey desktop("Control Panel\\Desktop");
        // Cleared so that any desktop value a test reads was written by the command under test.
        desktop.deleteValue("ScreenSaveActive");
        desktop.deleteValue("SCRNSAVE.EXE");
    }

    void open(bool withMusic)
    {
        // The callback edits the database before the window opens. It replaces the first album's
        // pictures with two fresh JPEGs and, when asked, sets its music.
        prepare([&](AlbumDB& db) {
            // The album holds pictures by full path, so the writer finds
            // them wherever the test runs.
            const std::int32_t album = db.FillTree().front().id;
            for (const PictureRecord& picture : db.ListPictures(album))
                db.DeletePicture(picture.pictureId);
            writeJpeg(m_out / "pictures" / "red.jpg", 64, 48, Qt::red);
            writeJpeg(m_out / "pictures" / "green.jpg", 48, 64, Qt::green);
            db.AddPictures({(m_out / "pictures" / "red.jpg").string(), (m_out / "pictures" / "green.jpg").string()});
            if (withMusic)
                db.SetAlbumMusic(album, (m_out / "music.mp3").string());
        });
        CommandsTest::open();
        // The desktop's screen savers of the test: recorded, named by
        // m_savers.
        m_window->setScreenSaverSetter([this](const std::string& name, const fs::path& package) {
            m_setSavers.push_back(name + "@" + package.string());
            return m_savers;
        });
    }

    QAction* action(const char* name) { return m_window->findChild<QAction*>(QString::fromLatin1(name)); }

    // One supported saver by default. The test without one clears it.
    std::vector<std::string> m_savers{"XScreenSaver"};
    std::vector<std::string> m_setSavers;

    // Fills the dialog of the next command and presses OK.
    template <typename Dialog>
    void answerDialog(const std::string& name, std::function<void(Dialog*)> more = {})
    {
        const std::string folder = m_out.str();
        // Folder and name are captured by value because the handler runs later, when the command
        // opens the dialog. more runs first, so it can check the dialog's own first values before
        // EditPath and EditName are overwritten.
        answerModal<Dialog>([folder, name, more](Dialog* d) {
            if (more)
                more(d);
            d->EditPath->setText(QString::fromStdString(folder));
            d->EditName->setText(QString::fromStdString(name));
            d->btnOK->click();
        });
    }

    struct Package {
        PackageHeader header;
        std::vector<std::string> pictures;
        std::string stub;
    };
    // The file is the stub followed by the payload. RewindPayload reads the header that starts
    // stubLength bytes in, and each ReadPackagePicture yields one picture until it returns false.
    // If the file cannot be opened, the result is an empty Package and a failed expectation.
    Package readPackage(const fs::path& file, std::int64_t stubLength)
    {
        Package p;
        auto stream = PackageStream::openFile(file);
        EXPECT_NE(stream, nullptr);
        if (!stream)
            return p;
        p.stub = test::readFile(file).substr(0, static_cast<std::size_t>(stubLength));
        EXPECT_TRUE(RewindPayload(*stream, stubLength, p.header));
        MemoryStream memory;
        PackagePictureRecord record;
        while (ReadPackagePicture(*stream, memory, record))
            p.pictures.push_back(record.fileName);
        return p;
    }

    std::optional<std::string> desktopValue(const char* name)
    {
        // Empty when the value is unset. SetUp deletes both values, so a value here came from the
        // command.
        return platform::IniRegistryKey("Control Panel\\Desktop").readString(name);
    }

    test::TempDir m_out;
};

TEST_F(BuildCommandsTest, SelfExecutableCarriesAlbumMusicAndPassword)
{
    open(true);
    ASSERT_TRUE(action("menuMakeselfexe")->isEnabled());
    answerDialog<TExeCfgDlg>("Flowers", [](TExeCfgDlg* d) {
        EXPECT_EQ(d->EditName->text(), "Sample Album");
        EXPECT_TRUE(d->cbIncludeMusic->isEnabled());
        d->cbIncludeMusic->setChecked(true);
        // Queued before cbNeedPass is clicked, because checking that box opens the password dialog
        // modally.
        answerModal<TPasswdDlg>([](TPasswdDlg* p) {
            p->PassEdit1->setText("Tulip20");
            p->PassEdit2->setText("Tulip20");
            p->PromptEdit->setText("spring flower");
            p->btnOK->click();
        });
        d->cbNeedPass->click();
    });
    action("menuMakeselfexe")->trigger();

    const fs::path target = m_out / "Flowers.exe";
    ASSERT_EQ(m_messages, std::vector<std::string>{text(str::ExeCreated)});
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Information);
    const Package p = readPackage(target, 3000);
    EXPECT_EQ(p.stub, std::string(3000, 'R'));
    EXPECT_EQ(p.header.albumName, "Sample Album");
    EXPECT_EQ(p.header.musicLength, 777u);
    EXPECT_TRUE(p.header.asksPassword());
    EXPECT_EQ(p.header.hint, "spring flower");
    // The password check is case-sensitive.
    EXPECT_TRUE(CheckPackagePassword(p.header, "Tulip20"));
    EXPECT_FALSE(CheckPackagePassword(p.header, "tulip20"));
    // Pictures are stored by file name, in album order.
    EXPECT_EQ(p.pictures, (std::vector<std::string>{"red.jpg", "green.jpg"}));
    // The listed album stays current.
    EXPECT_EQ(m_db->CurrentAlbumId(), TMainFrm::nodeId(m_window->currentAlbumNode()));
}

TEST_F(BuildCommandsTest, SelfExecutableOverAnExistingFileAsksFirst)
{
    open(false);
    const fs::path target = m_out / "Flowers.exe";
    test::writeFile(target, "keep me");

    // No: nothing is written, nothing more is said.
    m_answer = platform::MsgResult::No;
    // The album has no music here, so the music box is disabled.
    answerDialog<TExeCfgDlg>("Flowers", [](TExeCfgDlg* d) { EXPECT_FALSE(d->cbIncludeMusic->isEnabled()); });
    action("menuMakeselfexe")->trigger();
    // With No, the question is the only message: there is no error and no success message.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_messages[0], target.string() + text(str::AlreadyExists));
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(m_requests[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(test::readFile(target), "keep me");

    // Yes, from the album pop-up: replaced, without password or music.
    m_answer = platform::MsgResult::Yes;
    // Emitting aboutToShow updates the pop-up's actions, as opening the menu would.
    Q_EMIT m_window->findChild<QMenu*>("AlbumPopupMenu")->aboutToShow();
    ASSERT_TRUE(action("popMakeselfexe")->isEnabled());
    answerDialog<TExeCfgDlg>("Flowers");
    action("popMakeselfexe")->trigger();
    // The second replace question, answered Yes, and the success message make three.
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_EQ(m_messages[2], text(str::ExeCreated));
    const Package p = readPackage(target, 3000);
    EXPECT_FALSE(p.header.asksPassword());
    EXPECT_EQ(p.header.musicLength, 0u);
    // Without a password, the empty password passes the check.
    EXPECT_TRUE(CheckPackagePassword(p.header, ""));
    EXPECT_EQ(p.pictures.size(), 2u);

    // Cancel in the dialog ends the command without a trace.
    answerModal<TExeCfgDlg>([](TExeCfgDlg* d) { d->btnCancel->click(); });
    action("menuMakeselfexe")->trigger();
    // Cancel adds no message.
    EXPECT_EQ(m_requests.size(), 3u);
}

TEST_F(BuildCommandsTest, ScreenSaverReplacesSilentlyAndBecomesCurrent)
{
    open(true);
    const fs::path target = m_out / "Garden.scr";
    test::writeFile(target, "old saver");
    answerDialog<TScrCfgDlg>("Garden", [](TScrCfgDlg* d) { d->cbIncludeMusic->setChecked(true); });
    action("menuMakescreensaver")->trigger();
    // The message joins the created text, a blank line, the saver-set text, the names from
    // m_savers and a period.
    ASSERT_EQ(m_messages, std::vector<std::string>{text(str::ScrCreated) + "\n\n" + text(str::DesktopSaverSet)
                                                   + "XScreenSaver."});
    EXPECT_EQ(m_setSavers, std::vector<std::string>{"Sample Album@" + target.string()});
    const Package p = readPackage(target, 2000);
    EXPECT_EQ(p.stub, std::string(2000, 'S'));
    EXPECT_EQ(p.header.musicLength, 777u);
    EXPECT_FALSE(p.header.asksPassword());
    EXPECT_EQ(p.header.hint, "");
    EXPECT_EQ(p.pictures.size(), 2u);
    // The new saver is made active and named as the desktop's screen saver.
    EXPECT_EQ(platform::IniRegistryKey("Control Panel\\Desktop").readInteger("ScreenSaveActive"), 1);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), target.string());

    // Unchecked, from the pop-up: the desktop's setting stays as it was.
    Q_EMIT m_window->findChild<QMenu*>("AlbumPopupMenu")->aboutToShow();
    // Music stays unchecked by default, so this package carries none.
    answerDialog<TScrCfgDlg>("Other", [](TScrCfgDlg* d) { d->cbMakeCurrent->setChecked(false); });
    action("popMakescreensaver")->trigger();
    EXPECT_TRUE(fs::exists(m_out / "Other.scr"));
    EXPECT_EQ(readPackage(m_out / "Other.scr", 2000).header.musicLength, 0u);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), target.string());
    // The setter is not called again, and the message stops after the created text.
    EXPECT_EQ(m_setSavers.size(), 1u);
    EXPECT_EQ(m_messages.back(), text(str::ScrCreated));
}

TEST_F(BuildCommandsTest, WithoutASupportedScreenSaverTheSuccessMessageSaysWhichAreSupported)
{
    open(false);
    m_savers.clear();
    answerDialog<TScrCfgDlg>("Garden");
    action("menuMakescreensaver")->trigger();
    EXPECT_EQ(m_messages, std::vector<std::string>{text(str::ScrCreated) + "\n\n" + text(str::NoDesktopSaver)});
    // The setter is still called once, and the desktop still points to the new file.
    EXPECT_EQ(m_setSavers.size(), 1u);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), (m_out / "Garden.scr").string());
}

TEST_F(BuildCommandsTest, VideoIsMadeAfterItsDialogAndReplacesOnlyWhenAllowed)
{
    open(false);
    const fs::path target = m_out / "Garden.mp4";
    test::writeFile(target, "old video");
    // The first OK, answered No, leaves the dialog open. The second, answered Yes, replaces the
    // file, so the replace question makes up the first two messages.
    answerModal<TVideoCfgDlg>([this, target](TVideoCfgDlg* d) {
        // The show's settings are the first choices; the album has no music.
        EXPECT_TRUE(d->leFile->text().endsWith(".mp4"));
        EXPECT_EQ(d->seSeconds->value(), Settings.PlayDelayTime);
        EXPECT_EQ(d->cbCaptions->isChecked(), Settings.ShowComment);
        EXPECT_EQ(d->cbScaleType->currentIndex(), Settings.ShowPictureType);
        EXPECT_FALSE(d->cbMusic->isEnabled());
        EXPECT_EQ(d->cbFrameSize->currentText(), QStringLiteral("1920 × 1080"));
        // The screen's size is the last choice and the quickest here.
        d->cbFrameSize->setCurrentIndex(d->cbFrameSize->count() - 1);
        d->seSeconds->setValue(0.5);
        d->cbTransition->setCurrentIndex(d->cbTransition->findData(video::kNoEffect));
        d->leFile->setText(QString::fromStdString(target.string()));
        m_answer = platform::MsgResult::No;
        d->btnOK->click();
        EXPECT_TRUE(d->isVisible()) << "not replaced without a yes";
        m_answer = platform::MsgResult::Yes;
        d->btnOK->click();
        // Answers the closing question, the third message.
        m_answer = platform::MsgResult::No;  // do not open the folder
    });
    action("menuMakevideo")->trigger();
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[0], target.string() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(m_messages[2], "The video was made:\n" + target.string() + "\n\nOpen the folder that holds it?");
    const std::string bytes = test::readFile(target);
    // An MP4 file's first box is ftyp, after its 4-byte size.
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << "the index comes first";
    // Three entries mean the making left no other file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_out.path()), fs::directory_iterator()), 3);  // music, pictures, video
}

// Without its plugin the manager makes no video: it says so, naming the
// file it looked for, before any dialog, and writes nothing.
TEST_F(BuildCommandsTest, VideoWithoutItsPluginIsRefusedBeforeTheDialog)
{
    open(false);
    const fs::path plugin = m_program / video::kVideoPluginFile;
    // The symlink made in SetUp is removed.
    fs::remove(plugin);
    bool asked = false;
    answerModal<TVideoCfgDlg>([&asked](TVideoCfgDlg* d) {
        asked = true;
        d->reject();
    });
    action("menuMakevideo")->trigger();
    EXPECT_FALSE(asked);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Error);
    // rfind at position 0 checks only the start of the message. The reason after the plugin's path
    // can vary.
    EXPECT_EQ(m_messages[0].rfind(std::string(PICTURA_PRODUCT_NAME) + " cannot make videos: " + plugin.string() + ": ", 0),
              0u)
        << m_messages[0];
    // Only what open put in the folder remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_out.path()), fs::directory_iterator()), 2);  // music, pictures
}

TEST_F(BuildCommandsTest, MissingStubIsReportedAndTheSettingStillPointsToTheTarget)
{
    open(false);
    // Both stubs are removed, so either build fails.
    fs::remove(m_program / "saveshow");
    fs::remove(m_program / "runshow");
    answerDialog<TScrCfgDlg>("Broken");
    action("menuMakescreensaver")->trigger();
    const fs::path target = m_out / "Broken.scr";
    ASSERT_EQ(m_messages, std::vector<std::string>{text(str::ModuleNotFound)});
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Error);
    ASSERT_TRUE(fs::exists(target));
    // The target is still created, but left empty, and the desktop setting already names it.
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), target.string());
    // The desktop's screen savers are not given an empty file.
    EXPECT_TRUE(m_setSavers.empty());

    answerDialog<TExeCfgDlg>("Broken");
    action("menuMakeselfexe")->trigger();
    // The self-executable fails the same way and adds a second error.
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_messages[1], text(str::ModuleNotFound));
}

} // namespace
