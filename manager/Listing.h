// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Loadimage.h"

class QWidget;

namespace pictura {
class AlbumDB;
struct PictureRecord;
}

namespace pictura::manager {

class PictureList;

// What the main window lists: the pictures of an album or of a folder on
// disk, shown by the picture list, with the loader that makes their
// thumbnails. The list is a child of the parent given; messages about
// missing files go to the owner (the window).
class Listing {
public:
    // Relative paths of the catalogue resolve against programFolder. A maker
    // given here replaces the loader's thumbnail decoding (tests).
    Listing(std::filesystem::path programFolder, ThumbnailMaker maker, QWidget* owner, QWidget* parent);
    ~Listing();
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    PictureList* view() const { return m_view; }
    const std::shared_ptr<LoaderShared>& loaderShared() const { return m_shared; }
    int count() const;

    // Lists the `count` pictures the catalogue reads next (the album it has
    // open), then starts the loader. The catalogue's errors are passed on,
    // with what was listed before kept and its loader started.
    void listAlbum(AlbumDB& db, int count);
    // Lists the JPEG pictures of a folder on disk: "*.jpg" first, then
    // "*.jpeg", each in the file list's name order.
    void listFolder(std::string path);
    // Appends a picture; a file that is not there is reported once and not
    // listed (false).
    bool addPicture(const std::string& path, const PictureRecord* record);
    // Stops the loader and empties the list.
    void clear();

    // Makes the thumbnails of the listed pictures at the settings' size.
    void startLoader();
    void stopLoader();
    // While held, a listing's loader waits and starts on the release: the
    // album listed as the window is made gets its thumbnails once the
    // window is up instead of taking the processor from its start.
    void holdLoader();
    void releaseLoader();

    // Where a path stored in the catalogue (or its album's music) is.
    std::string resolveStoredPath(const std::string& stored) const;

private:
    std::filesystem::path m_programFolder;
    QWidget* m_owner;
    std::shared_ptr<LoaderShared> m_shared;
    PictureList* m_view;
    std::set<std::string> m_reportedMissing;  // missing picture files already reported
    bool m_loaderHeld = false;
    bool m_loaderWaiting = false;  // a start came while held
};

} // namespace pictura::manager
