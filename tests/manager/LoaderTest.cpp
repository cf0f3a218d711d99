// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QObject>

#include "Error.h"
#include "Loadimage.h"

using namespace pictura;
using namespace pictura::manager;

namespace {

// Drives the thumbnail loader over lists of fake pictures and checks three things: the window
// messages it posts, each item's result and the shared state it leaves. Each test builds a
// LoaderShared with sharedWith, clears its end flags with startAndFinish, and runs
// TLoadImageThread with a ThumbnailMaker built on fakeMaker. It then pumps the Qt event queue so
// the posted messages reach a Recorder. Execute is checked right after it returns. Start is
// followed by waiting on loaderFinished and pumping until the progress end arrives. Wrapping
// makers add counting, stalls or cross-thread handshakes to test re-runs, stop requests and
// out-of-order decoding.
struct Message {
    int number;
    qintptr wParam;
    bool operator==(const Message& o) const { return number == o.number && wParam == o.wParam; }
};

// Lets gtest print a mismatching message as its number followed by the wParam in brackets.
std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << m.number << "(" << m.wParam << ")";
}

// Stands in for the main window: records every posted window message.
class Recorder : public QObject {
public:
    std::vector<Message> messages;
    // Takes only WindowMessage events, records their number and wParam, and returns true so they
    // count as handled; every other event goes to the base class.
    bool event(QEvent* e) override
    {
        if (auto* m = dynamic_cast<WindowMessage*>(e)) {
            messages.push_back({m->number(), m->wParam()});
            return true;
        }
        return QObject::event(e);
    }
    // True once the last recorded message is the progress end, which every test expects last; the
    // threaded test pumps events until then.
    bool ended() const { return !messages.empty() && messages.back().number == WM_PROGRESS_END; }
};

// Builds count items named picture0.jpg, picture1.jpg and so on, sends messages to recorder and
// sets a thumbnail bound of 80, which fakeMaker turns into an 80 x 60 image.
std::shared_ptr<LoaderShared> sharedWith(int count, Recorder& recorder)
{
    auto shared = std::make_shared<LoaderShared>();
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<ListItemData>();
        item->path = "picture" + std::to_string(i) + ".jpg";
        shared->itemList.push_back(item);
    }
    shared->setReceiver(&recorder);
    shared->thumbSize = 80;
    return shared;
}

// A decoder that makes a 4000 x 3000 picture into an 80 x 60 thumbnail,
// failing for the file names listed as corrupt.
ThumbnailMaker fakeMaker(std::vector<std::string> corrupt = {})
{
    // The corrupt list is copied into the lambda, so the maker stays valid after the caller's
    // vector is gone. A matching path throws the way a failing decoder would. Any other path gets
    // a red thumbnail of bound x bound*3/4 (80 gives 80 x 60) and a 4000 x 3000 source size.
    return [corrupt](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        for (const std::string& c : corrupt)
            if (path == c)
                throw Error("Read file error: not a JPEG file");
        thumbnail = QImage(bound, bound * 3 / 4, QImage::Format_RGB888);
        thumbnail.fill(Qt::red);
        size = QSize(4000, 3000);
    };
}

// Clears the end event and the stop flag before a run. The tests expect the loader to set both
// again when it ends, so a second run on the same shared state starts clean.
void startAndFinish(LoaderShared& shared)
{
    shared.loaderFinished.reset();
    shared.stopFlag = false;
}

} // namespace

// With no items the loader still posts begin, progress start with a count of 0, loader end and
// progress end, and leaves itself marked finished and stopped.
TEST(LoaderTest, EmptyListPostsTheFourFramingMessages)
{
    Recorder recorder;
    auto shared = sharedWith(0, recorder);
    startAndFinish(*shared);
    TLoadImageThread::Execute(*shared, fakeMaker());
    QCoreApplication::processEvents();

    const std::vector<Message> expected = {
        {WM_LOADER_BEGIN, 0}, {WM_PROGRESS_START, 0}, {WM_LOADER_END, 0}, {WM_PROGRESS_END, 0}};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_TRUE(shared->loaderFinished.isSet());
    EXPECT_TRUE(shared->stopFlag);
}

