// SPDX-License-Identifier: GPL-3.0-or-later
#include "Slideshow.h"
#include "Captiondraw.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <QColor>
#include <QPainter>

#include "Colorref.h"
#include "Common.h"
#include "Error.h"
#include "Showvalues.h"
#include "Switchpic.h"

namespace pictura {

namespace {

// Screen and back buffer share this format, as the transitions require.
constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;

ShowEngine* g_current = nullptr;

} // namespace

ShowSettings ToShowSettings(const ShowValues& values)
{
    ShowSettings show;
    show.PlayDelayTime = values.PlayDelayTime;
    show.ShowPictureType = values.ShowPictureType;
    show.LoopPlay = values.LoopPlay != 0;
    show.ShowComment = values.ShowComment != 0;
    show.AnimateSwitch = values.AnimateSwitch != 0;
    return show;
}

int playDelayMs(int playDelayTime)
{
    return std::clamp(playDelayTime, 1, 30) * 1000;
}

void ComposeFrame(QImage& frame, const ShowPicture& picture, const ShowSettings& settings)
{
    frame.fill(colorFromRef(picture.backgroundColor));
    QPainter painter(&frame);
    const QSize full = picture.fullSize.isEmpty() ? picture.picture.size() : picture.fullSize;
    PlacePicture(painter, frame.width(), frame.height(), picture.picture, full,
                 settings.ShowPictureType);
    if (settings.ShowComment)
        DrawCaption(painter, picture.caption, frame.width(), frame.height());
}

namespace {

// Decodes a fetched picture when the source left that for later, and
// composes its frame at frameSize, scaled to the screen's size.
QImage composeShowFrame(ShowPicture& picture, const ShowSettings& settings, QSize frameSize,
                        QSize screenSize, QImage& decodeBuffer)
{
    if (picture.decode)
        picture.decode(frameSize, settings.ShowPictureType, colorFromRef(picture.backgroundColor),
                       decodeBuffer, picture.picture, picture.fullSize);
    QImage frame(frameSize, kFrameFormat);
    ComposeFrame(frame, picture, settings);
    // Let go of the decoded pixels, so the next decode reuses their memory.
    if (picture.decode)
        picture.picture = QImage();
    if (frameSize != screenSize)
        frame = frame.scaled(screenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(kFrameFormat);
    return frame;
}

} // namespace

// One preparation of the next frame: written by the worker, read on the
// engine's thread once ready.
struct ShowEngine::Prepared {
    ShowPicture picture;
    QImage frame;
    bool end = false;      // the source has no further picture
    std::string failedId;  // set with error when the picture failed
    std::string error;
    bool ready = false;
};

ShowEngine::ShowEngine(FetchShowPicture& source, const ShowSettings& settings, bool autoMode, int W,
                       int H, ShowClock& clock, TransitionEngine& transitions, ShowView& view,
                       QRgb background)
    : m_source(source)
    , m_settings(settings)
    , m_clock(clock)
    , m_transitions(transitions)
    , m_view(view)
    , m_w(std::max(W, 1))
    , m_h(std::max(H, 1))
    , m_animate(settings.AnimateSwitch)
    , m_autoMode(autoMode)
{
    m_screen = QImage(m_w, m_h, kFrameFormat);
    m_screen.fill(background);
    m_back = QImage(m_w, m_h, kFrameFormat);
    m_back.fill(background);
    m_clock.setHandler([this](int id) { onTimer(id); });
    m_transitions.setIdleCallback([this] { SetShowIdle(); });
    m_transitions.setDirtyCallback([this](const QRegion& region) { m_view.screenChanged(region); });
    g_current = this;
}

ShowEngine::~ShowEngine()
{
    onDestroy();
    m_clock.setHandler({});
    m_transitions.setIdleCallback({});
    m_transitions.setDirtyCallback({});
    m_stepWanted = false;
    if (g_current == this)
        g_current = nullptr;
}

ShowEngine* ShowEngine::current()
{
    return g_current;
}

void ShowEngine::onCreate(std::uint32_t seed)
{
    m_loadPending = true;
    m_idle = true;
    m_transitions.seedRandom(seed);
    m_clock.startTimer(kStartTimer, kStartDelayMs);
}

void ShowEngine::onTimer(int id)
{
    if (m_destroyed)
        return;
    switch (id) {
    case kStartTimer:
        m_clock.stopTimer(kStartTimer);
        if (m_autoMode) {
            // The first picture is switched in like every other one; whether
            // there was one shows at the first tick of timer 1.
            guardedStep();
            m_clock.startTimer(kStepTimer, playDelayMs(m_settings.PlayDelayTime));
        } else {
            guardedLoad(Target::Screen);
            prepareNext();
        }
        m_clock.startTimer(kCursorTimer, kCursorDelayMs);
        if (m_autoMode)
            m_view.postToOwner(WM_PLAYMUSIC, 1);
        break;
    case kStepTimer:
        if (m_held)
            break;
        if (!guardedStep())
            finish();
        break;
    case kCursorTimer:
        m_view.setCursorHidden(true);
        break;
    default:
        break;
    }
}

bool ShowEngine::onKey(int key)
{
    if (m_destroyed)
        return false;
    if (key == Qt::Key_Escape) {
        m_view.closeShow();
        return true;
    }
    if (key == Qt::Key_Space && m_autoMode) {
        // Held: the picture stays until Space again; the next one then
        // comes a whole delay later.
        m_held = !m_held;
        if (!m_held)
            m_clock.startTimer(kStepTimer, playDelayMs(m_settings.PlayDelayTime));
        return true;
    }
    if (key == Qt::Key_Space || key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_PageDown) {
        if (!guardedStep()) {
            finish();
            return true;
        }
        if (m_autoMode && !m_held)
            m_clock.startTimer(kStepTimer, playDelayMs(m_settings.PlayDelayTime));
        return true;
    }
    return false;
}

void ShowEngine::onMouseMove()
{
    if (m_destroyed)
        return;
    m_view.setCursorHidden(false);
    m_clock.startTimer(kCursorTimer, kCursorDelayMs);
}

void ShowEngine::onDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_autoMode)
        m_view.postToOwner(WM_PLAYMUSIC, 0);
    // Stop the transition before its images go away.
    m_transitions.StopTransition();
    m_clock.stopTimer(kStartTimer);
    m_clock.stopTimer(kStepTimer);
    m_clock.stopTimer(kCursorTimer);
}

