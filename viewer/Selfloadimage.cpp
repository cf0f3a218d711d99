// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selfloadimage.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QObject>
#include <QThreadPool>

#include "Common.h"
#include "Packagepicture.h"
#include "Packagereader.h"
#include "Pipeline.h"

namespace pictura::viewer {

namespace {

// Reading the package stays on the loader's thread (the stream is read in
// order); the thumbnails are made on two threads, up to kAhead pictures past
// the oldest one not yet delivered, so a thread that finishes early finds
// its next picture waiting.
constexpr int kWorkers = 2;
constexpr std::size_t kAhead = 4;

// Only a picture's head is read in package order: the EXIF data and the
// frame size stand there, and when the camera's thumbnail serves, the rest of
// the picture is never read. Otherwise the thread that makes the thumbnail
// reads the rest a piece at a time as it decodes (a picture read whole into
// memory first costs a third more: its bytes go through main memory twice).
constexpr std::size_t kHeadBytes = 16 << 10;

struct Making {
    std::future<void> done;
    std::unique_ptr<ListItemData> item;
    std::unique_ptr<MemoryStream> memory;
};

// The list entry of a picture of which the head was read; a picture that
// cannot be read or does not decode is listed as broken, and the records
// after it still count.
void makeListEntry(const PackageStream& stream, ListItemData& item, const std::string& fileName,
                   MemoryStream& picture, qreal ratio)
{
    QImage thumbnail;
    QSize pictureSize;
    try {
        const int box = static_cast<int>(kThumbnailBox * ratio + 0.5);
        CellThumbnail made = MakeCellThumbnail(PackagePictureStream(stream, fileName, picture),
                                               QSize(box, box), kListBackground);
        thumbnail = std::move(made.image);
        pictureSize = made.pictureSize;
    } catch (const std::exception&) {
        return;
    }
    thumbnail.setDevicePixelRatio(ratio);
    char size[20];
    std::snprintf(size, sizeof size, "%d x %d", pictureSize.width(), pictureSize.height());
    item.sizeText = size;
    item.pictureSize = pictureSize;
    item.thumbnail = std::move(thumbnail);
}

} // namespace

QImage RemakeListThumbnail(const PackageStream& stream, std::int64_t recordPosition, qreal ratio)
{
    PackageRecordBytes bytes;
    if (stream.readAt(recordPosition, bytes.data(), bytes.size()) != bytes.size())
        return QImage();
    const PackagePictureRecord record = decodeRecord(bytes);
    const std::int64_t start = recordPosition + static_cast<std::int64_t>(bytes.size());
    if (static_cast<std::int64_t>(record.dataLength) > stream.size() - start
        || record.dataLength > kMaxPackagePictureBytes)
        return QImage();
    MemoryStream picture;
    const std::size_t head = std::min<std::size_t>(record.dataLength, kHeadBytes);
    picture.bytes.resize(head);
    if (stream.readAt(start, picture.bytes.data(), head) != head)
        return QImage();
    picture.unread = record.dataLength - head;
    picture.unreadAt = start + static_cast<std::int64_t>(head);
    ListItemData item;
    makeListEntry(stream, item, record.fileName, picture, ratio);
    return item.thumbnail;
}

void LoadPackageThumbnails(PackageStream& stream, std::int64_t payloadOffset,
                           const std::function<bool(std::unique_ptr<ListItemData>)>& deliver, qreal ratio,
                           std::size_t maxPictures)
{
    PackageHeader header;
    if (!RewindPayload(stream, payloadOffset, header))
        return;
    std::deque<Making> making;
    // Picture memory goes back here when its thumbnail is made, so a few
    // buffers serve the whole package.
    std::vector<std::unique_ptr<MemoryStream>> spare;
    // Declared after what its tasks use: it waits for them when it goes.
    QThreadPool workers;
    workers.setMaxThreadCount(kWorkers);
    bool wanted = true;
    const auto deliverOldest = [&] {
        Making oldest = std::move(making.front());
        making.pop_front();
        oldest.done.get();
        spare.push_back(std::move(oldest.memory));
        wanted = wanted && deliver(std::move(oldest.item));
    };
    std::size_t read = 0;
    while (wanted) {
        if (making.size() == kAhead)
            deliverOldest();
        if (!wanted)
            break;
        if (read == maxPictures) {
            // Only where another record could follow.
            if (stream.size() - stream.tell() >= static_cast<std::int64_t>(kPackageRecordSize))
                std::fprintf(stderr, "The album holds more than %zu pictures; the list shows the first %zu.\n",
                             maxPictures, maxPictures);
            break;
        }
        ++read;
        std::unique_ptr<MemoryStream> memory;
        if (spare.empty()) {
            memory = std::make_unique<MemoryStream>();
        } else {
            memory = std::move(spare.back());
            spare.pop_back();
        }
        const std::int64_t position = stream.tell();
        PackagePictureRecord record;
        try {
            if (!ReadPackagePictureHead(stream, *memory, record, kHeadBytes))
                break;
            SkipPackagePictureRest(stream, *memory);
        } catch (const std::exception&) {
            // A record that cannot be read leaves no way to the next one.
            break;
        }
        auto item = std::make_unique<ListItemData>();
        item->name = record.fileName;
        item->recordPosition = position;
        item->captionBlock = record.caption;
        Making next;
        auto made = std::make_shared<std::promise<void>>();
        next.done = made->get_future();
        workers.start([made, &stream, &item = *item, name = record.fileName, &picture = *memory, ratio] {
            makeListEntry(stream, item, name, picture, ratio);
            made->set_value();
        });
        next.item = std::move(item);
        next.memory = std::move(memory);
        making.push_back(std::move(next));
    }
    // The pictures read before the end are still delivered in order, unless
    // the receiver wants no more.
    while (!making.empty()) {
        if (wanted) {
            deliverOldest();
        } else {
            making.front().done.wait();
            making.pop_front();
        }
    }
}

void LoadedBacklog::posted()
{
    std::lock_guard lock(m_lock);
    ++m_waiting;
}

void LoadedBacklog::taken()
{
    {
        std::lock_guard lock(m_lock);
        --m_waiting;
    }
    m_room.notify_all();
}

void LoadedBacklog::waitForRoom(const std::atomic<bool>& stop)
{
    std::unique_lock lock(m_lock);
    m_room.wait(lock, [&] { return m_waiting < kMostWaiting || stop.load(); });
}

void LoadedBacklog::wake()
{
    {
        std::lock_guard lock(m_lock);
    }
    m_room.notify_all();
}

SelfLoadImage::SelfLoadImage(QObject* receiver, std::shared_ptr<PackageStream> stream,
                             std::int64_t payloadOffset, qreal ratio)
    : m_receiver(receiver)
{
    m_thread = std::thread([this, stream = std::move(stream), payloadOffset, ratio] {
        LoadPackageThumbnails(*stream, payloadOffset, [this](std::unique_ptr<ListItemData> item) {
            m_backlog->waitForRoom(m_stop);
            return !m_stop.load() && post(new PictureLoadedEvent(std::move(item), m_backlog));
        }, ratio);
        post(new WindowMessage(WM_LOADERDONE));
    });
}

SelfLoadImage::~SelfLoadImage()
{
    m_stop.store(true);
    m_backlog->wake();
    {
        std::lock_guard lock(m_receiverLock);
        m_receiver = nullptr;
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool SelfLoadImage::post(QEvent* event)
{
    std::lock_guard lock(m_receiverLock);
    if (!m_receiver) {
        delete event;
        return false;
    }
    QCoreApplication::postEvent(m_receiver, event);
    return true;
}

} // namespace pictura::viewer
