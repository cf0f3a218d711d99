// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QEvent>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QWaitCondition>

#include "Orderedloader.h"
#include "Recordfields.h"
#include "Windowmessage.h"

class QObject;

namespace pictura::manager {

// The data of one picture of the picture list. The window writes every field
// before a loader starts; the loader writes only the size text and the
// thumbnail and the broken mark, all under the thumbnail lock (read them with
// sizeTextOf, thumbnailOf and isBroken on the window's side).
struct ListItemData {
    std::string path;                             // full path of the picture file
    std::string sizeText;                         // "w x h", empty until loaded
    std::int32_t pictureId = 0;                   // 0 for a browsed folder
    CaptionBlock captionBlock{};
    QImage thumbnail;                             // null until loaded
    bool broken = false;                          // the picture did not decode
    std::int32_t backgroundColor = 0;
};

// Items are shared between a list item and the item list, so that a list
// item deleted while a loader runs never frees what the loader is using.
using ListItemRef = std::shared_ptr<ListItemData>;

// An auto-reset event: set wakes one waiter and clears itself.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled) : m_signalled(signalled) {}
    void set();
    void reset();
    // Waits without time limit until the event is set, then clears it.
    void wait();
    bool isSet() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_signalled;
};

// What the main window shares with the loader thread. Owned by both through
// a shared pointer, so a loader that still posts its last message after the
// window has gone touches only live memory.
class LoaderShared {
public:
    QMutex itemListLock;                   // held by a loader for its whole run
    std::vector<ListItemRef> itemList;     // in list order
    QMutex thumbnailLock;                  // guards thumbnail and size text of every item
    AutoResetEvent loaderFinished{true};
    std::atomic<bool> stopFlag{true};      // true while no loader runs
    std::atomic<int> thumbSize{80};        // bound of thumbnail width and height, device pixels
    std::atomic<double> thumbRatio{1.0};   // device pixel ratio the thumbnails are drawn at

    // Posts a window message to the receiver; dropped when there is none.
    void post(int number, qintptr wParam = 0, qintptr lParam = 0);
    void setReceiver(QObject* receiver);

    QImage thumbnailOf(const ListItemData& item);
    std::string sizeTextOf(const ListItemData& item);
    bool isBroken(const ListItemData& item);

private:
    QMutex m_receiverLock;
    QObject* m_receiver = nullptr;
};

// Decodes a picture file for display and reports the picture's full width
// and height (for a JPEG with an embedded EXIF thumbnail: the thumbnail,
// with the size the camera recorded). Throws pictura::Error (or any
// std::exception) when the picture cannot be decoded.
using PictureDecoder = std::function<void(const std::string& path, QImage& bitmap, QSize& size)>;
// Makes the thumbnail of a picture file, at most bound x bound pixels,
// keeping the aspect ratio and never enlarging, and reports the picture's
// full size. Throws like PictureDecoder.
using ThumbnailMaker = std::function<void(const std::string& path, int bound, QImage& thumbnail, QSize& size)>;

// The manager's decoders: the fast thumbnail path (an embedded EXIF
// thumbnail when the JPEG has one, else a reduced decode). The thumbnail
// maker goes through the desktop's shared thumbnail cache while that is on
// (SharedThumbnails): entries are read when current and written when made
// from a decode of the picture (a camera's EXIF thumbnail is as quick to
// read as an entry).
PictureDecoder pictureDecoder();
ThumbnailMaker thumbnailMaker();

// The thumbnail loader: one per listing, running on its own thread and
// freeing itself when it is done. It takes the pictures in list order and
// has them made by the shared ordered loader (thumbs::RunOrdered, one
// worker on each core); the window still gets every message in list order.
// It talks to the window only through posted messages:
//   WM_LOADER_BEGIN, WM_PROGRESS_START(n), per picture i WM_THUMBNAIL_DONE(i, i)
//   and WM_PROGRESS_STEP, then WM_LOADER_END and, always last, WM_PROGRESS_END.
// A picture that cannot be decoded is marked broken (the list draws it as
// such) and the loader goes on with the next one.
class TLoadImageThread {
public:
    // Threads that make thumbnails, and how far past the first picture not
    // yet handed to the window they may work.
    static constexpr int kWorkers = thumbs::kWorkers;
    static constexpr std::size_t kAhead = thumbs::kAhead;

    // Starts a loader at once. The caller resets the event and clears the
    // stop flag first (the window's StartLoader).
    static void Start(std::shared_ptr<LoaderShared> shared, ThumbnailMaker maker = {});

    // The loader's whole run; public so that it can be run on the calling
    // thread.
    static void Execute(LoaderShared& shared, const ThumbnailMaker& maker);
};

} // namespace pictura::manager
