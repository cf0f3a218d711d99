// SPDX-License-Identifier: GPL-3.0-or-later
#include "Makevideo.h"

// Standard library
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

// Qt
#include <QImage>

// Project
#include "Colorref.h"
#include "Common.h"
#include "Orientation.h"
#include "Partfile.h"
#include "Pipeline.h"
#include "Slideshow.h"
#include "Switchpic.h"
#include "Videoframe.h"
#include "Videomusic.h"

namespace fs = std::filesystem;

namespace pictura::video {

namespace {

// The show's screen and back buffer format.
constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;
constexpr long long kStepUs = kStepPeriodMs * 1000LL;
// Composed frames waiting for the renderer: enough to keep both threads
// busy, few enough that memory stays small at any frame size (a 4K frame
// holds 33 MB, so larger frames wait one at a time).
std::size_t framesAhead(int width, int height)
{
    return static_cast<long long>(width) * height > 1920LL * 1080 ? 1 : 2;
}

// ---------------------------------------------------------------------------
// The plan: which pictures are shown, with which transitions.

struct Slot {
    std::size_t picture = 0;  // index into the album
    int effect = -1;          // transition slot, -1: cut (or the first picture)
    int steps = 0;            // the effect's steps at the frame size
};

// A surface that draws nothing: it lets the transition engine choose
// effects for the plan exactly as it chooses them for the show.
class NoSurface : public TransitionSurface {
public:
    void copy(const QRect&, const QPoint&) override {}
    void stretch(const QRect&, const QRect&) override {}
};

std::vector<Slot> planSlots(const std::vector<std::size_t>& pictures, const VideoOptions& options)
{
    TransitionEngine chooser;
    chooser.setTimerEnabled(false);
    chooser.seedRandom(options.seed);
    if (options.effect >= 0)
        chooser.forceEffect(options.effect);
    NoSurface nothing;
    std::map<int, int> stepsOf;
    std::vector<Slot> plan;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Slot slot;
        slot.picture = pictures[i];
        if (i > 0 && options.effect != kNoEffect) {
            chooser.StartTransition(options.width, options.height, nothing);
            slot.effect = chooser.effectIndex();
            chooser.StopTransition();
            auto known = stepsOf.find(slot.effect);
            if (known == stepsOf.end())
                known = stepsOf.emplace(slot.effect,
                                        effectStepCount(slot.effect, options.width, options.height))
                            .first;
            slot.steps = std::max(known->second, 0);
        }
        plan.push_back(slot);
    }
    return plan;
}

// The times of the video, as pictures turn out readable or not.
class Timeline {
public:
    Timeline(const std::vector<Slot>& plan, const VideoOptions& options)
        : m_plan(plan)
        , m_holdUs(std::llround(options.secondsPerPicture * 1e6))
        , m_transitionUs(std::llround(options.transitionSeconds * 1e6))
    {
    }

    // The transition time of slot i when it is shown next.
    long long transitionUs(std::size_t i) const
    {
        return m_shown > 0 && m_plan[i].effect >= 0 && m_plan[i].steps > 0 ? m_transitionUs : 0;
    }

    // Slot i is shown from now on: its transition starts here.
    long long show(std::size_t i)
    {
        const long long start = m_endUs;
        m_endUs += transitionUs(i) + m_holdUs;
        ++m_shown;
        return start;
    }

