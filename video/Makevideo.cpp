#include "Makevideo.h"

// Standard library
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

// System
#include <sys/stat.h>
#include <unistd.h>

// Qt
#include <QImage>

// Project
#include "Albumdb.h"
#include "Common.h"
#include "Paths.h"
#include "Slideshow.h"
#include "Switchpic.h"
#include "Videomusic.h"

namespace fs = std::filesystem;

namespace pictura::video {

namespace {

// The show's screen and back buffer format.
constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;
constexpr long long kStepUs = kStepPeriodMs * 1000LL;
// Composed frames waiting for the renderer: enough to keep both threads
// busy, few enough that memory stays small at any frame size.
constexpr std::size_t kFramesAhead = 2;

// ---------------------------------------------------------------------------
// The plan: which pictures are shown and how long each part lasts.

struct Slot {
    std::size_t picture = 0;  // index into the album
    int effect = -1;          // transition slot, -1: cut (or the first picture)
    int steps = 0;            // transition steps
    long long startUs = 0;    // the transition (or cut) starts here
    long long endUs = 0;      // the picture's seconds end here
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
    const long long holdUs = std::llround(options.secondsPerPicture * 1e6);
    std::vector<Slot> plan;
    long long at = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Slot slot;
        slot.picture = pictures[i];
        slot.startUs = at;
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
        at += slot.steps * kStepUs + holdUs;
        slot.endUs = at;
        plan.push_back(slot);
    }
    return plan;
}

// Time of frame n in microseconds.
long long frameTimeUs(long long n, int fps)
{
    return n * 1000000 / fps;
}

// Frames that cover durationUs: the last one starts before the end.
long long framesFor(long long durationUs, int fps)
{
    return (durationUs * fps + 999999) / 1000000;
}

// ---------------------------------------------------------------------------
// The composing thread and the queue between it and the renderer.

struct Composed {
    std::size_t slot = 0;
    QImage frame;         // null when the picture failed to decode
    std::string failure;
};

class FrameQueue {
public:
    // False when the consumer has stopped: the producer ends.
    bool push(Composed item)
    {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [&] { return m_stopped || m_items.size() < kFramesAhead; });
        if (m_stopped)
            return false;
        m_items.push_back(std::move(item));
        m_ready.notify_one();
        return true;
    }

    Composed pop()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_items.empty(); });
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

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Composed> m_items;
    bool m_stopped = false;
};

// buffer holds the decode of a picture shown at full size, reused from
// picture to picture.
Composed composeSlot(const VideoAlbum& album, const Slot& slot, std::size_t index,
                     const VideoOptions& options, QImage& buffer)
{
    Composed out;
    out.slot = index;
    const VideoPicture& source = album.pictures[slot.picture];
    try {
        ShowPicture picture;
        picture.id = source.path.string();
        FileFrameDecoder(source.path)(QSize(options.width, options.height), options.scaleType, buffer,
                                      picture.picture, picture.fullSize);
        picture.caption = source.caption;
        picture.backgroundColor = source.backgroundColor;
        ShowSettings settings;
        settings.ShowPictureType = options.scaleType;
        settings.ShowComment = options.captions;
        out.frame = QImage(options.width, options.height, kFrameFormat);
        if (out.frame.isNull())
            throw Error("not enough memory for a frame");
        ComposeFrame(out.frame, picture, settings);
    } catch (const std::exception& e) {
        out.frame = QImage();
        out.failure = e.what();
    }
    return out;
}

// ---------------------------------------------------------------------------
// The file: a temporary name beside the target, renamed when complete.

