// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "Albumtree.h"
#include "Commandtable.h"
#include "Loadimage.h"
#include "ShowWindow.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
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

namespace pictura::platform {
class MediaPlayer;
}

namespace pictura::manager {

class AlbumMusic;
class Listing;
class TSysTreeView;
class PictureList;

// The album manager's main window: the album tree (or the disk's folders),
// the EXIF panel, the listing (the picture list with its thumbnail loader),
// a tool bar and a row of status panels, and the album's music while a show
// plays. Creating it runs the whole start-up: settings, catalogue, tree, the
// first album listed.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // The catalogue lives longer than the window. Relative picture paths of
    // the catalogue resolve against programFolder. A maker given here
    // replaces the loader's thumbnail decoding (tests).
    TMainFrm(AlbumDB& db, std::filesystem::path programFolder, ThumbnailMaker maker = {},
             QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Shows the window in front of the others: restored when it was
    // minimised, raised and made the active window.
    void BringToFront();

    // True when the catalogue was in use by another program at the start and
    // the user chose to quit rather than wait: the window is not to be shown.
    bool QuitChosen() const { return m_quitChosen; }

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

    int itemCount() const;
    bool albumSelected() const { return m_albumSelected; }
    bool browseMode() const { return m_browseMode; }
    QTreeWidgetItem* currentAlbumNode() const { return m_currentAlbumNode; }
    const std::shared_ptr<LoaderShared>& loaderShared() const;
    // The data of a list item (nullptr for none).
    static ListItemRef itemData(const QListWidgetItem* item);

    // The enabled state the window's rules give the named command.
    bool commandWanted(const QString& name) const;

    // Commands (Maincommands.cpp).
    void DeleteTreeNode(QTreeWidgetItem* node, bool album);
    void menuDeletepictureClick();
    void lvpopEditcommentClick();
    void PickAlbumMusic();
    void menuUsermanualClick();
    void NewAlbumOrFolder(bool album, QTreeWidgetItem* node);
    void AddPicturesCommand();
    void popPropertyAlbumClick();
    void lvpopPropertyClick();
    void menuOptionsClick();
    void menuAboutClick();
    // WM_PLAYMUSIC: wParam 1 starts the listed album's music, any other
    // value stops it.
    void PlayAlbumMusic(qintptr wParam);
    bool musicPlaying() const;
    platform::MediaPlayer& mediaPlayer();
    void AlbumTVContextPopup(const QPoint& point);
    // Moves the dragged node by the drop rules of the tree; false when the
    // drop does nothing.
    bool AlbumTVDragDrop(QTreeWidgetItem* dragged, const QPoint& point);
    bool AlbumTVDragOver(const QPoint& point) const;
    // The slide show of the listed pictures: automatic from the first
    // picture, or manual from the selected one.
    void StartSlideShow(bool automatic);
    // The show ended: one note (not modal) names the pictures it skipped.
    void noteSkippedPictures();
    ListItemRef NextShowPicture();
    QTreeWidgetItem* popupNode() const { return m_popupNode; }
    QTreeWidgetItem* currentTreeNode() const;
    int showIndex() const { return m_showIndex; }
    // The music chooser (tests answer it): title and filter in, chosen file
    // out (empty when cancelled).
    using FileChooser = std::function<QString(const QString& title, const QString& filter)>;
    void setMusicChooser(FileChooser chooser) { m_musicChooser = std::move(chooser); }
    // Opens the manual (tests record instead of opening).
    void setDocumentOpener(std::function<bool(const std::filesystem::path&)> opener)
    {
        m_documentOpener = std::move(opener);
    }
    // Makes a screen saver the desktop's current one and names the screen
    // savers that now show it (tests record instead).
    using ScreenSaverSetter =
        std::function<std::vector<std::string>(const std::string& name, const std::filesystem::path& package)>;
    void setScreenSaverSetter(ScreenSaverSetter setter) { m_screenSaverSetter = std::move(setter); }
    // The show's window settings (tests replace the clock and size).
    void setShowOptionsHook(std::function<void(ShowWindowOptions&)> hook) { m_showOptionsHook = std::move(hook); }

    // Pictures and folders handed to the manager by the desktop or by a later
    // start (Openpaths.cpp). A folder first: the offer to make an album of
    // it. Files: the Browse tab at the first file's folder, the first of them
    // that the list shows selected (the list selects one picture at a time).
    void OpenPaths(const QStringList& paths);
    // Makes an album of the folder's JPEG pictures (name order, sub-folders
    // left out), named after the folder, at the end of the top level, and
    // lists it. Returns its id; 0 when the folder holds no picture (said in
    // a message) or the catalogue refuses.
    std::int32_t MakeAlbumOfFolder(const QString& folder);

    // Package builder commands (Buildcommands.cpp).
    void menuMakeselfexeClick();
    void menuMakescreensaverClick();
    void popMakescreensaverClick();
    // Sets the desktop's screen savers to a package just built and says how
    // that went, for the success message.
    QString desktopSaverOutcome(const std::string& name, const std::string& package);
    void menuMakevideoClick();

    // The tree node's catalogue data.
    static std::int32_t nodeId(const QTreeWidgetItem* node) { return AlbumTree::nodeId(node); }
    static bool nodeIsAlbum(const QTreeWidgetItem* node) { return AlbumTree::nodeIsAlbum(node); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm(ThumbnailMaker maker);
    QWidget* buildTreeSide(QWidget* parent);
    void buildStatusPanels(QWidget* parent);
    void buildCommands();
    void placeCommand(const ManagerCommand& command, QWidget* place);
    void FormCreate();
    bool OpenCatalogue();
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
    void showError(const QString& text);
    static QString commandText(const char* text);
    CommandState commandState() const;
    void applyCommandRules(CommandPlace place);
    bool eventFilterTree(QEvent* event);
    // Keys of the picture list: Delete deletes the selected picture (asking
    // first), Enter opens its comment editor, and in a list where nothing is
    // selected the first arrow key selects the first picture.
    bool listKeyPress(QKeyEvent* event);
    // Whether the command of that object name may run now.
    bool commandEnabled(const char* name) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AlbumDB& m_db;
    std::filesystem::path m_programFolder;

    // Window state.
    bool m_albumSelected = false;
    int m_busyCursors = 0;
    QTreeWidgetItem* m_currentAlbumNode = nullptr;
    bool m_browseMode = false;
    bool m_progressShown = false;
    bool m_databaseOpen = false;
    bool m_quitChosen = false;

    // Controls.
    QWidget* m_panel1 = nullptr;
    QTabBar* m_tabs = nullptr;
    AlbumTree* m_albumTV = nullptr;
    TSysTreeView* m_browseTV = nullptr;
    QSplitter* m_leftSplitter = nullptr;
    QSplitter* m_bottomSplitter = nullptr;
    QTableWidget* m_exifView = nullptr;
    std::unique_ptr<Listing> m_listing;
    PictureList* m_albumLV = nullptr;   // the listing's view
    QWidget* m_statusPanel = nullptr;
    QLabel* m_grid[5] = {};
    QWidget* m_grid5 = nullptr;
    QProgressBar* m_progress = nullptr;
    QMenu* m_albumPopup = nullptr;
    QMenu* m_folderPopup = nullptr;
    QMenu* m_listPopup = nullptr;
    struct CommandAction {
        const ManagerCommand* command;
        QAction* action;
    };
    std::vector<CommandAction> m_commands;
    QTreeWidgetItem* m_popupNode = nullptr;
    int m_showIndex = 0;
    FileChooser m_musicChooser;
    std::function<bool(const std::filesystem::path&)> m_documentOpener;
    ScreenSaverSetter m_screenSaverSetter;
    std::function<void(ShowWindowOptions&)> m_showOptionsHook;
    QPointer<QWidget> m_showWindow;
    QStringList m_skippedPictures;  // what the running show could not show
    std::unique_ptr<AlbumMusic> m_music;
};

} // namespace pictura::manager