    // The end of what has been shown, and of the whole video when every
    // slot from `next` on is shown.
    long long shownEndUs() const { return m_endUs; }
    long long plannedEndUs(std::size_t next) const
    {
        long long end = m_endUs;
        bool first = m_shown == 0;
        for (std::size_t i = next; i < m_plan.size(); ++i) {
            end += m_holdUs + (!first && m_plan[i].effect >= 0 && m_plan[i].steps > 0 ? m_transitionUs : 0);
            first = false;
        }
        return end;
    }

private:
    const std::vector<Slot>& m_plan;
    long long m_holdUs;
    long long m_transitionUs;
    long long m_endUs = 0;
    int m_shown = 0;
};

// Time of frame n in microseconds.
long long frameTimeUs(long long n, FrameRate fps)
{
    return n * 1000000 * fps.den / fps.num;
}

// Frames that cover durationUs: the last one starts before the end.
long long framesFor(long long durationUs, FrameRate fps)
{
    const long long perSecond = 1000000LL * fps.den;
    return (durationUs * fps.num + perSecond - 1) / perSecond;
}

// ---------------------------------------------------------------------------
// The composing thread and the queue between it and the renderer.

struct Composed {
    std::size_t slot = 0;
    QImage frame;         // null when the picture failed to decode
    std::string failure;  // why it failed
    bool damaged = false; // shown as far as it decodes
};

class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity) : m_capacity(capacity) {}

    // False when the consumer has stopped: the producer ends.
    bool push(Composed item)
    {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [&] { return m_stopped || m_items.size() < m_capacity; });
        if (m_stopped)
            return false;
        m_items.push_back(std::move(item));
        m_ready.notify_one();
        return true;
    }

    // The next item; nothing when cancel was set first. The flag may be set
    // by a signal handler, which cannot wake a waiting thread: it is looked
    // at every few milliseconds.
    std::optional<Composed> pop(const std::atomic<bool>& cancel)
    {
        std::unique_lock lock(m_mutex);
        while (m_items.empty()) {
            if (cancel.load())
                return std::nullopt;
            m_ready.wait_for(lock, std::chrono::milliseconds(20));
        }
        Composed item = std::move(m_items.front());
        m_items.pop_front();
        m_space.notify_one();
        return item;
    }

    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_items.clear();
        m_space.notify_all();
    }

    bool stopped()
    {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Composed> m_items;
    std::size_t m_capacity;
    bool m_stopped = false;
};

// How much larger than its place on the frame a picture is decoded before
// it is scaled down. The decoder's own reduction (dropping the finer DCT
// frequencies) rings around sharp edges and thin lines; the less it
// reduces, the more of the reduction is the smooth one. High quality
// decodes the picture whole (about a fifth of a second more per 12
// megapixels), standard at twice the size at least.
double decodeCover(VideoQuality quality)
{
    return quality == VideoQuality::High ? 8.0 : 2.0;
}

// buffer holds the decode of a picture, reused from picture to picture.
Composed composeSlot(const VideoAlbum& album, const Slot& slot, std::size_t index,
                     const VideoOptions& options, QImage& buffer)
{
    Composed out;
    out.slot = index;
    const VideoPicture& source = album.pictures[slot.picture];
    try {
        const Source file = Source::file(source.path);
        const picture::Facts facts = ReadPictureFacts(file);
        const QSize full = OrientedSize(facts.size, ShownOrientation(facts.orientation));
        const QRect placed = videoPlacement(options.width, options.height, full, options.scaleType);
        const double cover = decodeCover(options.quality);
        const QSize wanted(std::min<int>(full.width(), static_cast<int>(std::ceil(placed.width() * cover))),
                           std::min<int>(full.height(), static_cast<int>(std::ceil(placed.height() * cover))));
        CoveringDecode decoded = DecodePicture(
            file, CoveringPicture(wanted, colorFromRef(source.backgroundColor), &buffer));
        out.damaged = decoded.damaged;
        out.frame = QImage(options.width, options.height, kFrameFormat);
        if (out.frame.isNull())
            throw Error("not enough memory for a frame");
        composeVideoFrame(out.frame, decoded.bitmap, decoded.fullSize, source.caption,
                          source.backgroundColor, options.scaleType, options.captions);
    } catch (const std::exception& e) {
        out.frame = QImage();
        out.failure = e.what();
    }
    return out;
}

// ---------------------------------------------------------------------------
// The renderer: transitions on the show's engine, frames to the encoder.

class Renderer {
public:
    Renderer(const VideoOptions& options, VideoEncoder& encoder, const std::atomic<bool>& cancel,
             const std::function<void(const VideoProgress&)>& progress, int pictureCount)
        : m_options(options)
        , m_encoder(encoder)
        , m_cancel(cancel)
        , m_progress(progress)
        , m_pictureCount(pictureCount)
    {
        m_engine.setTimerEnabled(false);
        m_screen = QImage(options.width, options.height, kFrameFormat);
        if (m_screen.isNull())
            throw Error("Not enough memory for a " + std::to_string(options.width) + " x "
                        + std::to_string(options.height) + " video");
        m_screen.fill(qRgb(0, 0, 0));
    }

