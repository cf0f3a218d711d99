// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The show engine: it asks a picture source for one picture after another,
// composes each into a screen-sized frame (background colour, picture in the
// chosen scale mode, caption) and switches the screen to it at once or
// through a transition effect. The engine runs the window timers' logic; the
// window (ShowWindow.h) only forwards its timers, keys and paint requests.
//
// Everything the engine needs from outside comes in through small
// interfaces, so a test can drive a whole show on a virtual clock: the
// picture source (FetchShowPicture), the window timers (ShowClock) and the
// window's side effects (ShowView). Transitions run on the caller's
// TransitionEngine.
//
// While a picture is on screen the engine already prepares the next frame
// (decode and compose) on a worker thread (ShowWorker), so a step only
// starts the transition.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QEvent>
#include <QImage>
#include <QRegion>

#include "Caption.h"
#include "Common.h"
#include "Pipeline.h"
#include "Windowmessage.h"

namespace pictura {

class TransitionEngine;

// Window timers of the show, by id.
inline constexpr int kStartTimer = 3;  // 50 ms, stopped at its first tick
inline constexpr int kStartDelayMs = 50;
inline constexpr int kStepTimer = 1;   // PlayDelayTime seconds, automatic mode
inline constexpr int kCursorTimer = 2; // 3 s: hide the mouse cursor
inline constexpr int kCursorDelayMs = 3000;

// The show settings, taken when the show opens. LoopPlay is for the picture
// source; the engine itself never wraps.
struct ShowSettings {
    int PlayDelayTime = 5;   // seconds between pictures; kept within 1 ... 30
    int ShowPictureType = 2; // 0 original size, 1 full screen, other fit visible
    bool LoopPlay = false;
    bool ShowComment = true;
    bool AnimateSwitch = true;
};

struct ShowValues;

// The stored show values as the engine takes them. A delay outside 1 ... 30
// is kept within it by the engine (playDelayMs).
ShowSettings ToShowSettings(const ShowValues& values);

// Delay of timer 1 in milliseconds for a PlayDelayTime setting, which is
// kept within 1 ... 30 seconds so that a damaged setting neither spins nor
// stalls the show.
int playDelayMs(int playDelayTime);

// One picture from a source.
struct ShowPicture {
    std::string id;              // names the picture (a path, a record); see FetchShowPicture
    QImage picture;              // the decoded picture (possibly reduced, see fullSize)
    QSize fullSize;              // the picture's full size as shown; empty: picture's size
    // When set, decodes picture and fullSize for the frame instead (over
    // backgroundColor); runs on the worker thread, so it may touch nothing
    // but what it holds.
    FrameDecoder decode;
    Caption caption;
    std::uint32_t backgroundColor = 0; // 0x00BBGGRR, fills the frame around the picture
};

// The picture source of a show: the manager's listed album, the viewer's
// package, the screen saver's package.
class FetchShowPicture {
public:
    virtual ~FetchShowPicture() = default;
    // Moves to the next picture and decodes it into next, or gives
    // next.decode to decode it later on the worker thread. Returns false when
    // there is no further picture (a looping source wraps instead). Sets
    // next.id before decoding; when the picture cannot be decoded, throws
    // pictura::Error after moving past it (next.decode throws likewise), so
    // the following call goes on with the picture after it. The show reports
    // each failing id once. Always called on the engine's thread.
    virtual bool fetch(ShowPicture& next) = 0;
};

// The window timers. Each running timer calls the handler with its id once
// per period until it is stopped.
class ShowClock {
public:
    virtual ~ShowClock() = default;
    void setHandler(std::function<void(int id)> handler) { m_handler = std::move(handler); }
    // Starts timer id with the period, restarting it when it runs.
    virtual void startTimer(int id, int periodMs) = 0;
    virtual void stopTimer(int id) = 0;
    // Milliseconds on a monotonic clock; seeds the effect choice.
    virtual std::uint32_t tickCount() const = 0;

protected:
    void fire(int id)
    {
        if (m_handler)
            m_handler(id);
    }

private:
    std::function<void(int)> m_handler;
};

// What the engine asks of its window.
class ShowView {
public:
    virtual ~ShowView() = default;
    // The screen image changed in region; repaint it.
    virtual void screenChanged(const QRegion& region) = 0;
    // Posts message (WM_PLAYMUSIC, WM_SHOWFINISHED) to the owner window.
    virtual void postToOwner(int message, int wParam) = 0;
    // Destroys the window; the window then calls ShowEngine::onDestroy.
    virtual void closeShow() = 0;
    virtual void setCursorHidden(bool hidden) = 0;
    // Tells the user that a picture could not be shown. The window shows it
    // after the engine returns, pausing the show while the message is open.
    virtual void reportFailure(const std::string& text) = 0;
};

// Composes a picture into frame: the frame is filled with the picture's
// background colour, the picture drawn in the scale mode ShowPictureType
// (where its full size goes) and, with ShowComment on, its caption drawn
// over it.
void ComposeFrame(QImage& frame, const ShowPicture& picture, const ShowSettings& settings);

// Runs the preparation of frames away from the engine's thread.
class ShowWorker {
public:
    virtual ~ShowWorker() = default;
    // Runs work on another thread, then done on the engine's thread (through
    // its event loop). One run at a time.
    virtual void run(std::function<void()> work, std::function<void()> done) = 0;
};

// The engine of one show. Only one runs at a time; the free functions
// PictureStep and SetShowIdle below act on it.
class ShowEngine {
public:
    enum class Target { Screen, BackBuffer };