TEST(LoaderTest, EveryPictureGetsSizeThumbnailAndTwoMessagesInOrder)
{
    Recorder recorder;
    auto shared = sharedWith(3, recorder);
    startAndFinish(*shared);
    TLoadImageThread::Execute(*shared, fakeMaker());
    QCoreApplication::processEvents();

    // Progress start carries the item count. Each picture yields one thumbnail-done carrying its
    // list index, followed by one progress step.
    const std::vector<Message> expected = {
        {WM_LOADER_BEGIN, 0}, {WM_PROGRESS_START, 3},
        {WM_THUMBNAIL_DONE, 0}, {WM_PROGRESS_STEP, 0},
        {WM_THUMBNAIL_DONE, 1}, {WM_PROGRESS_STEP, 0},
        {WM_THUMBNAIL_DONE, 2}, {WM_PROGRESS_STEP, 0},
        {WM_LOADER_END, 0}, {WM_PROGRESS_END, 0}};
    EXPECT_EQ(recorder.messages, expected);
    // The maker's 4000 x 3000 source size becomes the item's size text, and the thumbnail keeps
    // its 80 x 60 size.
    for (const ListItemRef& item : shared->itemList) {
        EXPECT_EQ(item->sizeText, "4000 x 3000");
        EXPECT_EQ(item->thumbnail.size(), QSize(80, 60));
    }
}

TEST(LoaderTest, CorruptPictureIsMarkedBrokenAndTheRestAreMadeOnce)
{
    Recorder recorder;
    auto shared = sharedWith(6, recorder);
    int made = 0;
    const ThumbnailMaker maker = fakeMaker({"picture3.jpg"});
    // Counts every decode attempt, including the one that throws, so the second run can show that
    // nothing is decoded again.
    const ThumbnailMaker counting = [&](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        ++made;
        maker(path, bound, thumbnail, size);
    };
    startAndFinish(*shared);
    TLoadImageThread::Execute(*shared, counting);
    QCoreApplication::processEvents();

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ListItemData& item = *shared->itemList[static_cast<size_t>(i)];
        // Only picture3 is left without thumbnail and size text and is marked broken; its failure
        // does not stop the pictures after it.
        EXPECT_EQ(item.thumbnail.isNull(), i == 3);
        EXPECT_EQ(item.sizeText.empty(), i == 3);
        EXPECT_EQ(shared->isBroken(item), i == 3);
    }
    ASSERT_GE(recorder.messages.size(), 2u);
    const size_t n = recorder.messages.size();
    EXPECT_EQ(recorder.messages[n - 2], (Message{WM_LOADER_END, 0})) << "the busy cursor is restored";
    EXPECT_EQ(recorder.messages[n - 1], (Message{WM_PROGRESS_END, 0})) << "the progress bar is hidden";
    // A broken picture still counts as a progress step: 6 steps for 6 items.
    EXPECT_EQ(std::count(recorder.messages.begin(), recorder.messages.end(), Message{WM_PROGRESS_STEP, 0}), 6);
    EXPECT_TRUE(shared->loaderFinished.isSet());
    EXPECT_TRUE(shared->stopFlag);
    // A successful tryLock shows the loader released the list lock after the run; the unlock hands
    // it back before the second run.
    EXPECT_TRUE(shared->itemListLock.tryLock()) << "the item list is released";
    shared->itemListLock.unlock();

    // A second run over the same list (after a picture was deleted) makes
    // only what is missing: here nothing.
    startAndFinish(*shared);
    // No event processing follows this run, so only the decode count is checked. made stays at 6:
    // neither the five finished items nor broken picture3 are decoded again.
    TLoadImageThread::Execute(*shared, counting);
    EXPECT_EQ(made, 6);
}