    // Shows a slot from startUs: its transition (of transitionUs, none when
    // 0) and then the picture until endUs. frameCount: the frames the video
    // has as planned now. False when cancelled.
    bool play(const Slot& slot, std::size_t index, QImage composed, long long startUs,
              long long transitionUs, long long endUs, long long frameCount)
    {
        bool changed = true;
        if (transitionUs > 0) {
            m_back = std::move(composed);
            m_engine.forceEffect(slot.effect);
            m_engine.StartTransition(m_options.width, m_options.height, m_screen, m_back);
        } else {
            m_screen = std::move(composed);
        }
        int ticks = 0;
        while (frameTimeUs(m_frame, m_options.fps) < endUs) {
            if (m_cancel.load())
                return false;
            if (m_engine.running()) {
                // The steps due by this frame, spread evenly over the
                // transition's time; all of them once it is over.
                const long long into = frameTimeUs(m_frame, m_options.fps) - startUs;
                const long long due = into >= transitionUs ? slot.steps : into * slot.steps / transitionUs;
                const int before = ticks;
                while (m_engine.running() && ticks < due) {
                    m_engine.tick();
                    ++ticks;
                }
                if (into >= transitionUs && m_engine.running())
                    m_engine.runToEnd();
                changed = changed || ticks != before;
            }
            m_encoder.addFrame(m_screen, !changed);
            changed = false;
            ++m_frame;
            if (m_progress)
                m_progress(VideoProgress{static_cast<int>(index) + 1, m_pictureCount, m_frame,
                                         std::max(frameCount, m_frame)});
        }
        // Only when a picture's time is shorter than one frame.
        if (m_engine.running())
            m_engine.runToEnd();
        return true;
    }

    long long frames() const { return m_frame; }

private:
    const VideoOptions& m_options;
    VideoEncoder& m_encoder;
    const std::atomic<bool>& m_cancel;
    const std::function<void(const VideoProgress&)>& m_progress;
    int m_pictureCount;
    TransitionEngine m_engine;
    QImage m_screen;
    QImage m_back;
    long long m_frame = 0;
};

// The pictures whose files can be read, with a line for each that cannot.
std::vector<std::size_t> readablePictures(const VideoAlbum& album, std::vector<std::string>& problems)
{
    std::vector<std::size_t> readable;
    for (std::size_t i = 0; i < album.pictures.size(); ++i) {
        try {
            ReadPictureFacts(Source::file(album.pictures[i].path));
            readable.push_back(i);
        } catch (const std::exception& e) {
            problems.push_back(std::string("Skipped: ") + e.what());
        }
    }
    return readable;
}

std::unique_ptr<MusicStream> openMusic(const VideoAlbum& album, const VideoOptions& options,
                                       const std::atomic<bool>& cancel, std::vector<std::string>& problems)
{
    if (!options.music || album.music.empty())
        return nullptr;
    try {
        return openMusicStream(album.music, &cancel);
    } catch (const std::exception& e) {
        problems.push_back(std::string(e.what()) + "; the video has no sound.");
        return nullptr;
    }
}

std::string noPictureText(const VideoAlbum& album)
{
    return "The album \"" + album.name + "\" has no picture that can be read.";
}

} // namespace