    // W x H is the window's client size (the primary screen's). autoMode
    // true: pictures advance every PlayDelayTime seconds and the owner is
    // asked to play music; false: the Space key advances them. background is
    // the window's colour before the first picture.
    ShowEngine(FetchShowPicture& source, const ShowSettings& settings, bool autoMode, int W, int H,
               ShowClock& clock, TransitionEngine& transitions, ShowView& view,
               QRgb background = qRgb(0, 0, 0));
    ~ShowEngine();
    ShowEngine(const ShowEngine&) = delete;
    ShowEngine& operator=(const ShowEngine&) = delete;

    // The window procedure.
    // Window created: seeds the effect choice and starts timer 3.
    void onCreate(std::uint32_t seed);
    void onTimer(int id);
    // Escape ends the show. Space advances a manual show and holds an
    // automatic one on its picture (and lets it go on); the Right and Down
    // arrows and Page Down advance either at once (an automatic show then
    // waits a whole delay for its next picture). Returns true when the key
    // meant something to the show.
    bool onKey(int key);
    // The mouse moved: show the cursor again for another 3 s.
    void onMouseMove();
    // Window destroyed: stop music (automatic mode), the transition and the
    // timers. Safe to call more than once.
    void onDestroy();

    // One advance of the show: skipped (true) while a transition runs or a
    // failure is being reported; false when the source has no further
    // picture. The step takes the frame prepared ahead and starts the
    // transition, then has the following frame prepared; when the frame is
    // not ready yet, the step happens as soon as it is. A picture that fails
    // to decode is reported (once per picture) and passed over: the step
    // shows the picture after it (when every picture fails, the screen stays
    // as it was until the next step).
    bool PictureStep();
    // Fetches the next picture, composes it on the calling thread and puts
    // it on the target. False when the source has no further picture.
    // Throws what the source throws.
    bool LoadNextFrame(Target target);
    // Frames are prepared on the worker (which must outlive the engine);
    // unset: on the engine's thread, at once.
    void setWorker(ShowWorker* worker) { m_worker = worker; }
    // The picture fetched ahead and not shown yet, taken out of the engine,
    // so that an engine replacing this one (a resized window) goes on with
    // it instead of skipping it; nullopt when there is none.
    std::optional<ShowPicture> takeFetchedPicture();
    // The first picture to show, in place of the source's next one.
    void setFetchedPicture(ShowPicture picture) { m_handedOver = std::move(picture); }
    // A transition ended (called through the transition engine's idle
    // callback).
    void SetShowIdle() { m_idle = true; }

    // Frames are composed at this size and then scaled to the window's
    // W x H, so that a small window (the screen saver's preview) shows a
    // reduced picture of the full-size frame, caption included. Unset (or
    // empty): composed at W x H.
    void setFrameSize(QSize size) { m_frameSize = size; }
    QSize frameSize() const;

    // While paused (a failure message is open) steps are skipped.
    void setPaused(bool paused) { m_paused = paused; }
    bool paused() const { return m_paused; }
    // Held by Space (automatic mode).
    bool held() const { return m_held; }

    const QImage& screen() const { return m_screen; }
    const QImage& backBuffer() const { return m_back; }
    bool loadPending() const { return m_loadPending; }
    bool idle() const { return m_idle; }
    bool animate() const { return m_animate; }
    bool autoMode() const { return m_autoMode; }
    bool destroyed() const { return m_destroyed; }
    const ShowSettings& settings() const { return m_settings; }

    // The engine of the running show, or nullptr.
    static ShowEngine* current();

private:
    struct Prepared;
    // Fetches the next picture and has its frame prepared.
    void prepareNext();
    // The preparation ended (on the engine's thread).
    void prepared(const std::shared_ptr<Prepared>& job);
    // PictureStep with decode failures turned into a report.
    bool guardedStep();
    bool guardedLoad(Target target);
    // Reports a failure once per picture.
    void report(const std::string& id, const std::string& text);
    void finish();
    void copyBackToScreen();

    FetchShowPicture& m_source;
    ShowSettings m_settings;
    ShowClock& m_clock;
    TransitionEngine& m_transitions;
    ShowView& m_view;
    int m_w;
    int m_h;
    QSize m_frameSize;
    QImage m_screen;
    QImage m_back;
    bool m_loadPending = true;
    bool m_idle = true;
    bool m_animate;
    bool m_autoMode;
    bool m_paused = false;
    bool m_held = false;    // Space holds an automatic show on its picture
    bool m_destroyed = false;
    std::string m_failedId; // id of the picture whose fetch threw
    std::set<std::string> m_reported;
    std::set<std::string> m_passedOver; // failed since a picture was last shown
    ShowWorker* m_worker = nullptr;
    std::shared_ptr<Prepared> m_next;  // the frame being prepared or ready
    bool m_stepWanted = false;         // a step waits for m_next
    std::optional<ShowPicture> m_handedOver;
    std::shared_ptr<QImage> m_decodeBuffer = std::make_shared<QImage>();
    // Lives as long as the engine: a preparation delivered later finds it gone.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// The running show's PictureStep; false when no show runs.
bool PictureStep();
// Tells the running show that its transition ended.
void SetShowIdle();

} // namespace pictura
