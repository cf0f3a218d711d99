// SPDX-License-Identifier: GPL-3.0-or-later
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

std::string text(int number)
{
    return LoadStr(number);
}

// ---------------------------------------------------------------------------
// The two package dialogs share their OK rules; each case runs on both.

struct PackageDialog {
    const char* name;
    std::string extension;
    std::function<std::unique_ptr<QDialog>(std::string& path)> make;
};

std::vector<PackageDialog> packageDialogs()
{
    return {
        {"self-executable", ".exe",
         [](std::string& path) -> std::unique_ptr<QDialog> {
             auto config = std::make_shared<MakeExeConfig>();
             config->path = "Album";
             auto dialog = std::make_unique<TExeCfgDlg>(*config, true);
             QObject::connect(dialog.get(), &QDialog::accepted, [config, &path] { path = config->path; });
             return dialog;
         }},
        {"screen saver", ".scr",
         [](std::string& path) -> std::unique_ptr<QDialog> {
             auto config = std::make_shared<MakeScrConfig>();
             config->path = "Album";
             auto dialog = std::make_unique<TScrCfgDlg>(*config, true);
             QObject::connect(dialog.get(), &QDialog::accepted, [config, &path] { path = config->path; });
             return dialog;
         }},
    };
}

TEST(PackageDialogTest, OkTurnsFolderAndNameIntoTheTargetOrKeepsTheDialogOpen)
{
    struct Case {
        const char* name;
        std::string folder;   // relative to the test folder; "" = the test folder
        std::string fileName; // "{ext}" stands for the dialog's extension
        std::string target;   // expected target, relative to the test folder; "" = stays open
        std::string message;  // expected message; "{folder}" = the folder as typed
    };
    const Case cases[] = {
        {"plain name gets the extension", "", "Trip", "Trip{ext}", ""},
        {"name with the extension is taken as it is", "", "Trip{ext}", "Trip{ext}", ""},
        {"upper-case extension counts as another", "", "Trip{EXT}", "Trip{EXT}{ext}", ""},
        {"another extension is kept before it", "", "Trip.jpg", "Trip.jpg{ext}", ""},
        {"trailing separator is not doubled", "/", "Trip", "Trip{ext}", ""},
        {"missing folder is created one level", "new", "Trip", "new/Trip{ext}", ""},
        {"missing parent is reported with the reason", "missing/deep", "Trip", "",
         "Can not create directory{folder}: No such file or directory"},
        {"a file in place of the folder is reported", "file", "Trip", "",
         "Can not create directory{folder}: File exists"},
        {"empty name is refused", "", "", "", "Please input file name"},
        {"name holding a separator is refused", "", "../Trip", "", "A file name can not contain \"/\""},
    };
    const auto expand = [](std::string s, const std::string& ext) {
        std::string upper = ext;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (auto [key, value] : {std::pair<std::string, std::string>{"{ext}", ext}, {"{EXT}", upper}})
            for (auto at = s.find(key); at != std::string::npos; at = s.find(key))
                s.replace(at, key.size(), value);
        return s;
    };
    for (const PackageDialog& kind : packageDialogs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            test::TempDir dir;
            test::writeFile(dir / "file", "x");
            MessageRecorder messages{platform::MsgResult::Yes};
            std::string path;
            std::unique_ptr<QDialog> dialog = kind.make(path);
            auto* EditPath = dialog->findChild<QLineEdit*>("EditPath");
            auto* EditName = dialog->findChild<QLineEdit*>("EditName");
            const std::string folder = c.folder.empty() || c.folder == "/" ? dir.str() + c.folder
                                                                           : (dir / c.folder).string();
            EditPath->setText(QString::fromStdString(folder));
            EditName->setText(QString::fromStdString(expand(c.fileName, kind.extension)));
            dialog->show();
            dialog->findChild<QPushButton*>("btnOK")->click();
            if (c.target.empty()) {
                EXPECT_EQ(dialog->result(), QDialog::Rejected);
                EXPECT_TRUE(dialog->isVisible());
                std::string expected = c.message;
                if (auto at = expected.find("{folder}"); at != std::string::npos)
                    expected.replace(at, 8, folder);
                ASSERT_EQ(messages.requests.size(), 1u);
                EXPECT_EQ(messages.texts()[0], expected);
                EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Error);
                EXPECT_EQ(messages.requests[0].title.toStdString(), text(str::AppTitle));
                if (c.fileName.empty()) {
                    EXPECT_EQ(dialog->focusWidget(), EditName);
                }
            } else {
                EXPECT_EQ(dialog->result(), QDialog::Accepted);
                EXPECT_TRUE(messages.requests.empty());
                EXPECT_EQ(path, (dir / expand(c.target, kind.extension)).string());
                EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
            }
            EXPECT_FALSE(fs::exists(dir / "missing"));
        }
    }
}

