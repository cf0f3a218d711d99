#pragma once

#include <string>

#include <QDialog>

#include "Packagetarget.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pictura::manager {

// What the screen-saver dialog collects.
struct MakeScrConfig {
    // On entry the album's name (the proposed file name); after OK the full
    // path of the target file.
    std::string path;
    // "Include background music" was checked at OK.
    bool includeMusic = false;
    // "Set as current screen saver" was checked at OK.
    bool makeCurrent = false;
};

// The "Make screen saver" dialog: file name and folder of a screen saver,
// whether it carries the album's music and whether it becomes the desktop's
// current screen saver. The folder starts as the user's screen-saver folder
// (see DefaultSaverFolder), which is created with its parents when needed.
class TScrCfgDlg : public QDialog {
    Q_OBJECT
public:
    TScrCfgDlg(MakeScrConfig& config, bool hasMusic, QWidget* owner = nullptr);

    void btnBrowseClick();
    void btnOKClick();
    void btnCancelClick();

    // Replaces the folder browser (tests answer it).
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QLineEdit* EditName;
    QLineEdit* EditPath;
    QToolButton* btnBrowse;
    QCheckBox* cbMakeCurrent;
    QCheckBox* cbIncludeMusic;
    QPushButton* btnCancel;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MakeScrConfig& m_config;
    FolderChooser m_chooseFolder;
};

} // namespace pictura::manager
