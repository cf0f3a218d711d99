#include "Selfloadimage.h"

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

#include "Common.h"
#include "Packagepicture.h"
#include "Packagereader.h"

namespace pictura::viewer {

namespace {

// The pictures being made at once: reading the package stays on the loader's
// thread (the stream is read in order); the thumbnails are made on two.
constexpr std::size_t kMaking = 2;

struct Making {
    std::future<void> done;
    std::unique_ptr<ListItemData> item;
    std::unique_ptr<MemoryStream> memory;
};

// The list entry of a picture: the embedded EXIF thumbnail or a reduced
// decode, never the whole picture; a picture that does not decode is listed
// as broken and the records after it still count.
void makeThumbnail(ListItemData& item, const std::string& fileName, const MemoryStream& memory, qreal ratio)
{
    QImage thumbnail;
    QSize pictureSize;
    try {
        PackageThumbnail(fileName, memory, static_cast<int>(kThumbnailBox * ratio + 0.5), thumbnail, pictureSize);
        thumbnail.setDevicePixelRatio(ratio);
        char size[20];
        std::snprintf(size, sizeof size, "%d x %d", pictureSize.width(), pictureSize.height());
        item.sizeText = size;
        item.thumbnail = std::move(thumbnail);
    } catch (const std::exception&) {
    }
}

} // namespace

void LoadPackageThumbnails(PackageStream& stream, std::int64_t payloadOffset,
                           const std::function<bool(std::unique_ptr<ListItemData>)>& deliver, qreal ratio)
{
    PackageHeader header;
    if (!RewindPayload(stream, payloadOffset, header))
        return;
    std::deque<Making> making;
    // Picture memory goes back here when its thumbnail is made, so a few
    // buffers serve the whole package.
    std::vector<std::unique_ptr<MemoryStream>> spare;
    bool wanted = true;
    const auto deliverOldest = [&] {
        Making oldest = std::move(making.front());
        making.pop_front();
        oldest.done.get();
        spare.push_back(std::move(oldest.memory));
        wanted = wanted && deliver(std::move(oldest.item));
    };
    while (wanted) {
        if (making.size() == kMaking)
            deliverOldest();
        if (!wanted)
            break;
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
            if (!ReadNextPackagePictureBytes(&stream, *memory, false, payloadOffset, header, record))
                break;
        } catch (const std::exception&) {
            // A record that cannot be read leaves no way to the next one.
            break;
        }
        auto item = std::make_unique<ListItemData>();
        item->name = record.fileName;
        item->recordPosition = position;
        item->captionBlock = record.caption;
        Making next;
        next.done = std::async(std::launch::async, makeThumbnail, std::ref(*item), record.fileName,
                               std::cref(*memory), ratio);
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