TEST(LoaderTest, StopAtPictureTenOfTwoHundredFinishesOnlyWhatIsInHand)
{
    Recorder recorder;
    auto shared = sharedWith(200, recorder);
    LoaderShared* raw = shared.get();
    std::atomic<bool> atTen{false};
    // Stalls inside picture 10's decode until the stop flag is set, so the stop request arrives
    // while that picture is in hand; every other picture decodes at once.
    ThumbnailMaker maker = [&, inner = fakeMaker()](const std::string& path, int bound, QImage& t, QSize& s) {
        if (path == "picture10.jpg") {
            atTen = true;
            // Wait for the window's stop request while this picture is decoded.
            while (!raw->stopFlag.load())
                std::this_thread::yield();
        }
        inner(path, bound, t, s);
    };
    startAndFinish(*shared);
    // Start runs the loader off this thread and receives the shared_ptr. This thread waits until
    // picture 10 is being decoded before asking it to stop.
    TLoadImageThread::Start(shared, maker);
    while (!atTen.load())
        std::this_thread::yield();
    // What the window's StopLoader does.
    shared->stopFlag = true;
    // Waits for the loader to finish, then pumps events until the progress end arrives, so every
    // posted message is recorded before the checks.
    shared->loaderFinished.wait();
    while (!recorder.ended())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // Picture 10 and what the other worker made meanwhile (never more than
    // kAhead pictures) are handed over, with no gap; nothing after that.
    size_t withThumbnail = 0;
    // Counts the leading run of items that have a thumbnail. It must cover items 0 to 10 (at least
    // 11) and be at most 10 + kAhead. Every later item must have neither thumbnail nor size text.
    while (withThumbnail < shared->itemList.size() && !shared->itemList[withThumbnail]->thumbnail.isNull())
        ++withThumbnail;
    EXPECT_GE(withThumbnail, 11u);
    EXPECT_LE(withThumbnail, 10 + TLoadImageThread::kAhead);
    for (size_t i = withThumbnail; i < shared->itemList.size(); ++i) {
        EXPECT_TRUE(shared->itemList[i]->thumbnail.isNull()) << i;
        EXPECT_TRUE(shared->itemList[i]->sizeText.empty()) << i;
    }
    // One progress step per handed-over item, so pictures decoded but not handed over post no
    // step.
    EXPECT_EQ(static_cast<size_t>(std::count(recorder.messages.begin(), recorder.messages.end(),
                                             Message{WM_PROGRESS_STEP, 0})),
              withThumbnail);
    EXPECT_EQ(recorder.messages.back(), (Message{WM_PROGRESS_END, 0}));
}

TEST(LoaderTest, TwoWorkersFinishingOutOfOrderPostInListOrder)
{
    // Picture 0 is finished only after picture 1 (and the broken picture 2)
    // were made by the other worker.
    Recorder recorder;
    auto shared = sharedWith(4, recorder);
    std::mutex lock;
    std::condition_variable changed;
    int madeAfterFirst = 0;
    bool waitedInVain = false;
    const ThumbnailMaker inner = fakeMaker({"picture2.jpg"});
    // picture0's decode blocks until two other decodes have ended: picture1 succeeding and
    // picture2 throwing. It waits at most 20 seconds. A timeout sets waitedInVain, which would
    // mean no second worker decoded meanwhile.
    const ThumbnailMaker maker = [&](const std::string& path, int bound, QImage& t, QSize& s) {
        if (path == "picture0.jpg") {
            std::unique_lock<std::mutex> guard(lock);
            waitedInVain = !changed.wait_for(guard, std::chrono::seconds(20), [&] { return madeAfterFirst >= 2; });
        }
        try {
            inner(path, bound, t, s);
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            ++madeAfterFirst;
            changed.notify_all();
            throw;
        }
        std::lock_guard<std::mutex> guard(lock);
        // picture0 itself is not counted, only the decodes that end after it began waiting.
        if (path != "picture0.jpg")
            ++madeAfterFirst;
        changed.notify_all();
    };
    startAndFinish(*shared);
    TLoadImageThread::Execute(*shared, maker);
    QCoreApplication::processEvents();

    EXPECT_FALSE(waitedInVain) << "the second worker made pictures 1 and 2 meanwhile";
    // Item 0 finishes after items 1 and 2, yet the messages still come in list order. Broken item
    // 2 still gets its thumbnail-done and its step.
    const std::vector<Message> expected = {
        {WM_LOADER_BEGIN, 0}, {WM_PROGRESS_START, 4},
        {WM_THUMBNAIL_DONE, 0}, {WM_PROGRESS_STEP, 0},
        {WM_THUMBNAIL_DONE, 1}, {WM_PROGRESS_STEP, 0},
        {WM_THUMBNAIL_DONE, 2}, {WM_PROGRESS_STEP, 0},
        {WM_THUMBNAIL_DONE, 3}, {WM_PROGRESS_STEP, 0},
        {WM_LOADER_END, 0}, {WM_PROGRESS_END, 0}};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_TRUE(shared->isBroken(*shared->itemList[2]));
    EXPECT_FALSE(shared->itemList[3]->thumbnail.isNull());
}

TEST(LoaderTest, NoMessageReachesAWindowThatHasGone)
{
    Recorder recorder;
    auto shared = sharedWith(2, recorder);
    // Clearing the receiver after setup stands for a closed window: no message may arrive, yet the
    // thumbnails are still made.
    shared->setReceiver(nullptr);
    startAndFinish(*shared);
    TLoadImageThread::Execute(*shared, fakeMaker());
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(shared->itemList[1]->thumbnail.isNull());
}
