// SPDX-License-Identifier: GPL-3.0-or-later
// The package dialogs (self-running album, screen saver) and the password
// dialog, on their own; the commands that open them are in BuildcommandsTest.cpp.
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

using namespace pictura;
using namespace pictura::manager;
namespace fs = std::filesystem;
using test::answerModal;
using test::MessageRecorder;
using test::writeJpeg;

namespace {

// Returns the string-table entry as a std::string, so expected messages and titles compare
// directly with the recorded texts.
std::string text(int number)
{
    return LoadStr(number);
}

// ---------------------------------------------------------------------------
// The two package dialogs share their OK rules; each case runs on both.

struct PackageDialog {
    const char* name;
    std::string extension;
    // Builds a dialog and connects its accepted signal so that the config's final path is copied
    // into the caller's string. The string is captured by reference, so it must outlive the
    // dialog.
    std::function<std::unique_ptr<QDialog>(std::string& path)> make;
};

// Returns one entry for each dialog, so every case in the OK test runs on both with the same
// expectations. Only the extension and the concrete dialog type differ.
std::vector<PackageDialog> packageDialogs()
{
    return {
        {"self-executable", ".exe",
         [](std::string& path) -> std::unique_ptr<QDialog> {
             // The config is held by a shared_ptr whose copy lives in the accepted handler. Once
             // make returns, that copy is the only owner, and it keeps the config alive for the
             // dialog and for the handler.
             auto config = std::make_shared<MakeExeConfig>();
             config->path = "Album";
             auto dialog = std::make_unique<TExeCfgDlg>(*config, true);
             // Runs only on accept, after OK has written the resolved target into the config. A
             // case that keeps the dialog open therefore leaves the caller's path empty.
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

// Each case types a folder and a name, clicks OK, and then checks one of two outcomes. Either the
// dialog accepts with the joined target and its folder exists, or it stays open with exactly one
// error message.
TEST(PackageDialogTest, OkTurnsFolderAndNameIntoTheTargetOrKeepsTheDialogOpen)
{
    struct Case {
        const char* name;
        std::string folder;   // relative to the test folder; "" = the test folder
        std::string fileName; // "{ext}" stands for the dialog's extension
        std::string target;   // expected target, relative to the test folder; "" = stays open
        std::string message;  // expected message; "{folder}" = the folder as typed
    };
    // Worked example for the upper-case case on the self-executable dialog: the name "Trip{EXT}"
    // becomes "Trip.EXE". Because the extension check is case-sensitive, the expected target is
    // "Trip.EXE.exe".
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
    // Replaces every "{ext}" and "{EXT}" with the dialog's extension and its upper-case form. For
    // example, "Trip{EXT}{ext}" with ".scr" gives "Trip.SCR.scr".
    const auto expand = [](std::string s, const std::string& ext) {
        std::string upper = ext;
        // The character goes through unsigned char first, because std::toupper must not receive a
        // negative char value.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Each search restarts from the front after a replacement. This ends because the
        // replacement values never contain the braces being searched for.
        for (auto [key, value] : {std::pair<std::string, std::string>{"{ext}", ext}, {"{EXT}", upper}})
            for (auto at = s.find(key); at != std::string::npos; at = s.find(key))
                s.replace(at, key.size(), value);
        return s;
    };
    for (const PackageDialog& kind : packageDialogs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // Every case gets a fresh folder, so a folder created by one case ("new") cannot make
            // a later case pass.
            test::TempDir dir;
            // Creates a plain file named "file", so the case that types it as a folder hits an
            // existing non-directory and gets the "File exists" reason.
            test::writeFile(dir / "file", "x");
            // Records message boxes instead of showing them, so the test can count them and read
            // their text, icon and title.
            MessageRecorder messages{platform::MsgResult::Yes};
            std::string path;
            std::unique_ptr<QDialog> dialog = kind.make(path);
            auto* EditPath = dialog->findChild<QLineEdit*>("EditPath");
            auto* EditName = dialog->findChild<QLineEdit*>("EditName");
            // An empty or "/" folder is appended as a string, not joined as a path. "/" therefore
            // yields "<dir>/", which tests that the separator is not doubled in the target.
            const std::string folder = c.folder.empty() || c.folder == "/" ? dir.str() + c.folder
                                                                           : (dir / c.folder).string();
            EditPath->setText(QString::fromStdString(folder));
            EditName->setText(QString::fromStdString(expand(c.fileName, kind.extension)));
            // The dialog must be shown for the isVisible and focusWidget checks to mean anything.
            dialog->show();
            dialog->findChild<QPushButton*>("btnOK")->click();
            if (c.target.empty()) {
                // No accept took place, so result() still holds its initial Rejected value while
                // the dialog stays open.
                EXPECT_EQ(dialog->result(), QDialog::Rejected);
                EXPECT_TRUE(dialog->isVisible());
                std::string expected = c.message;
                // The number 8 is the length of "{folder}". The folder is inserted exactly as
                // typed, for example "<dir>/missing/deep".
                if (auto at = expected.find("{folder}"); at != std::string::npos)
                    expected.replace(at, 8, folder);
                ASSERT_EQ(messages.requests.size(), 1u);
                EXPECT_EQ(messages.texts()[0], expected);
                EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Error);
                EXPECT_EQ(messages.requests[0].title.toStdString(), text(str::AppTitle));
                // After an empty-name refusal, focus must be back in the name field so the user
                // can type straight away.
                if (c.fileName.empty()) {
                    EXPECT_EQ(dialog->focusWidget(), EditName);
                }
            } else {
                EXPECT_EQ(dialog->result(), QDialog::Accepted);
                EXPECT_TRUE(messages.requests.empty());
                // Compared as a string, so the separator form matters: "<dir>/" plus "Trip" must
                // give "<dir>/Trip.exe", not "<dir>//Trip.exe".
                EXPECT_EQ(path, (dir / expand(c.target, kind.extension)).string());
                // For the "new" case this proves OK created the folder. For the other cases, the
                // folder already existed.
                EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
            }
            // Holds in every case, and matters for "missing/deep": a failed create must not leave
            // the missing parent folder behind.
            EXPECT_FALSE(fs::exists(dir / "missing"));
        }
    }
}

// Checks the state each dialog opens with, with and without music, plus its captions. It then
// checks how the screen-saver OK builds its default folder and how the browse button uses the
// folder chooser.
TEST(PackageDialogTest, DialogsOpenWithTheirCaptionsDefaultsAndMusicState)
{
    test::TempDir home;
    // Saves the caller's XDG_DATA_HOME so it can be restored at the end. An unset variable is kept
    // as an empty string.
    const std::string savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // The screen-saver dialog proposes its folder under XDG_DATA_HOME, so the test points that
    // variable into its own temporary home.
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    for (bool hasMusic : {false, true}) {
        SCOPED_TRACE(hasMusic ? "album with music" : "album without music");
        MakeExeConfig exe;
        exe.path = "Holiday 2026";
        TExeCfgDlg exeDialog(exe, hasMusic);
        exeDialog.show();
        EXPECT_EQ(exeDialog.windowTitle(), "Make execute file");
        EXPECT_EQ(exeDialog.EditName->text(), "Holiday 2026");
        // The whole proposed name is selected when the dialog opens, so typing replaces it rather
        // than appending to it.
        EXPECT_EQ(exeDialog.EditName->selectedText(), "Holiday 2026");
        EXPECT_EQ(exeDialog.focusWidget(), exeDialog.EditName);
        // The self-executable dialog proposes the home folder with a trailing separator, unlike
        // the screen-saver folder checked below.
        EXPECT_EQ(exeDialog.EditPath->text(), QDir::homePath() + "/");
        // The music box can be checked only when the album has music; it starts unchecked either
        // way.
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
        // Expected folder: "<home>/data/pictura/savers", taken from the overridden XDG_DATA_HOME.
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
    // A second pair of dialogs, both with music, is used only for the caption table below.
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
        // The static_cast gives both branches of the conditional the same type, QDialog&.
        QDialog& dialog = std::string(c.dialog) == "exe" ? static_cast<QDialog&>(exeDialog) : scrDialog;
        QWidget* control = dialog.findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr);
        // The "text" property is read generically, so the same check covers labels, check boxes
        // and push buttons.
        const QVariant caption = control->property("text");
        EXPECT_EQ(caption.toString().toStdString(), c.text);
    }

    // The proposed screen-saver folder is made with its parents; the
    // browse button replaces the folder with the chosen one.
    MessageRecorder messages{platform::MsgResult::Yes};
    // From here on, the dialog works on a new name with no music, in a data folder that does not
    // exist yet.
    scr.path = "Holiday";
    TScrCfgDlg proposed(scr, false);
    // The stub checks that browsing starts from the folder currently typed. It then returns an
    // empty string, so the typed folder stays unchanged.
    proposed.setFolderChooser([&](QWidget*, const QString& caption, const QString& start) {
        EXPECT_EQ(caption.toStdString(), text(str::SelectDirectory));
        EXPECT_EQ(start, proposed.EditPath->text());
        return QString();
    });
    proposed.btnBrowse->click();
    // OK creates the savers folder together with its missing parents under the fresh temporary
    // home, and then stores the full target path.
    proposed.btnOK->click();
    EXPECT_TRUE(messages.requests.empty());
    // The result is the proposed folder, the name and ".scr", as in
    // "<home>/data/pictura/savers/Holiday.scr".
    EXPECT_EQ(scr.path, (home / "data" / "pictura" / "savers" / "Holiday.scr").string());
    // The "set as current" box starts checked, so the config takes that value at OK. Music stays
    // off because the box was disabled.
    EXPECT_TRUE(scr.makeCurrent);
    EXPECT_FALSE(scr.includeMusic);

    // This time the chooser returns a folder, and the path field takes it exactly as returned,
    // without adding a separator.
    exeDialog.setFolderChooser([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(home.str());
    });
    exeDialog.btnBrowse->click();
    EXPECT_EQ(exeDialog.EditPath->text().toStdString(), home.str());
    // Restores the environment for later tests; an empty saved value removes the variable.
    if (savedData.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

// Only "<dir>/a" exists. A typed path that exists is returned as typed, including a trailing
// separator. A missing tail is cut back to the nearest existing ancestor, without a separator. An
// empty or relative path falls back to the home folder.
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
    // Points the path at the temporary folder, so OK succeeds without writing into the real data
    // folder.
    scrDialog.EditPath->setText(QString::fromStdString(dir.str()));
    scrDialog.cbIncludeMusic->setChecked(true);
    scrDialog.cbMakeCurrent->setChecked(false);
    // The check boxes reach the config only at OK; setting them alone changes nothing.
    scrDialog.btnOK->click();
    EXPECT_TRUE(scr.includeMusic);
    EXPECT_FALSE(scr.makeCurrent);

    MakeExeConfig exe;
    exe.path = "Viewer";
    TExeCfgDlg exeDialog(exe, true);
    exeDialog.EditPath->setText(QString::fromStdString(dir.str()));
    exeDialog.cbIncludeMusic->setChecked(true);
    // Cancel leaves the config exactly as the caller filled it, even with the music box checked.
    exeDialog.btnCancel->click();
    EXPECT_EQ(exeDialog.result(), QDialog::Rejected);
    EXPECT_EQ(exe.path, "Viewer");
    EXPECT_FALSE(exe.includeMusic);
    // Clicking OK after Cancel on the same dialog still writes the boxes. The password box was
    // never touched, so askPassword stays false.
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
        // Holds the string-table id of the expected refusal message; zero means the case must be
        // accepted.
        int message; // 0 = accepted
    };
    // The empty check comes before the match check: "" against "abc" gives PasswordEmpty, not
    // PasswordMismatch. Spaces inside a password are kept, and an empty tip is allowed.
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
        // Starting values that no case types, so a refused OK can be seen to leave both strings
        // untouched.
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
            // Both the password and the tip are written exactly as typed.
            EXPECT_EQ(password, c.first.toStdString());
            EXPECT_EQ(hint, c.tip.toStdString());
        } else {
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(messages.requests.size(), 1u);
            EXPECT_EQ(messages.texts()[0], text(c.message));
            // Password refusals use the information icon, unlike the error icon of the package
            // dialogs.
            EXPECT_EQ(messages.requests[0].icon, platform::MsgIcon::Information);
            EXPECT_EQ(dialog.focusWidget(), dialog.PassEdit1);
            // After a refusal, the first password field gets focus with all its text selected,
            // ready to be retyped.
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
    // Room per field: 20 characters for each password field and 79 for the tip.
    for (const Limit& l : {Limit{dialog.PassEdit1, 20}, Limit{dialog.PassEdit2, 20}, Limit{dialog.PromptEdit, 79}}) {
        SCOPED_TRACE(l.edit->objectName().toStdString());
        // Typing five characters more than the room is allowed leaves exactly the room filled; the
        // extra key presses are dropped.
        QTest::keyClicks(l.edit, QString(l.room + 5, QLatin1Char('k')));
        EXPECT_EQ(l.edit->text().size(), l.room);
        // The whole text fits the package's field, also with wide letters.
        l.edit->clear();
        // The limit is checked on UTF-8 bytes as well as on characters. Filling with a multi-byte
        // character must stay within the byte room, while still keeping at least one character.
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
    // The widget name is streamed into the failure message, so a mismatch tells which label or
    // button is wrong.
    for (auto& t : texts)
        EXPECT_EQ(dialog.findChild<QWidget*>(t[0])->property("text").toString().toStdString(), t[1]) << t[0];
    // Cancel keeps what the caller had.
    dialog.PassEdit1->setText("x");
    // Both fields match, so only Cancel stops the password from being stored.
    dialog.PassEdit2->setText("x");
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(password, "");
}

TEST(PasswordDialogTest, NeedPasswordBoxAsksForThePasswordAndFollowsTheAnswer)
{
    MakeExeConfig config;
    config.path = "Album";
    // The album has no music; only the password box matters here.
    TExeCfgDlg dialog(config, false);
    dialog.show();

    // Cancelled: the box goes back to unchecked.
    answerModal<TPasswdDlg>([](TPasswdDlg* d) { d->btnCancel->click(); });
    // Cancelling the password dialog unchecks the box and leaves the config's password and flag as
    // they were.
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
    // A password accepted in the dialog checks the box and copies the password, tip and
    // askPassword into the config.
    dialog.cbNeedPass->click();
    EXPECT_TRUE(dialog.cbNeedPass->isChecked());
    EXPECT_TRUE(config.askPassword);
    EXPECT_EQ(config.password, "Open sesame");
    EXPECT_EQ(config.hint, "the cave");

    // Unchecking asks nothing and keeps the password, which is then stored
    // but not asked for.
    dialog.cbNeedPass->click();
    // Unchecking clears only the flag; the password and tip stay in the config.
    EXPECT_FALSE(config.askPassword);
    EXPECT_EQ(config.password, "Open sesame");
}

} // namespace
