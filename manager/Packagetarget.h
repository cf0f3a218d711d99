// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// What the two package dialogs share: their default folders, the folder
// browser behind their browse buttons and the rules that turn the typed
// folder and name into the target file's path.
namespace pictura::manager {

// The folder a self-running album is proposed in: the user's home folder,
// with a trailing "/".
QString DefaultExeFolder();
// The folder a screen saver is proposed in: $XDG_DATA_HOME/pictura/savers
// (~/.local/share/pictura/savers when the variable is unset or not absolute).
QString DefaultSaverFolder();

// The folder itself when it exists, else its nearest existing parent; the
// home folder for an empty or relative text.
QString NearestExistingFolder(const QString& folder);

// Asks for a folder, starting at `start`; empty when the user cancels.
using FolderChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
// The platform's folder selection dialog, opened at the nearest existing
// folder of `start`.
QString ChooseFolderDialog(QWidget* parent, const QString& caption, const QString& start);

// Turns the dialog's folder and name into the target path, telling the user
// (through message boxes owned by `dialog`) what is wrong when it cannot:
//  1. the folder is created when no directory of that path exists, one level
//     only (all missing levels when `createParents`); failure reports string
//     19 + folder + ": " + the system's reason;
//  2. "/" is added unless the folder ends with it;
//  3. an empty name reports string 20 and focuses the name;
//  4. `extension` is appended unless the name ends with it, letter case
//     counting.
// A name holding "/" is refused as well: the package goes into the folder
// the user chose and nowhere else. Returns nullopt when the dialog must stay
// open.
std::optional<std::string> TakeTargetPath(QWidget* dialog, QLineEdit* EditPath, QLineEdit* EditName,
                                          const QString& extension, bool createParents = false);

// The frame of the two package dialogs: the file name, the folder with its
// browse button, two check boxes of the dialog's own and Cancel / OK. A
// dialog builds its check boxes with addCheckBox, then calls addButtons and
// connects btnOK itself.
class TPackageTargetDlg : public QDialog {
    Q_OBJECT
public:
    void btnBrowseClick();
    void btnCancelClick();

    // Replaces the folder browser (tests answer it).
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QLineEdit* EditName;
    QLineEdit* EditPath;
    QToolButton* btnBrowse;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    // `nameLabel` is the object name of the file name's label; `name` and
    // `folder` are the texts the two fields start with.
    TPackageTargetDlg(QWidget* owner, const QString& objectName, const QString& title, const QString& nameLabel,
                      const QString& nameCaption, const QString& pathCaption, const QString& name,
                      const QString& folder);

    // A check box across the dialog, under the folder (and the check box
    // added before).
    QCheckBox* addCheckBox(const QString& caption, const QString& objectName);
    // Cancel and OK below the check boxes, the tab order through all
    // controls, and the focus on the selected file name.
    void addButtons(QCheckBox* first, QCheckBox* second);

    void showEvent(QShowEvent* event) override;

private:
    FolderChooser m_chooseFolder;
    QVBoxLayout* m_layout;
};

} // namespace pictura::manager