TEST(PackageDialogTest, DialogsOpenWithTheirCaptionsDefaultsAndMusicState)
{
    test::TempDir home;
    const std::string savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    for (bool hasMusic : {false, true}) {
        SCOPED_TRACE(hasMusic ? "album with music" : "album without music");
        MakeExeConfig exe;
        exe.path = "Holiday 2026";
        TExeCfgDlg exeDialog(exe, hasMusic);
        exeDialog.show();
        EXPECT_EQ(exeDialog.windowTitle(), "Make execute file");
        EXPECT_EQ(exeDialog.EditName->text(), "Holiday 2026");
        EXPECT_EQ(exeDialog.EditName->selectedText(), "Holiday 2026");
        EXPECT_EQ(exeDialog.focusWidget(), exeDialog.EditName);
        EXPECT_EQ(exeDialog.EditPath->text(), QDir::homePath() + "/");
        EXPECT_EQ(exeDialog.cbIncludeMusic->isEnabled(), hasMusic);
        EXPECT_FALSE(exeDialog.cbIncludeMusic->isChecked());
        EXPECT_FALSE(exeDialog.cbNeedPass->isChecked());
        EXPECT_EQ(exeDialog.cbNeedPass->toolTip(), "Check to set password to protect self-execute file");
        EXPECT_EQ(exeDialog.btnBrowse->toolTip(), "Browse");
        EXPECT_TRUE(exeDialog.btnOK->isDefault());

        MakeScrConfig scr;
        scr.path = "Holiday 2026";
        TScrCfgDlg scrDialog(scr, hasMusic);
        scrDialog.show();
        EXPECT_EQ(scrDialog.windowTitle(), "Make screen saver");
        EXPECT_EQ(scrDialog.EditName->selectedText(), "Holiday 2026");
        EXPECT_EQ(scrDialog.focusWidget(), scrDialog.EditName);
        EXPECT_EQ(scrDialog.EditPath->text().toStdString(), (home / "data" / "pictura" / "savers").string());
        EXPECT_TRUE(scrDialog.cbMakeCurrent->isChecked());
        EXPECT_EQ(scrDialog.cbIncludeMusic->isEnabled(), hasMusic);
        EXPECT_FALSE(scrDialog.cbIncludeMusic->isChecked());
    }
    struct Caption {
        const char* dialog;
        const char* name;
        const char* text;
    };
    MakeExeConfig exe;
    TExeCfgDlg exeDialog(exe, true);
    MakeScrConfig scr;
    TScrCfgDlg scrDialog(scr, true);
    const Caption captions[] = {
        {"exe", "Label3", "Self-executable file name:"}, {"exe", "Label2", "Save path:"},
        {"exe", "cbIncludeMusic", "Include background music"}, {"exe", "cbNeedPass", "Need password when open"},
        {"exe", "btnCancel", "Cancel"}, {"exe", "btnOK", "OK"},
        {"scr", "Label1", "File name:"}, {"scr", "Label2", "Saved path:"},
        {"scr", "cbMakeCurrent", "Set as current screen saver"}, {"scr", "cbIncludeMusic", "Include background music"},
        {"scr", "btnCancel", "Cancel"}, {"scr", "btnOK", "OK"},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.name);
        QDialog& dialog = std::string(c.dialog) == "exe" ? static_cast<QDialog&>(exeDialog) : scrDialog;
        QWidget* control = dialog.findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr);
        const QVariant caption = control->property("text");
        EXPECT_EQ(caption.toString().toStdString(), c.text);
    }

    // The proposed screen-saver folder is made with its parents; the
    // browse button replaces the folder with the chosen one.
    MessageRecorder messages{platform::MsgResult::Yes};
    scr.path = "Holiday";
    TScrCfgDlg proposed(scr, false);
    proposed.setFolderChooser([&](QWidget*, const QString& caption, const QString& start) {
        EXPECT_EQ(caption.toStdString(), text(str::SelectDirectory));
        EXPECT_EQ(start, proposed.EditPath->text());
        return QString();
    });
    proposed.btnBrowse->click();
    proposed.btnOK->click();
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_EQ(scr.path, (home / "data" / "pictura" / "savers" / "Holiday.scr").string());
    EXPECT_TRUE(scr.makeCurrent);
    EXPECT_FALSE(scr.includeMusic);

    exeDialog.setFolderChooser([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(home.str());
    });
    exeDialog.btnBrowse->click();
    EXPECT_EQ(exeDialog.EditPath->text().toStdString(), home.str());
    if (savedData.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

TEST(PackageDialogTest, FolderBrowserStartsAtTheNearestExistingFolder)
{
    test::TempDir dir;
    fs::create_directories(dir / "a");
    const QString base = QString::fromStdString(dir.str());
    const struct {
        QString typed;
        QString start;
    } cases[] = {
        {base + "/a", base + "/a"},
        {base + "/a/", base + "/a/"},
        {base + "/a/b/c", base + "/a"},
        {base + "/a/b/c/", base + "/a"},
        {"/", "/"},
        {"", QDir::homePath()},
        {"relative/folder", QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(NearestExistingFolder(c.typed), c.start);
    }
}

TEST(PackageDialogTest, CheckedBoxesReachTheConfigAtOk)
{
    test::TempDir dir;
    MessageRecorder messages{platform::MsgResult::Yes};
    MakeScrConfig scr;
    scr.path = "Saver";
    TScrCfgDlg scrDialog(scr, true);
    scrDialog.EditPath->setText(QString::fromStdString(dir.str()));
    scrDialog.cbIncludeMusic->setChecked(true);
    scrDialog.cbMakeCurrent->setChecked(false);
    scrDialog.btnOK->click();
    EXPECT_TRUE(scr.includeMusic);
    EXPECT_FALSE(scr.makeCurrent);

    MakeExeConfig exe;
    exe.path = "Viewer";
    TExeCfgDlg exeDialog(exe, true);
    exeDialog.EditPath->setText(QString::fromStdString(dir.str()));
    exeDialog.cbIncludeMusic->setChecked(true);
    exeDialog.btnCancel->click();
    EXPECT_EQ(exeDialog.result(), QDialog::Rejected);
    EXPECT_EQ(exe.path, "Viewer");
    EXPECT_FALSE(exe.includeMusic);
    exeDialog.btnOK->click();
    EXPECT_TRUE(exe.includeMusic);
    EXPECT_FALSE(exe.askPassword);
}

// ---------------------------------------------------------------------------
// Password

TEST(PasswordDialogTest, OkStoresOnlyATwiceTypedPassword)
{
    struct Case {
        const char* name;
        QString first;
        QString second;
        QString tip;
        int message; // 0 = accepted
    };
    const Case cases[] = {
        {"empty password", "", "", "tip", str::PasswordEmpty},
        {"empty first, second typed", "", "abc", "tip", str::PasswordEmpty},
        {"different passwords", "secret", "secrets", "tip", str::PasswordMismatch},
        {"letter case counts", "Secret", "secret", "tip", str::PasswordMismatch},
        {"same password", "Secret", "Secret", "the usual one", 0},
        {"same password, no tip", "a b", "a b", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages{platform::MsgResult::Yes};
        std::string password = "old";
        std::string hint = "old tip";
        TPasswdDlg dialog(password, hint);
        dialog.show();
        dialog.PassEdit1->setText(c.first);
        dialog.PassEdit2->setText(c.second);
        dialog.PromptEdit->setText(c.tip);
        dialog.btnOK->click();
        if (c.message == 0) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(messages.requests.empty());
            EXPECT_EQ(password, c.first.toStdString());
            EXPECT_EQ(hint, c.tip.toStdString());
        } else {
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(messages.requests.size(), 1u);
            EXPECT_EQ(messages.texts()[0], text(c.message));
            EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Information);
            EXPECT_EQ(dialog.focusWidget(), dialog.PassEdit1);
            EXPECT_EQ(dialog.PassEdit1->selectedText(), c.first);
            EXPECT_EQ(password, "old");
            EXPECT_EQ(hint, "old tip");
        }
    }
}

TEST(PasswordDialogTest, EditsHideThePasswordAndKeepTheirLimits)
{
    std::string password;
    std::string hint;
    TPasswdDlg dialog(password, hint);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Password");
    EXPECT_EQ(dialog.PassEdit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PassEdit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PromptEdit->echoMode(), QLineEdit::Normal);
    struct Limit {
        QLineEdit* edit;
        int room;
    };
    for (const Limit& l : {Limit{dialog.PassEdit1, 20}, Limit{dialog.PassEdit2, 20}, Limit{dialog.PromptEdit, 79}}) {
        SCOPED_TRACE(l.edit->objectName().toStdString());
        QTest::keyClicks(l.edit, QString(l.room + 5, QLatin1Char('k')));
        EXPECT_EQ(l.edit->text().size(), l.room);
        // The whole text fits the package's field, also with wide letters.
        l.edit->clear();
        for (int i = 0; i < l.room; ++i)
            l.edit->insert(QString(QChar(0x5BC6)));
        EXPECT_LE(l.edit->text().toUtf8().size(), l.room);
        EXPECT_GT(l.edit->text().size(), 0);
    }
    const char* texts[][2] = {
        {"Label2", "Password:"},
        {"Label1", "Retype password:"},
        {"Label3", "Password tips:"},
        {"Label4", "NOTE: You can't open the self-execute file if you forget password"},
        {"Label5", "Password tips may help you to remember your password."},
        {"btnCancel", "Cancel"},
        {"btnOK", "OK"},
    };
    for (auto& t : texts)
        EXPECT_EQ(dialog.findChild<QWidget*>(t[0])->property("text").toString().toStdString(), t[1]) << t[0];
    // Cancel keeps what the caller had.
    dialog.PassEdit1->setText("x");
    dialog.PassEdit2->setText("x");
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(password, "");
}

TEST(PasswordDialogTest, NeedPasswordBoxAsksForThePasswordAndFollowsTheAnswer)
{
    MakeExeConfig config;
    config.path = "Album";
    TExeCfgDlg dialog(config, false);
    dialog.show();

    // Cancelled: the box goes back to unchecked.
    answerModal<TPasswdDlg>([](TPasswdDlg* d) { d->btnCancel->click(); });
    dialog.cbNeedPass->click();
    EXPECT_FALSE(dialog.cbNeedPass->isChecked());
    EXPECT_FALSE(config.askPassword);
    EXPECT_EQ(config.password, "");

    answerModal<TPasswdDlg>([](TPasswdDlg* d) {
        d->PassEdit1->setText("Open sesame");
        d->PassEdit2->setText("Open sesame");
        d->PromptEdit->setText("the cave");
        d->btnOK->click();
    });
    dialog.cbNeedPass->click();
    EXPECT_TRUE(dialog.cbNeedPass->isChecked());
    EXPECT_TRUE(config.askPassword);
    EXPECT_EQ(config.password, "Open sesame");
    EXPECT_EQ(config.hint, "the cave");

    // Unchecking asks nothing and keeps the password, which is then stored
    // but not asked for.
    dialog.cbNeedPass->click();
    EXPECT_FALSE(config.askPassword);
    EXPECT_EQ(config.password, "Open sesame");
}

// ---------------------------------------------------------------------------
// The commands end to end

class BuildCommandsTest : public test::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Stand-ins for the stubs: any bytes do, the payload follows them.
        test::writeFile(m_program / "runshow", std::string(3000, 'R'));
        test::writeFile(m_program / "saveshow", std::string(2000, 'S'));
        // The video plugin lies beside the programs, as in an installed copy.
        fs::create_symlink(fs::path(std::getenv("PICTURA_BIN_DIR")) / video::kVideoPluginFile,
                           m_program / video::kVideoPluginFile);
        test::writeFile(m_out / "music.mp3", std::string(777, 'M'));
        platform::IniRegistryKey desktop("Control Panel\\Desktop");
        desktop.deleteValue("ScreenSaveActive");
        desktop.deleteValue("SCRNSAVE.EXE");
    }

    void open(bool withMusic)
    {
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

    std::vector<std::string> m_savers{"XScreenSaver"};
    std::vector<std::string> m_setSavers;

    // Fills the dialog of the next command and presses OK.
    template <typename Dialog>
    void answerDialog(const std::string& name, std::function<void(Dialog*)> more = {})
    {
        const std::string folder = m_out.str();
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
    EXPECT_TRUE(CheckPackagePassword(p.header, "Tulip20"));
    EXPECT_FALSE(CheckPackagePassword(p.header, "tulip20"));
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
    answerDialog<TExeCfgDlg>("Flowers", [](TExeCfgDlg* d) { EXPECT_FALSE(d->cbIncludeMusic->isEnabled()); });
    action("menuMakeselfexe")->trigger();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_messages[0], target.string() + text(str::AlreadyExists));
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(m_requests[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(test::readFile(target), "keep me");

    // Yes, from the album pop-up: replaced, without password or music.
    m_answer = platform::MsgResult::Yes;
    Q_EMIT m_window->findChild<QMenu*>("AlbumPopupMenu")->aboutToShow();
    ASSERT_TRUE(action("popMakeselfexe")->isEnabled());
    answerDialog<TExeCfgDlg>("Flowers");
    action("popMakeselfexe")->trigger();
    ASSERT_EQ(m_requests.size(), 3u);
    EXPECT_EQ(m_messages[2], text(str::ExeCreated));
    const Package p = readPackage(target, 3000);
    EXPECT_FALSE(p.header.asksPassword());
    EXPECT_EQ(p.header.musicLength, 0u);
    EXPECT_TRUE(CheckPackagePassword(p.header, ""));
    EXPECT_EQ(p.pictures.size(), 2u);

    // Cancel in the dialog ends the command without a trace.
    answerModal<TExeCfgDlg>([](TExeCfgDlg* d) { d->btnCancel->click(); });
    action("menuMakeselfexe")->trigger();
    EXPECT_EQ(m_requests.size(), 3u);
}

TEST_F(BuildCommandsTest, ScreenSaverReplacesSilentlyAndBecomesCurrent)
{
    open(true);
    const fs::path target = m_out / "Garden.scr";
    test::writeFile(target, "old saver");
    answerDialog<TScrCfgDlg>("Garden", [](TScrCfgDlg* d) { d->cbIncludeMusic->setChecked(true); });
    action("menuMakescreensaver")->trigger();
    ASSERT_EQ(m_messages, std::vector<std::string>{text(str::ScrCreated) + "\n\n" + text(str::DesktopSaverSet)
                                                   + "XScreenSaver."});
    EXPECT_EQ(m_setSavers, std::vector<std::string>{"Sample Album@" + target.string()});
    const Package p = readPackage(target, 2000);
    EXPECT_EQ(p.stub, std::string(2000, 'S'));
    EXPECT_EQ(p.header.musicLength, 777u);
    EXPECT_FALSE(p.header.asksPassword());
    EXPECT_EQ(p.header.hint, "");
    EXPECT_EQ(p.pictures.size(), 2u);
    EXPECT_EQ(platform::IniRegistryKey("Control Panel\\Desktop").readInteger("ScreenSaveActive"), 1);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), target.string());

    // Unchecked, from the pop-up: the desktop's setting stays as it was.
    Q_EMIT m_window->findChild<QMenu*>("AlbumPopupMenu")->aboutToShow();
    answerDialog<TScrCfgDlg>("Other", [](TScrCfgDlg* d) { d->cbMakeCurrent->setChecked(false); });
    action("popMakescreensaver")->trigger();
    EXPECT_TRUE(fs::exists(m_out / "Other.scr"));
    EXPECT_EQ(readPackage(m_out / "Other.scr", 2000).header.musicLength, 0u);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), target.string());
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
    EXPECT_EQ(m_setSavers.size(), 1u);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), (m_out / "Garden.scr").string());
}