void ShowEngine::finish()
{
    m_view.postToOwner(WM_SHOWFINISHED, 0);
    m_view.closeShow();
}

bool ShowEngine::PictureStep()
{
    if (!m_idle || m_paused)
        return true;
    if (m_loadPending) {
        if (!m_next)
            prepareNext();
        if (!m_next->ready) {
            m_stepWanted = true;
            return true;
        }
        std::shared_ptr<Prepared> job;
        for (;;) {
            if (!m_next->ready) {
                m_stepWanted = true;
                return true;
            }
            if (m_next->end)
                return false;
            job = std::move(m_next);
            prepareNext();
            if (job->error.empty())
                break;
            // A picture that cannot be shown is passed over: the one after
            // it comes at once. When one comes round again before any
            // picture could be shown (a looping show of broken pictures), the
            // screen stays as it is until the next step.
            report(job->failedId, job->error);
            if (!m_passedOver.insert(job->failedId.empty() ? job->error : job->failedId).second) {
                m_passedOver.clear();
                return true;
            }
        }
        m_passedOver.clear();
        m_back = job->frame;
        m_loadPending = false;
    }
    m_idle = false;
    if (m_animate && m_transitions.StartTransition(m_w, m_h, m_screen, m_back)) {
        m_loadPending = true;
        return true;
    }
    // No transition (or none could start): switch at once, so the show never
    // stalls with a picture waiting in the back buffer.
    copyBackToScreen();
    m_loadPending = true;
    m_idle = true;
    return true;
}

