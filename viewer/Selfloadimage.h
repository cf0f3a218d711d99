// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The viewer's thumbnail loader: reads the package's pictures one after
// another on its own thread and hands each finished list entry to the main
// window, which adds it to the list on the user-interface thread. The window
// stays usable while the list fills.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QEvent>
#include <QColor>
#include <QImage>
#include <QSize>

#include "Packageformat.h"
#include "Windowmessage.h"

class QObject;

namespace pictura {
class PackageStream;
}

namespace pictura::viewer {

// The thumbnail box: pictures are reduced to fit it, never enlarged.
inline constexpr int kThumbnailBox = 100;
// The list's background, 0xEFDBBF as a 0x00BBGGRR value: what a picture's
// transparent parts are composed over in its thumbnail.
inline const QColor kListBackground(191, 219, 239);

// One picture of the list.
struct ListItemData {
    std::string name;                 // file name from the package record, as stored
    std::string sizeText;             // "w x h" of the full picture
    QSize pictureSize;                // the same as numbers; invalid when it does not decode
    std::int64_t recordPosition = 0;  // stream position of the picture's record
    CaptionBlock captionBlock{};
    QImage thumbnail;                 // null when the picture does not decode
};

// The entries posted and not yet taken by the window: the loader waits
// while there are many, so a window busy elsewhere never finds a package's
// worth of thumbnails queued up.
class LoadedBacklog {
public:
    static constexpr int kMostWaiting = 256;
    void posted();
    void taken();
    // Waits until fewer than kMostWaiting are waiting, or stop is set
    // (wake() then ends the wait).
    void waitForRoom(const std::atomic<bool>& stop);
    void wake();

private:
    std::mutex m_lock;
    std::condition_variable m_room;
    int m_waiting = 0;
};

// The loader posts one WM_PICTURELOADED event per picture, then a
// WM_LOADERDONE WindowMessage.
class PictureLoadedEvent : public QEvent {
public:
    explicit PictureLoadedEvent(std::unique_ptr<ListItemData> item, std::shared_ptr<LoadedBacklog> backlog = {})
        : QEvent(static_cast<QEvent::Type>(WM_PICTURELOADED)), m_item(std::move(item)), m_backlog(std::move(backlog))
    {
        if (m_backlog)
            m_backlog->posted();
    }
    ~PictureLoadedEvent() override
    {
        if (m_backlog)
            m_backlog->taken();
    }
    std::unique_ptr<ListItemData> take() { return std::move(m_item); }

private:
    std::unique_ptr<ListItemData> m_item;
    std::shared_ptr<LoadedBacklog> m_backlog;
};

// Reads the picture records of the package from the first one on, decodes
// each picture and reduces it to the thumbnail box, and gives each finished
// entry to deliver, in package order; a picture that does not decode is
// delivered without a thumbnail or size. Ends where the package reader ends
// the pictures (a record that cannot be read in full, or one of zero bytes),
// or when deliver returns false. The stream is left wherever reading stopped.
// Thumbnails are made for a list drawn at the device pixel ratio `ratio`:
// the box in device pixels, the ratio set on each thumbnail.
// At most maxPictures entries are read: a package can hold far more records
// than a list can keep in bounded memory, so the list ends there (with a
// note on standard error); the show still plays every picture.
inline constexpr std::size_t kMaxListedPictures = 250000;
void LoadPackageThumbnails(PackageStream& stream, std::int64_t payloadOffset,
                           const std::function<bool(std::unique_ptr<ListItemData>)>& deliver,
                           qreal ratio = 1.0, std::size_t maxPictures = kMaxListedPictures);

// The list thumbnail of the picture whose record starts at recordPosition,
// made as LoadPackageThumbnails makes it, for a list that dropped it from
// memory; null when the record or the picture cannot be read or decoded.
// Reads by position only, so it may run on any thread beside the loader.
QImage RemakeListThumbnail(const PackageStream& stream, std::int64_t recordPosition, qreal ratio = 1.0);

// The loader thread of one window. It starts at construction and posts a
// PictureLoadedEvent per picture and a WM_LOADERDONE event at its end to the
// receiver. Destroying it stops the thread after the picture at hand and
// waits for it; nothing is posted after that.
class SelfLoadImage {
public:
    // ratio: the device pixel ratio the list draws at (see LoadPackageThumbnails).
    SelfLoadImage(QObject* receiver, std::shared_ptr<PackageStream> stream, std::int64_t payloadOffset,
                  qreal ratio = 1.0);
    ~SelfLoadImage();
    SelfLoadImage(const SelfLoadImage&) = delete;
    SelfLoadImage& operator=(const SelfLoadImage&) = delete;

private:
    bool post(QEvent* event);

    std::mutex m_receiverLock;
    QObject* m_receiver;
    std::atomic<bool> m_stop{false};
    std::shared_ptr<LoadedBacklog> m_backlog = std::make_shared<LoadedBacklog>();
    std::thread m_thread;
};

} // namespace pictura::viewer