class PartFile {
public:
    explicit PartFile(const fs::path& target) : m_target(target)
    {
        std::error_code ec;
        if (fs::is_directory(target, ec))
            fail(EISDIR);
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            fail(errno);
        // mkstemp makes the file private; a finished video gets the usual
        // permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        m_path = pattern;
    }
    ~PartFile()
    {
        if (!m_path.empty()) {
            std::error_code ec;
            fs::remove(m_path, ec);
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const fs::path& path() const { return m_path; }

    void commit()
    {
        std::error_code ec;
        fs::rename(m_path, m_target, ec);
        if (ec)
            fail(ec.value());
        m_path.clear();
    }

private:
    [[noreturn]] void fail(int code) const
    {
        throw Error("Cannot write the video \"" + m_target.string() + "\": " + std::strerror(code));
    }

    fs::path m_target;
    fs::path m_path;
};

// ---------------------------------------------------------------------------
// The renderer: transitions on the show's engine, frames to the encoder.

class Renderer {
public:
    Renderer(const VideoOptions& options, VideoEncoder& encoder, const std::atomic<bool>& cancel,
             const std::function<void(const VideoProgress&)>& progress, long long frameCount,
             int pictureCount)
        : m_options(options)
        , m_encoder(encoder)
        , m_cancel(cancel)
        , m_progress(progress)
        , m_frameCount(frameCount)
        , m_pictureCount(pictureCount)
    {
        m_engine.setTimerEnabled(false);
        m_screen = QImage(options.width, options.height, kFrameFormat);
        if (m_screen.isNull())
            throw Error("Not enough memory for a " + std::to_string(options.width) + " x "
                        + std::to_string(options.height) + " video");
        m_screen.fill(qRgb(0, 0, 0));
    }

    // Shows one slot; false when cancelled.
    bool play(const Slot& slot, std::size_t index, QImage composed)
    {
        bool changed = true;
        if (!composed.isNull()) {
            if (slot.effect >= 0) {
                m_back = std::move(composed);
                m_engine.forceEffect(slot.effect);
                m_engine.StartTransition(m_options.width, m_options.height, m_screen, m_back);
            } else {
                m_screen = std::move(composed);
            }
        }
        int ticks = 0;
        while (m_frame < m_frameCount && frameTimeUs(m_frame, m_options.fps) < slot.endUs) {
            if (m_cancel.load())
                return false;
            if (m_engine.running()) {
                const long long due = (frameTimeUs(m_frame, m_options.fps) - slot.startUs) / kStepUs;
                const int before = ticks;
                while (m_engine.running() && ticks < due) {
                    m_engine.tick();
                    ++ticks;
                }
                changed = changed || ticks != before;
            }
            m_encoder.addFrame(m_screen, !changed);
            changed = false;
            ++m_frame;
            if (m_progress)
                m_progress(VideoProgress{static_cast<int>(index) + 1, m_pictureCount, m_frame,
                                         m_frameCount});
        }
        // The plan gives every transition its full time; this only matters
        // when a picture's seconds are shorter than one frame.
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
    long long m_frameCount;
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
            ReadPictureSize(album.pictures[i].path);
            readable.push_back(i);
        } catch (const std::exception& e) {
            problems.push_back(std::string("Skipped: ") + e.what());
        }
    }
    return readable;
}

std::unique_ptr<MusicStream> openMusic(const VideoAlbum& album, const VideoOptions& options,
                                       std::vector<std::string>& problems)
{
    if (!options.music || album.music.empty())
        return nullptr;
    try {
        return openMusicStream(album.music);
    } catch (const std::exception& e) {
        problems.push_back(std::string(e.what()) + "; the video has no sound.");
        return nullptr;
    }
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
    check(o.fps >= 1 && o.fps <= 120, "The frame rate must be 1 to 120 frames per second");
    check(std::isfinite(o.secondsPerPicture) && o.secondsPerPicture >= 0.1
              && o.secondsPerPicture <= 3600,
          "The seconds per picture must be 0.1 to 3600");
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

    const std::vector<std::size_t> pictures = readablePictures(album, result.problems);
    if (pictures.empty())
        throw Error("The album \"" + album.name + "\" has no picture that can be read.");
    const std::vector<Slot> plan = planSlots(pictures, options);
    for (const Slot& slot : plan)
        if (slot.effect >= 0)
            result.effects.push_back(slot.effect);
    result.durationUs = plan.back().endUs;
    encoding.durationUs = result.durationUs;
    const long long frameCount = framesFor(result.durationUs, options.fps);

    std::unique_ptr<MusicStream> music = openMusic(album, options, result.problems);
    result.hasSound = music != nullptr;
    PartFile part(target);
    VideoEncoder encoder(part.path(), encoding, std::move(music));
    Renderer renderer(options, encoder, cancel, progress, frameCount,
                      static_cast<int>(plan.size()));

    FrameQueue queue;
    // The composer delivers every slot until the queue is stopped; the
    // renderer alone watches the cancel flag, so it never waits for a slot
    // that will not come.
    std::thread composer([&] {
        QImage buffer;
        for (std::size_t i = 0; i < plan.size(); ++i)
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
        if (cancel.load()) {
            result.cancelled = true;
            return result;
        }
        Composed composed = queue.pop();
        // A picture that passed the first check but fails to decode leaves
        // the one before it standing for its time, so the music still fits.
        if (composed.frame.isNull())
            result.problems.push_back("Skipped: " + composed.failure);
        if (!renderer.play(plan[i], i, std::move(composed.frame))) {
            result.cancelled = true;
            return result;
        }
    }
    encoder.finish();
    part.commit();
    result.frames = renderer.frames();
    return result;
}

VideoAlbum LoadVideoAlbum(AlbumDB& db, std::int32_t albumId)
{
    AlbumRecord record;
    if (!db.GetAlbumRecord(albumId, record))
        throw Error("There is no album with the id " + std::to_string(albumId));
    VideoAlbum album;
    album.name = db.GetNodeName(albumId).value_or(record.name);
    if (!record.music.empty())
        album.music = platform::resolveStoredPath(record.music);
    for (const PictureRecord& stored : db.ListPictures(albumId)) {
        VideoPicture picture;
        picture.path = platform::resolveStoredPath(stored.path);
        picture.caption = Caption::fromBytes(stored.caption);
        picture.backgroundColor = static_cast<std::uint32_t>(stored.backgroundColour);
        album.pictures.push_back(std::move(picture));
    }
    return album;
}

} // namespace pictura::video
