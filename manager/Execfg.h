#pragma once

#include <string>

#include <QDialog>

#include "Packagetarget.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pictura::manager {

// What the self-executable dialog collects.
struct MakeExeConfig {
    // On entry the album's name (the proposed file name); after OK the full
    // path of the target file.
    std::string path;
    // Empty unless set in the password dialog.
    std::string password;
    std::string hint;
    // "Need password when open" was checked at OK.
    bool askPassword = false;
    // "Include background music" was checked at OK.
    bool includeMusic = false;
};

// The "Make execute file" dialog: file name and folder of a self-running
// album, whether it carries the album's music and whether it asks for a
// password when opened.
class TExeCfgDlg : public QDialog {
    Q_OBJECT
public:
    TExeCfgDlg(MakeExeConfig& config, bool hasMusic, QWidget* owner = nullptr);

    void btnBrowseClick();
    void cbNeedPassClick();
    void btnOKClick();
    void btnCancelClick();

    // Replaces the folder browser (tests answer it).
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QLineEdit* EditName;
    QLineEdit* EditPath;
    QToolButton* btnBrowse;
    QCheckBox* cbIncludeMusic;
    QCheckBox* cbNeedPass;
    QPushButton* btnCancel;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MakeExeConfig& m_config;
    FolderChooser m_chooseFolder;
};

} // namespace pictura::manager
