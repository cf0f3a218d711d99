// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selfloadimage.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QObject>

#include "Common.h"
#include "Orderedloader.h"
#include "Packagepicture.h"
#include "Packagereader.h"
#include "Pipeline.h"

namespace pictura::viewer {

namespace {

// Reading the package stays on the loader's thread (the stream is read in
// order); the thumbnails are made by the shared ordered loader, on
// thumbs::kWorkers threads up to thumbs::kAhead pictures past the oldest one
// not yet delivered, so a thread that finishes early finds its next picture
// waiting.

// Only a picture's head is read in package order: the EXIF data and the
// frame size stand there, and when the camera's thumbnail serves, the rest of
// the picture is never read. Otherwise the thread that makes the thumbnail
// reads the rest a piece at a time as it decodes (a picture read whole into
// memory first costs a third more: its bytes go through main memory twice).
constexpr std::size_t kHeadBytes = 16 << 10;

// A picture in hand: its list entry and the memory its head was read into.
struct Making {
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
    // Picture memory goes back here when its entry is delivered, so a few
    // buffers serve the whole package.
    std::vector<std::unique_ptr<MemoryStream>> spare;
    std::size_t read = 0;
    thumbs::RunOrdered([&]() -> std::optional<thumbs::OrderedJob> {
        if (read == maxPictures) {
            // Only where another record could follow.
            if (stream.size() - stream.tell() >= static_cast<std::int64_t>(kPackageRecordSize))
                std::fprintf(stderr, "The album holds more than %zu pictures; the list shows the first %zu.\n",
                             maxPictures, maxPictures);
            return std::nullopt;
        }
        ++read;
        auto making = std::make_shared<Making>();
        if (spare.empty()) {
            making->memory = std::make_unique<MemoryStream>();
        } else {
            making->memory = std::move(spare.back());
            spare.pop_back();
        }
        const std::int64_t position = stream.tell();
        PackagePictureRecord record;
        try {
            if (!ReadPackagePictureHead(stream, *making->memory, record, kHeadBytes))
                return std::nullopt;
            SkipPackagePictureRest(stream, *making->memory);
        } catch (const std::exception&) {
            // A record that cannot be read leaves no way to the next one.
            return std::nullopt;
        }
        making->item = std::make_unique<ListItemData>();
        making->item->name = record.fileName;
        making->item->recordPosition = position;
        making->item->captionBlock = record.caption;
        return thumbs::OrderedJob{
            [making, &stream, name = record.fileName, ratio] {
                makeListEntry(stream, *making->item, name, *making->memory, ratio);
            },
            [making, &spare, &deliver] {
                spare.push_back(std::move(making->memory));
                return deliver(std::move(making->item));
            }};
    });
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
