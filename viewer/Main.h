// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The self-running album viewer's main window: the package's pictures as a
// grid of thumbnails, and the viewer's commands (slide show, releasing the
// pictures into a folder, a picture's properties and EXIF data, options,
// About). Creating it runs the viewer's start-up: the package is opened, its
// header read, the password asked for when the package wants one, and the
// thumbnail loader started.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCache>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include "Packageformat.h"
#include "Selfloadimage.h"
#include "ShowWindow.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;

namespace pictura {
class PackageStream;
namespace platform {
class MediaPlayer;
class RegistryKey;
}
}

namespace pictura::viewer {

// Where the window finds its package and services. The defaults are the
// running program's own file and the real services; tests give a package
// written in the test, its stub length and their own player and key.
struct ExeMainFormOptions {
    std::filesystem::path packagePath;                 // empty: the program's own file
    std::int64_t payloadOffset = kRunshowPayloadOffset;
    platform::MediaPlayer* player = nullptr;           // nullptr: the SDL player
    platform::RegistryKey* settingsKey = nullptr;      // nullptr: the user's viewer key
};

class TExeMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TExeMainForm(ExeMainFormOptions options = {}, QWidget* parent = nullptr);
    ~TExeMainForm() override;

    // False when the start-up ended the program: the package could not be
    // opened or holds no album (the user was told), or the password prompt
    // was cancelled. The window must then not be shown.
    bool ready() const { return m_ready; }
    // The name of the program file without its extension; caption of every
    // message box.
    const QString& applicationTitle() const { return m_title; }

    // The listed pictures in list order. An entry is made on demand: the
    // window keeps only each picture's name, size and record position, and
    // reads the caption block from the package; the thumbnail is there while
    // the list's bounded cache holds it (null otherwise, and for a picture
    // that does not decode).
    int itemCount() const;
    std::optional<ListItemData> itemData(int index) const;
    // The thumbnail to draw for a list entry: from the cache, else null, and
    // then it is made again in the background and the list redrawn (broken
    // is set instead for a picture that does not decode).
    QImage listThumbnail(int index, bool& broken);
    // Bytes the thumbnails held in memory may take at most.
    static constexpr qsizetype kThumbnailCacheBytes = qsizetype(64) << 20;
    QListWidget* listView() const;
    // True once the thumbnail loader has ended.
    bool loaderDone() const { return m_loaderDone; }
    // The extracted music file (empty until an automatic show played music).
    const std::string& musicPath() const { return m_musicPath; }
    bool musicPlaying() const { return m_musicPlaying; }
    // The running show window, or nullptr.
    ShowWindow* showWindow() const { return m_show.data(); }

    // Commands.
    void PlayClick();
    void ListViewDblClick(QListWidgetItem* item);
    void ReleaseClick();
    void ExportSinglePictureClick();
    void ExifInfoClick();
    void PropertyClick();
    void OptionClick();
    void AboutClick();
    // Shows the context menu at pos (list viewport coordinates) when an
    // item is selected; returns whether it was shown.
    bool ListViewContextPopup(const QPoint& pos);
    // The info tip of a list item: the comment of its caption block.
    QString ListViewInfoTip(const ListItemData& data) const;

    // The folder chooser (tests answer it): returns the chosen folder, or an
    // empty text when cancelled.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    // Adjusts each show's window options (tests give a virtual clock and size).
    void setShowOptionsHook(std::function<void(ShowWindowOptions&)> hook) { m_showOptionsHook = std::move(hook); }
    // Runs instead of the modal picture dialogs (tests look at the
    // temporary copy while it exists): kind is "property" or "exif".
    using PictureDialogHook = std::function<void(const char* kind, const ListItemData& copy)>;
    void setPictureDialogHook(PictureDialogHook hook) { m_pictureDialogHook = std::move(hook); }

signals:
    // The thumbnail loader has ended; every readable picture is listed.
    void loaderFinished();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class InfoKind { Property, Exif };

    void buildForm();
    void applyTexts();
    void FormCreate();
    void FormClose();
    std::unique_ptr<PackageStream> openPackage() const;
    void addListItem(std::unique_ptr<ListItemData> item);
    void cacheThumbnail(int index, QImage thumbnail);
    void remakeThumbnail(int index);
    void playMusic(bool start);
    void openShow(const ListItemData* from);
    QString chooseFolder();
    void showPictureInfo(InfoKind kind);
    std::optional<ListItemData> selectedData() const;
    platform::RegistryKey& settingsKey();
    void message(const QString& text, int icon);

    ExeMainFormOptions m_options;
    std::filesystem::path m_packagePath;
    QString m_title;
    bool m_ready = false;
    bool m_closed = false;

    std::shared_ptr<PackageStream> m_thumbnailStream;
    std::unique_ptr<SelfLoadImage> m_loader;
    bool m_loaderDone = false;
    // One picture of the list as the window keeps it.
    struct ListEntry {
        std::string name;                 // as stored in its record
        std::int64_t recordPosition = 0;
        QSize pictureSize;                // invalid when the picture does not decode
    };
    std::vector<ListEntry> m_items;
    // Thumbnails by list index, least recently drawn dropped first; those
    // dropped are made again when drawn.
    QCache<int, QImage> m_thumbnails{kThumbnailCacheBytes};
    std::set<int> m_remaking;
    QThreadPool m_remaker;

    PackageHeader m_showHeader;
    bool m_showPlaysMusic = false;
    QPointer<ShowWindow> m_show;
    std::unique_ptr<platform::RegistryKey> m_ownKey;
    std::unique_ptr<platform::MediaPlayer> m_ownPlayer;
    platform::MediaPlayer* m_player = nullptr;
    std::string m_musicPath;
    bool m_musicPlaying = false;

    QToolBar* m_toolBar = nullptr;
    QAction* m_release = nullptr;
    QAction* m_play = nullptr;
    QAction* m_option = nullptr;
    QAction* m_about = nullptr;
    QListWidget* m_listView = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_exportSingle = nullptr;
    QAction* m_exifInfo = nullptr;
    QAction* m_property = nullptr;

    FolderChooser m_folderChooser;
    std::function<void(ShowWindowOptions&)> m_showOptionsHook;
    PictureDialogHook m_pictureDialogHook;
};

} // namespace pictura::viewer