void checkVideoOptions(const VideoOptions& o)
{
    auto check = [](bool ok, const std::string& text) {
        if (!ok)
            throw Error(text);
    };
    check(o.width >= 16 && o.width <= 7680 && o.width % 2 == 0,
          "The frame width must be an even number from 16 to 7680");
    check(o.height >= 16 && o.height <= 4320 && o.height % 2 == 0,
          "The frame height must be an even number from 16 to 4320");
    check(o.fps.num >= 1 && o.fps.den >= 1 && o.fps.num <= 120 * o.fps.den
              && o.fps.value() >= 1 && o.fps.den <= 1001,
          "The frame rate must be 1 to 120 frames per second");
    check(std::isfinite(o.secondsPerPicture) && o.secondsPerPicture >= 0.1
              && o.secondsPerPicture <= 3600,
          "The seconds per picture must be 0.1 to 3600");
    check(std::isfinite(o.transitionSeconds) && o.transitionSeconds >= 0.1 && o.transitionSeconds <= 60,
          "The transition seconds must be 0.1 to 60");
    check(o.effect == kRandomEffect || o.effect == kNoEffect
              || (o.effect >= 0 && o.effect < kEffectCount),
          "The transition must be random, none or a slot from 0 to 69");
    check(o.scaleType >= 0 && o.scaleType <= 2, "The scale type must be 0, 1 or 2");
}

VideoResult MakeVideo(const VideoAlbum& album, const VideoOptions& options, const fs::path& target,
                      const std::atomic<bool>& cancel,
                      const std::function<void(const VideoProgress&)>& progress)
{
    checkVideoOptions(options);
    VideoResult result;
    EncoderSettings encoding;
    encoding.width = options.width;
    encoding.height = options.height;
    encoding.fps = options.fps;
    encoding.quality = options.quality;
    encoding.container = containerFor(target);
    encoding.shownName = target;

    const std::vector<std::size_t> pictures = readablePictures(album, result.problems);
    if (pictures.empty())
        throw Error(noPictureText(album));
    const std::vector<Slot> plan = planSlots(pictures, options);
    Timeline timeline(plan, options);
    encoding.durationUs = timeline.plannedEndUs(0);

    std::unique_ptr<MusicStream> music = openMusic(album, options, cancel, result.problems);
    result.hasSound = music != nullptr;
    if (cancel.load()) {
        result.cancelled = true;
        return result;
    }
    PartFile part(target);
    VideoEncoder encoder(part.path(), encoding, std::move(music));
    Renderer renderer(options, encoder, cancel, progress, static_cast<int>(plan.size()));

    FrameQueue queue(framesAhead(options.width, options.height));
    // The composer delivers every slot until the queue is stopped; the
    // renderer alone watches the cancel flag, so it never waits for a slot
    // that will not come.
    std::thread composer([&] {
        QImage buffer;
        for (std::size_t i = 0; i < plan.size() && !queue.stopped(); ++i)
            if (!queue.push(composeSlot(album, plan[i], i, options, buffer)))
                return;
    });
    struct Joiner {
        FrameQueue& queue;
        std::thread& thread;
        ~Joiner()
        {
            queue.stop();
            thread.join();
        }
    } joiner{queue, composer};

    for (std::size_t i = 0; i < plan.size(); ++i) {
        std::optional<Composed> composed = queue.pop(cancel);
        if (!composed) {
            result.cancelled = true;
            return result;
        }
        if (composed->frame.isNull()) {
            // Left out: the video is shorter by its time, and so is the music.
            result.problems.push_back("Skipped: " + composed->failure);
            encoder.setDuration(timeline.plannedEndUs(i + 1));
            continue;
        }
        if (composed->damaged)
            result.problems.push_back("Damaged: the picture \"" + album.pictures[plan[i].picture].path.string()
                                      + "\" is shown as far as it decodes.");
        const long long transitionUs = timeline.transitionUs(i);
        const long long startUs = timeline.show(i);
        if (transitionUs > 0)
            result.effects.push_back(plan[i].effect);
        if (!renderer.play(plan[i], i, std::move(composed->frame), startUs, transitionUs,
                           timeline.shownEndUs(), framesFor(timeline.plannedEndUs(i + 1), options.fps))) {
            result.cancelled = true;
            return result;
        }
    }
    if (renderer.frames() == 0)
        throw Error(noPictureText(album));
    if (!encoder.finish(cancel)) {
        result.cancelled = true;
        return result;
    }
    part.commit();
    result.durationUs = timeline.shownEndUs();
    result.frames = renderer.frames();
    return result;
}

} // namespace pictura::video
