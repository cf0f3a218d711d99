#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <QIcon>
#include <QMainWindow>
#include <QString>

#include "Loadimage.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QSplitter;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace pictura {
class AlbumDB;
struct PictureRecord;
}

namespace pictura::manager {

class TSysTreeView;
class AlbumListView;

// The album manager's main window: the album tree (or the disk's folders),
// the EXIF panel, the picture list with its thumbnails, a tool bar and a row
// of status panels. Creating it runs the whole start-up: settings, catalogue,
// tree, the first album listed.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // The catalogue lives longer than the window. Relative picture paths of
    // the catalogue resolve against programFolder. A maker given here
    // replaces the loader's thumbnail decoding (tests).
    TMainFrm(AlbumDB& db, std::filesystem::path programFolder, ThumbnailMaker maker = {},
             QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Listing.
    void SelectAlbumNode(QTreeWidgetItem* node, bool forced);
    void ListCurrentAlbum();
    void ClearPictureList();
    bool AddPictureItem(const std::string& path, const PictureRecord* record);
    void ListFolder(std::string path);
    void StartLoader();
    void StopLoader();

    // Window state.
    void UpdateCommandStates();
    void UpdateStatusCounts();
    void SetStatusPanel(int n, const QString& text);
    void ShowProgress();
    void HideProgress();
    void SetThumbnailSize();
    void ShowExifOf(const std::string& path);

    int itemCount() const { return m_itemCount; }
    bool albumSelected() const { return m_albumSelected; }
    bool browseMode() const { return m_browseMode; }
    QTreeWidgetItem* currentAlbumNode() const { return m_currentAlbumNode; }
    const std::shared_ptr<LoaderShared>& loaderShared() const { return m_shared; }
    // The data of a list item (nullptr for none).
    static ListItemRef itemData(const QListWidgetItem* item);

    // The enabled state each command would have by the rules of the window,
    // whether or not the command is available yet.
    bool commandWanted(const QString& name) const;

    // The tree node's catalogue data.
    static std::int32_t nodeId(const QTreeWidgetItem* node);
    static bool nodeIsAlbum(const QTreeWidgetItem* node);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void buildCommands();
    void FormCreate();
    void FillTree();
    void FormClose();

    void AlbumTVChange(QTreeWidgetItem* node);
    void TVTypeTabChange(int index);
    void SetBrowseMode(bool browse);
    void BrowseTVChange(QTreeWidgetItem* node);
    void AlbumLVSelectItem();
    void handleWindowMessage(const WindowMessage& message);
    void applyBackgroundColor();
    void layoutStatusPanels(int from);
    int clientWidth() const;
    void setCommand(const QString& name, bool wanted);
    void showError(const QString& text);
    std::string resolvePicturePath(const std::string& stored) const;

    AlbumDB& m_db;
    std::filesystem::path m_programFolder;
    ThumbnailMaker m_maker;
    std::shared_ptr<LoaderShared> m_shared;
    bool m_loaderRunning = false;

    // Window state.
    bool m_albumSelected = false;
    int m_itemCount = 0;
    int m_busyCursors = 0;
    QTreeWidgetItem* m_currentAlbumNode = nullptr;
    bool m_browseMode = false;
    bool m_progressShown = false;
    bool m_databaseOpen = false;

    // Controls.
    QWidget* m_panel1 = nullptr;
    QTabBar* m_tabs = nullptr;
    QTreeWidget* m_albumTV = nullptr;
    TSysTreeView* m_browseTV = nullptr;
    QSplitter* m_leftSplitter = nullptr;
    QSplitter* m_bottomSplitter = nullptr;
    QTableWidget* m_exifView = nullptr;
    AlbumListView* m_albumLV = nullptr;
    QWidget* m_statusPanel = nullptr;
    QLabel* m_grid[5] = {};
    QWidget* m_grid5 = nullptr;
    QProgressBar* m_progress = nullptr;
    QIcon m_folderIcon;
    QIcon m_albumIcon;
};

} // namespace pictura::manager