void ShowEngine::prepareNext()
{
    auto job = std::make_shared<Prepared>();
    m_next = job;
    try {
        if (m_handedOver) {
            job->picture = std::move(*m_handedOver);
            m_handedOver.reset();
        } else {
            job->end = !m_source.fetch(job->picture);
        }
    } catch (const std::exception& e) {
        job->failedId = job->picture.id;
        job->error = e.what();
    }
    if (job->end || !job->error.empty()) {
        job->ready = true;
        return;
    }
    auto work = [job, settings = m_settings, frame = frameSize(), screen = QSize(m_w, m_h),
                 buffer = m_decodeBuffer] {
        try {
            job->frame = composeShowFrame(job->picture, settings, frame, screen, *buffer);
        } catch (const std::exception& e) {
            job->failedId = job->picture.id;
            job->error = e.what();
        }
    };
    auto done = [this, alive = std::weak_ptr<const bool>(m_alive), job] {
        if (!alive.expired())
            prepared(job);
    };
    if (m_worker) {
        m_worker->run(std::move(work), std::move(done));
    } else {
        work();
        job->ready = true;
    }
}

std::optional<ShowPicture> ShowEngine::takeFetchedPicture()
{
    if (m_handedOver) {
        std::optional<ShowPicture> picture = std::move(m_handedOver);
        m_handedOver.reset();
        return picture;
    }
    if (!m_next || m_next->end)
        return std::nullopt;
    // The worker may still run on the job: it writes only the decoded
    // pixels of a picture with a decoder, which are not taken.
    const ShowPicture& fetched = m_next->picture;
    ShowPicture picture;
    picture.id = fetched.id;
    picture.caption = fetched.caption;
    picture.backgroundColor = fetched.backgroundColor;
    picture.decode = fetched.decode;
    if (!picture.decode) {
        picture.picture = fetched.picture;
        picture.fullSize = fetched.fullSize;
    }
    m_next.reset();
    return picture;
}

void ShowEngine::prepared(const std::shared_ptr<Prepared>& job)
{
    if (m_destroyed || job != m_next)
        return;
    job->ready = true;
    if (!m_stepWanted)
        return;
    m_stepWanted = false;
    if (!guardedStep())
        finish();
}

bool ShowEngine::LoadNextFrame(Target target)
{
    ShowPicture picture;
    m_failedId.clear();
    bool fetched = false;
    try {
        fetched = m_source.fetch(picture);
    } catch (...) {
        m_failedId = picture.id;
        throw;
    }
    if (!fetched)
        return false;
    QImage frame;
    try {
        frame = composeShowFrame(picture, m_settings, frameSize(), QSize(m_w, m_h),
                                 *m_decodeBuffer);
    } catch (...) {
        m_failedId = picture.id;
        throw;
    }
    if (target == Target::Screen) {
        m_screen = frame;
        m_view.screenChanged(QRegion(0, 0, m_w, m_h));
    } else {
        m_back = frame;
    }
    return true;
}

QSize ShowEngine::frameSize() const
{
    return m_frameSize.isEmpty() ? QSize(m_w, m_h) : m_frameSize;
}

void ShowEngine::copyBackToScreen()
{
    // Same size and format: copy the rows so the screen image keeps its own
    // pixels (the transitions write into it).
    for (int y = 0; y < m_h; ++y)
        std::memcpy(m_screen.scanLine(y), m_back.constScanLine(y), static_cast<std::size_t>(m_w) * 4);
    m_view.screenChanged(QRegion(0, 0, m_w, m_h));
}

bool ShowEngine::guardedStep()
{
    // Exceptions never leave the engine into the event loop. A picture the
    // source could not decode was skipped by the source; the state is as
    // before the step, so the next step shows the following picture.
    try {
        return PictureStep();
    } catch (const std::exception& e) {
        report(m_failedId, e.what());
        return true;
    }
}

bool ShowEngine::guardedLoad(Target target)
{
    // A picture that cannot be shown is passed over, as in a step.
    std::set<std::string> passed;
    for (;;) {
        try {
            return LoadNextFrame(target);
        } catch (const std::exception& e) {
            report(m_failedId, e.what());
            if (!passed.insert(m_failedId.empty() ? std::string(e.what()) : m_failedId).second)
                return true;
        }
    }
}

void ShowEngine::report(const std::string& id, const std::string& text)
{
    const std::string key = id.empty() ? text : id;
    if (!m_reported.insert(key).second)
        return;
    m_view.reportFailure(text);
}

bool PictureStep()
{
    ShowEngine* engine = ShowEngine::current();
    return engine && engine->PictureStep();
}

void SetShowIdle()
{
    if (ShowEngine* engine = ShowEngine::current())
        engine->SetShowIdle();
}

} // namespace pictura
