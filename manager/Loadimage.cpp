#include "Loadimage.h"

#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QObject>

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

void TLoadImageThread::Execute(LoaderShared& shared, const ThumbnailMaker& maker)
{
    shared.loaderFinished.reset();
    shared.post(WM_LOADER_BEGIN);
    shared.itemListLock.lock();
    const std::vector<ListItemRef>& items = shared.itemList;
    shared.post(WM_PROGRESS_START, static_cast<qintptr>(items.size()));
    for (size_t i = 0; !shared.stopFlag.load() && i < items.size(); ++i) {
        const ListItemRef item = items[i];
        if (!item)
            break;
        {
            // Done by an earlier run over the same list.
            QMutexLocker lock(&shared.thumbnailLock);
            if (!item->thumbnail.isNull() || item->broken)
                continue;
        }
        QSize size;
        QImage thumbnail;
        bool broken = false;
        try {
            maker(item->path, shared.thumbSize.load(), thumbnail, size);
        } catch (const std::exception&) {
            broken = true;
        }
        char text[20];
        std::snprintf(text, sizeof text, "%d x %d", size.width(), size.height());
        {
            QMutexLocker lock(&shared.thumbnailLock);
            item->sizeText = broken ? std::string() : text;
            item->thumbnail = std::move(thumbnail);
            item->broken = broken;
        }
        shared.post(WM_THUMBNAIL_DONE, static_cast<qintptr>(i), static_cast<qintptr>(i));
        shared.post(WM_PROGRESS_STEP);
    }
    // Release the list and restore the cursor before the event is set, so a
    // window waiting to clear the list may do so as soon as it wakes.
    shared.itemListLock.unlock();
    shared.post(WM_LOADER_END);
    shared.stopFlag.store(true);
    shared.loaderFinished.set();
    shared.post(WM_PROGRESS_END);
}

} // namespace pictura::manager