TEST_F(BuildCommandsTest, VideoIsMadeAfterItsDialogAndReplacesOnlyWhenAllowed)
{
    open(false);
    const fs::path target = m_out / "Garden.mp4";
    test::writeFile(target, "old video");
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
        m_answer = platform::MsgResult::No;  // do not open the folder
    });
    action("menuMakevideo")->trigger();
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[0], target.string() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(m_messages[2], "The video was made:\n" + target.string() + "\n\nOpen the folder that holds it?");
    const std::string bytes = test::readFile(target);
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << "the index comes first";
    EXPECT_EQ(std::distance(fs::directory_iterator(m_out.path()), fs::directory_iterator()), 3);  // music, pictures, video
}

// Without its plugin the manager makes no video: it says so, naming the
// file it looked for, before any dialog, and writes nothing.
TEST_F(BuildCommandsTest, VideoWithoutItsPluginIsRefusedBeforeTheDialog)
{
    open(false);
    const fs::path plugin = m_program / video::kVideoPluginFile;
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
    EXPECT_EQ(m_messages[0].rfind(std::string(PICTURA_PRODUCT_NAME) + " cannot make videos: " + plugin.string() + ": ", 0),
              0u)
        << m_messages[0];
    EXPECT_EQ(std::distance(fs::directory_iterator(m_out.path()), fs::directory_iterator()), 2);  // music, pictures
}

TEST_F(BuildCommandsTest, MissingStubIsReportedAndTheSettingStillPointsToTheTarget)
{
    open(false);
    fs::remove(m_program / "saveshow");
    fs::remove(m_program / "runshow");
    answerDialog<TScrCfgDlg>("Broken");
    action("menuMakescreensaver")->trigger();
    const fs::path target = m_out / "Broken.scr";
    ASSERT_EQ(m_messages, std::vector<std::string>{text(str::ModuleNotFound)});
    EXPECT_EQ(m_requests[0].icon, platform::MsgIcon::Error);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(desktopValue("SCRNSAVE.EXE"), target.string());
    // The desktop's screen savers are not given an empty file.
    EXPECT_TRUE(m_setSavers.empty());

    answerDialog<TExeCfgDlg>("Broken");
    action("menuMakeselfexe")->trigger();
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_messages[1], text(str::ModuleNotFound));
}

} // namespace
