// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loadimage.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QObject>

#include "Orderedloader.h"

namespace pictura::manager {

void AutoResetEvent::set()
{
    QMutexLocker lock(&m_mutex);
    m_signalled = true;
    m_condition.wakeOne();
}

void AutoResetEvent::reset()
{
    QMutexLocker lock(&m_mutex);
    m_signalled = false;
}

void AutoResetEvent::wait()
{
    QMutexLocker lock(&m_mutex);
    while (!m_signalled)
        m_condition.wait(&m_mutex);
    m_signalled = false;
}

bool AutoResetEvent::isSet() const
{
    QMutexLocker lock(&m_mutex);
    return m_signalled;
}

void LoaderShared::post(int number, qintptr wParam, qintptr lParam)
{
    QMutexLocker lock(&m_receiverLock);
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver, new WindowMessage(number, wParam, lParam));
}

void LoaderShared::setReceiver(QObject* receiver)
{
    QMutexLocker lock(&m_receiverLock);
    m_receiver = receiver;
}

QImage LoaderShared::thumbnailOf(const ListItemData& item)
{
    QMutexLocker lock(&thumbnailLock);
    return item.thumbnail;
}

std::string LoaderShared::sizeTextOf(const ListItemData& item)
{
    QMutexLocker lock(&thumbnailLock);
    return item.sizeText;
}

bool LoaderShared::isBroken(const ListItemData& item)
{
    QMutexLocker lock(&thumbnailLock);
    return item.broken;
}

void TLoadImageThread::Start(std::shared_ptr<LoaderShared> shared, ThumbnailMaker maker)
{
    if (!maker)
        maker = thumbnailMaker();
    std::thread([shared = std::move(shared), maker = std::move(maker)] {
        Execute(*shared, maker);
    }).detach();
}

namespace {

// What a worker made of one picture, kept until every picture before it has
// been handed to the window.
struct Made {
    bool broken = false;
    QImage thumbnail;
    std::string sizeText;
};

// Whether an earlier run over the same list (before a picture was removed)
// made the item's thumbnail already.
bool alreadyMade(LoaderShared& shared, const ListItemData& item)
{
    QMutexLocker thumbnails(&shared.thumbnailLock);
    return !item.thumbnail.isNull() || item.broken;
}

void makeThumbnail(LoaderShared& shared, const ThumbnailMaker& maker, const std::string& path, Made& made)
{
    QSize size;
    try {
        maker(path, shared.thumbSize.load(), made.thumbnail, size);
    } catch (const std::exception&) {
        made.broken = true;
        made.thumbnail = QImage();
    }
    made.thumbnail.setDevicePixelRatio(shared.thumbRatio.load());
    if (!made.broken) {
        char text[20];
        std::snprintf(text, sizeof text, "%d x %d", size.width(), size.height());
        made.sizeText = text;
    }
}

// The item takes what was made (its one copy of the thumbnail) and the
// window hears of it.
void handOver(LoaderShared& shared, ListItemData& item, std::size_t row, Made& made)
{
    {
        QMutexLocker thumbnails(&shared.thumbnailLock);
        item.sizeText = std::move(made.sizeText);
        item.thumbnail = std::move(made.thumbnail);
        item.broken = made.broken;
    }
    shared.post(WM_THUMBNAIL_DONE, static_cast<qintptr>(row), static_cast<qintptr>(row));
    shared.post(WM_PROGRESS_STEP);
}

} // namespace

void TLoadImageThread::Execute(LoaderShared& shared, const ThumbnailMaker& maker)
{
    shared.loaderFinished.reset();
    shared.post(WM_LOADER_BEGIN);
    shared.itemListLock.lock();
    const std::vector<ListItemRef>& items = shared.itemList;
    shared.post(WM_PROGRESS_START, static_cast<qintptr>(items.size()));

    // Pictures are taken in list order until the window asks the loader to
    // stop; those in hand then are still made and handed over, so the list
    // has no gap. Items made by an earlier run post nothing.
    std::size_t next = 0;
    thumbs::RunOrdered([&]() -> std::optional<thumbs::OrderedJob> {
        while (next < items.size() && !shared.stopFlag.load()) {
            const std::size_t row = next++;
            ListItemRef item = items[row];
            if (!item)
                return std::nullopt;  // a missing item ends the list
            if (alreadyMade(shared, *item))
                continue;
            auto made = std::make_shared<Made>();
            return thumbs::OrderedJob{
                [&shared, &maker, item, made] { makeThumbnail(shared, maker, item->path, *made); },
                [&shared, item, row, made] {
                    handOver(shared, *item, row, *made);
                    return true;
                }};
        }
        return std::nullopt;
    });

    // Release the list and restore the cursor before the event is set, so a
    // window waiting to clear the list may do so as soon as it wakes.
    shared.itemListLock.unlock();
    shared.post(WM_LOADER_END);
    shared.stopFlag.store(true);
    shared.loaderFinished.set();
    shared.post(WM_PROGRESS_END);
}

} // namespace pictura::manager
