// SPDX-License-Identifier: GPL-3.0-or-later
// Frames prepared ahead on a worker thread: the same pixels as a frame
// composed on the engine's thread, and a failure there reported once.
#include "Slideshow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "Common.h"
#include "JpegWriter.h"
#include "ShowTestSupport.h"
#include "Switchpic.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// Runs each preparation on a thread of its own; the result reaches the
// engine only when the test delivers it, as the event loop would.
class ThreadWorker : public ShowWorker {
public:
    void run(std::function<void()> work, std::function<void()> done) override
    {
        std::thread thread([&] {
            work();
            ranOn.push_back(std::this_thread::get_id());
        });
        thread.join();
        pending.push_back(std::move(done));
    }
    void deliver()
    {
        std::vector<std::function<void()>> due = std::move(pending);
        pending.clear();
        for (auto& done : due)
            done();
    }

    std::vector<std::function<void()>> pending;
    std::vector<std::thread::id> ranOn;
};

// Picture files decoded by the frame decoder, as the manager's show does.
class FileSource : public FetchShowPicture {
public:
    explicit FileSource(std::vector<std::filesystem::path> files) : m_files(std::move(files)) {}
    bool fetch(ShowPicture& next) override
    {
        if (m_next >= m_files.size())
            return false;
        const std::filesystem::path& file = m_files[m_next++];
        next.id = file.string();
        next.caption.setAuthor("Ann");
        next.caption.setComment("Harbour at dawn");
        next.backgroundColor = 0x00204060;
        next.decode = ScreenFrameDecoder(file);
        return true;
    }

private:
    std::vector<std::filesystem::path> m_files;
    std::size_t m_next = 0;
};

QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) & 0xFF));
    return image;
}

struct Engine {
    Engine(FetchShowPicture& source, const ShowSettings& settings, bool autoMode)
        : clock(transitions), view(clock)
    {
        engine = std::make_unique<ShowEngine>(source, settings, autoMode, 640, 480, clock, transitions,
                                              view);
        view.engine = engine.get();
    }
    TransitionEngine transitions;
    VirtualClock clock;
    RecordingView view;
    std::unique_ptr<ShowEngine> engine;
};

TEST(PrepareAhead, WorkerFrameEqualsTheFrameComposedOnTheEnginesThread)
{
    test::TempDir dir;
    std::vector<std::filesystem::path> files;
    sample::ExifBuilder turned;
    turned.shorts(0, 0x0112, {6});
    sample::JpegOptions sideways;
    sideways.exifBlock = turned.save();
    const std::pair<QImage, sample::JpegOptions> pictures[] = {
        {photo(1600, 1200), {}},   // reduced to a quarter for the frame
        {photo(1200, 1600), sideways},
        {photo(320, 200), {}},     // smaller than the frame
    };
    for (const auto& [image, options] : pictures) {
        files.push_back(dir / ("p" + std::to_string(files.size()) + ".jpg"));
        const sample::Bytes bytes = sample::encodeJpeg(image, options);
        test::writeFile(files.back(), std::string(bytes.begin(), bytes.end()));
    }

    for (int mode : {ShowOriginalSize, ShowFullScreen, ShowFitVisible}) {
        SCOPED_TRACE(testing::Message() << "scale mode " << mode);
        ShowSettings settings;
        settings.ShowPictureType = mode;
        settings.AnimateSwitch = false;
        FileSource ahead(files);
        FileSource here(files);
        Engine shown(ahead, settings, true);
        Engine composed(here, settings, false);
        ThreadWorker worker;
        shown.engine->setWorker(&worker);
        shown.engine->onCreate(1);
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].filename().string());
            // The step waits for the worker's frame, then switches to it.
            shown.clock.advanceTo(50 + 5000 * static_cast<long long>(i));
            ASSERT_EQ(worker.pending.size(), 1u);
            worker.deliver();
            ASSERT_TRUE(composed.engine->LoadNextFrame(ShowEngine::Target::Screen));
            EXPECT_TRUE(shown.engine->screen() == composed.engine->screen());
        }
        EXPECT_TRUE(shown.view.failures.empty());
        for (std::thread::id id : worker.ranOn)
            EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(PrepareAhead, StepOnlyStartsTheTransitionOnceTheFrameIsReady)
{
    FakeSource source({qRgb(200, 0, 0), qRgb(0, 200, 0)}, false);
    ShowSettings settings;
    settings.ShowPictureType = ShowFullScreen;
    settings.AnimateSwitch = false;
    Engine show(source, settings, true);
    ThreadWorker worker;
    show.engine->setWorker(&worker);
    show.engine->onCreate(1);
    show.clock.advanceTo(50);
    // The first frame is on its way: nothing shown yet, the step waits.
    EXPECT_EQ(show.engine->screen().pixel(10, 10), qRgb(0, 0, 0));
    worker.deliver();
    EXPECT_EQ(show.engine->screen().pixel(10, 10), qRgb(200, 0, 0));
    // The next frame is prepared while the first is on screen, so the next
    // step shows it at once.
    ASSERT_EQ(worker.pending.size(), 1u);
    worker.deliver();
    show.clock.advanceTo(5050);
    EXPECT_EQ(show.engine->screen().pixel(10, 10), qRgb(0, 200, 0));
}

// Decodes on the worker; the picture named bad fails there.
class FailingDecodeSource : public FetchShowPicture {
public:
    bool fetch(ShowPicture& next) override
    {
        const int index = m_next++ % 3;
        next.id = "picture" + std::to_string(index);
        next.decode = [index](QSize, int, const QColor&, QImage&, QImage& bitmap, QSize& fullSize) {
            if (index == 1)
                throw PictureError("Cannot decode picture1");
            bitmap = QImage(40, 30, kPictureFormat);
            bitmap.fill(index == 0 ? Qt::red : Qt::blue);
            fullSize = bitmap.size();
        };
        return true;
    }

private:
    int m_next = 0;
};

TEST(PrepareAhead, FailureOnTheWorkerIsReportedOnceAndTheShowGoesOn)
{
    FailingDecodeSource source;
    ShowSettings settings;
    settings.ShowPictureType = ShowFullScreen;
    settings.AnimateSwitch = false;
    settings.PlayDelayTime = 1;
    Engine show(source, settings, true);
    ThreadWorker worker;
    show.engine->setWorker(&worker);
    show.engine->onCreate(1);
    std::vector<QRgb> seen;
    for (long long t = 50; t <= 9050; t += 1000) {
        show.clock.advanceTo(t);
        worker.deliver();
        seen.push_back(show.engine->screen().pixel(10, 10));
    }
    ASSERT_EQ(show.view.failures, (std::vector<std::string>{"Cannot decode picture1"}));
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // The failed picture leaves the screen as it was for its step.
    EXPECT_EQ(seen, (std::vector<QRgb>{red, red, blue, red, red, blue, red, red, blue, red}));
}

} // namespace
