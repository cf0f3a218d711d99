#include "Selfloadimage.h"

#include <cstdio>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QObject>

#include "Common.h"
#include "Packagepicture.h"
#include "Packagereader.h"

namespace pictura::viewer {

void LoadPackageThumbnails(PackageStream& stream, std::int64_t payloadOffset,
                           const std::function<bool(std::unique_ptr<ListItemData>)>& deliver, qreal ratio)
{
    PackageHeader header;
    if (!RewindPayload(stream, payloadOffset, header))
        return;
    MemoryStream memory;
    for (;;) {
        const std::int64_t position = stream.tell();
        PackagePictureRecord record;
        try {
            if (!ReadNextPackagePictureBytes(&stream, memory, false, payloadOffset, header, record))
                return;
        } catch (const std::exception&) {
            // A record that cannot be read leaves no way to the next one.
            return;
        }
        auto item = std::make_unique<ListItemData>();
        item->name = record.fileName;
        item->recordPosition = position;
        item->captionBlock = record.caption;
        QImage thumbnail;
        QSize pictureSize;
        try {
            // The embedded EXIF thumbnail or a reduced decode, never the
            // whole picture.
            PackageThumbnail(record.fileName, memory, static_cast<int>(kThumbnailBox * ratio + 0.5),
                             thumbnail, pictureSize);
            thumbnail.setDevicePixelRatio(ratio);
            char size[20];
            std::snprintf(size, sizeof size, "%d x %d", pictureSize.width(), pictureSize.height());
            item->sizeText = size;
            item->thumbnail = std::move(thumbnail);
        } catch (const std::exception&) {
            // Listed as a broken picture; the records after it still count.
        }
        if (!deliver(std::move(item)))
            return;
    }
}

SelfLoadImage::SelfLoadImage(QObject* receiver, std::shared_ptr<PackageStream> stream,
                             std::int64_t payloadOffset, qreal ratio)
    : m_receiver(receiver)
{
    m_thread = std::thread([this, stream = std::move(stream), payloadOffset, ratio] {
        LoadPackageThumbnails(*stream, payloadOffset, [this](std::unique_ptr<ListItemData> item) {
            return !m_stop.load() && post(new PictureLoadedEvent(std::move(item)));
        }, ratio);
        post(new WindowMessage(WM_LOADERDONE));
    });
}

SelfLoadImage::~SelfLoadImage()
{
    m_stop.store(true);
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
