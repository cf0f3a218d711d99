// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>
#include <QIcon>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace pictura {
class AlbumDB;
}

namespace pictura::manager {

class TImageEx;

// The add-pictures dialog: the user walks the file system, picks JPEG files
// one at a time into a list of chosen files while a preview shows each, and
// Finish appends the whole list to one album of the catalogue. No file is
// copied; the catalogue keeps each picture's full path.
class TAddPictureDlg : public QDialog {
    Q_OBJECT
public:
    TAddPictureDlg(QWidget* owner, AlbumDB& db, std::int32_t albumId);

    // The folder the directory and file lists show.
    const QString& Directory() const { return m_directory; }
    // Shows another folder (as choosing it in the lists does).
    void setDirectory(const QString& folder);
    // The full path of the file selected in the file list, or empty.
    QString selectedFile() const;
    // The chosen paths in the order chosen.
    std::vector<std::string> chosenPaths() const;

    // The drives offered: the file-system root and the mounted volumes.
    static QStringList drives();

    void reject() override;
    // Remembers the open folder in the settings, for the next time.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* buildPreview();
    void DriveComboBoxChange(int index);
    void DirectoryListBoxChange();
    void FileListBoxChange();
    void FileListBoxDblClick();
    void SelectClick();
    void SelectedListClick();
    void RemoveClick();
    void ClearClick();
    void PrevImagePictureChange();
    void CreateClick();
    void CancelClick();

    void fillDirectoryList();
    void fillFileList();
    void chooseSelectedFile();
    void loadPreview(const QString& path);
    void syncDrive();

    AlbumDB& m_db;
    std::int32_t m_albumId;
    QString m_albumName;
    QString m_directory;

    QComboBox* m_driveComboBox = nullptr;
    QListWidget* m_directoryListBox = nullptr;
    QListWidget* m_fileListBox = nullptr;
    QPushButton* m_select = nullptr;
    QListWidget* m_selectedList = nullptr;   // file names; the full path in kPathRole
    QIcon m_folderIcon;
    QIcon m_openFolderIcon;   // the folders from the root down to the open one
    QPushButton* m_remove = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_fileName = nullptr;
    TImageEx* m_prevImage = nullptr;
    QLabel* m_picInfo = nullptr;
};

} // namespace pictura::manager
