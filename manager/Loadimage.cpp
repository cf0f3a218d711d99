// SPDX-License-Identifier: GPL-3.0-or-later
#include "Loadimage.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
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

namespace {

// What a worker made of one picture, kept until every picture before it has
// been handed to the window.
struct Made {
    bool ready = false;
    bool skipped = false;   // done by an earlier run over the same list
    bool broken = false;
    QImage thumbnail;
    std::string sizeText;
};

} // namespace

void TLoadImageThread::Execute(LoaderShared& shared, const ThumbnailMaker& maker)
{
    shared.loaderFinished.reset();
    shared.post(WM_LOADER_BEGIN);
    shared.itemListLock.lock();
    const std::vector<ListItemRef>& items = shared.itemList;
    shared.post(WM_PROGRESS_START, static_cast<qintptr>(items.size()));

    // Workers take the pictures in list order; what they make is handed to
    // the window strictly in that order, so the window sees the messages of
    // a single loader. A worker never runs more than kAhead pictures ahead
    // of the first one not yet handed over.
    std::vector<Made> made(items.size());
    std::mutex lock;
    std::condition_variable handedOver;
    std::size_t next = 0;       // the next picture to take
    std::size_t published = 0;  // pictures handed to the window
    std::size_t end = items.size();  // a missing item ends the list

    auto publish = [&] {
        // Called with lock held.
        while (published < end && made[published].ready) {
            Made& m = made[published];
            if (!m.skipped) {
                const ListItemRef& item = items[published];
                {
                    QMutexLocker thumbnails(&shared.thumbnailLock);
                    item->sizeText = std::move(m.sizeText);
                    item->thumbnail = std::move(m.thumbnail);
                    item->broken = m.broken;
                }
                shared.post(WM_THUMBNAIL_DONE, static_cast<qintptr>(published),
                            static_cast<qintptr>(published));
                shared.post(WM_PROGRESS_STEP);
            }
            m = Made{};
            ++published;
        }
        handedOver.notify_all();
    };

    auto work = [&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            handedOver.wait(guard, [&] { return next < published + kAhead || next >= end || shared.stopFlag.load(); });
            if (shared.stopFlag.load() || next >= end)
                return;
            const std::size_t i = next++;
            const ListItemRef item = items[i];
            if (!item) {
                end = i;
                publish();
                return;
            }
            guard.unlock();
            Made result;
            {
                QMutexLocker thumbnails(&shared.thumbnailLock);
                result.skipped = !item->thumbnail.isNull() || item->broken;
            }
            if (!result.skipped) {
                QSize size;
                try {
                    maker(item->path, shared.thumbSize.load(), result.thumbnail, size);
                } catch (const std::exception&) {
                    result.broken = true;
                    result.thumbnail = QImage();
                }
                result.thumbnail.setDevicePixelRatio(shared.thumbRatio.load());
                char text[20];
                std::snprintf(text, sizeof text, "%d x %d", size.width(), size.height());
                if (!result.broken)
                    result.sizeText = text;
            }
            result.ready = true;
            guard.lock();
            made[i] = std::move(result);
            publish();
        }
    };

    std::vector<std::thread> helpers;
    for (int w = 1; w < kWorkers && items.size() > 1; ++w)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    // Release the list and restore the cursor before the event is set, so a
    // window waiting to clear the list may do so as soon as it wakes.
    shared.itemListLock.unlock();
    shared.post(WM_LOADER_END);
    shared.stopFlag.store(true);
    shared.loaderFinished.set();
    shared.post(WM_PROGRESS_END);
}

} // namespace pictura::manager
