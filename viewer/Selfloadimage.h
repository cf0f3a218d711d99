#pragma once

// The viewer's thumbnail loader: reads the package's pictures one after
// another on its own thread and hands each finished list entry to the main
// window, which adds it to the list on the user-interface thread. The window
// stays usable while the list fills.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QEvent>
#include <QImage>

#include "Packageformat.h"
#include "Windowmessage.h"

class QObject;

namespace pictura {
class PackageStream;
}

namespace pictura::viewer {

// The thumbnail box: pictures are reduced to fit it, never enlarged.
inline constexpr int kThumbnailBox = 100;

// One picture of the list.
struct ListItemData {
    std::string name;                 // file name from the package record, as stored
    std::string sizeText;             // "w x h" of the full picture
    std::int64_t recordPosition = 0;  // stream position of the picture's record
    CaptionBlock captionBlock{};
    QImage thumbnail;                 // null when the picture does not decode
};

// The loader posts one WM_PICTURELOADED event per picture, then a
// WM_LOADERDONE WindowMessage.
class PictureLoadedEvent : public QEvent {
public:
    explicit PictureLoadedEvent(std::unique_ptr<ListItemData> item)
        : QEvent(static_cast<QEvent::Type>(WM_PICTURELOADED)), m_item(std::move(item)) {}
    std::unique_ptr<ListItemData> take() { return std::move(m_item); }

private:
    std::unique_ptr<ListItemData> m_item;
};

// Reads the picture records of the package from the first one on, decodes
// each picture and reduces it to the thumbnail box, and gives each finished
// entry to deliver, in package order; a picture that does not decode is
// delivered without a thumbnail or size. Ends at the first record that cannot
// be read in full, or when deliver returns false. The stream is left wherever reading stopped.
// Thumbnails are made for a list drawn at the device pixel ratio `ratio`:
// the box in device pixels, the ratio set on each thumbnail.
void LoadPackageThumbnails(PackageStream& stream, std::int64_t payloadOffset,
                           const std::function<bool(std::unique_ptr<ListItemData>)>& deliver,
                           qreal ratio = 1.0);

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
    std::thread m_thread;
};

} // namespace pictura::viewer
