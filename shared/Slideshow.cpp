/*
 * Runs a slideshow through ShowEngine: a clock with three timer ids starts the show, steps
 * pictures and hides the cursor. Each step fetches a picture from the source and composes it at
 * the engine's size into the back buffer. It then either hands screen and back buffer to the
 * transition engine or copies the back buffer straight to the screen. The transition engine
 * reports idle through the engine's SetShowIdle and forwards dirty regions to the view. Exceptions
 * from fetching are caught and reported once per picture id or message, and the show goes on.
 */
#include "Slideshow.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <QColor>
#include <QPainter>

#include "Common.h"
#include "Error.h"
#include "Switchpic.h"

namespace pictura {

namespace {

// Screen and back buffer share this format, as the transitions require.
constexpr QImage::Format kFrameFormat = QImage::Format_RGB32;

// Points at the engine constructed last. The destructor clears it only if it still points at
// itself, so the free PictureStep and SetShowIdle reach that engine or do nothing.
ShowEngine* g_current = nullptr;

// Red is in the low byte, green in the next, blue in the third: 0x00FF8000 gives red 0x00, green
// 0x80, blue 0xFF.
QRgb colorRefToRgb(std::uint32_t c)
{
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

int playDelayMs(int playDelayTime)
{
    // Seconds clamped to 1..30, then milliseconds: 0 gives 1000, 45 gives 30000.
    return std::clamp(playDelayTime, 1, 30) * 1000;
}

void ComposeFrame(QImage& frame, const ShowPicture& picture, const ShowSettings& settings)
{
    frame.fill(colorRefToRgb(picture.backgroundColor));
    QPainter painter(&frame);
    // An empty fullSize falls back to the picture's own size.
    const QSize size = picture.fullSize.isEmpty() ? picture.picture.size() : picture.fullSize;
    PlacePicture(painter, frame.width(), frame.height(), picture.picture, size,
                 settings.ShowPictureType);
    if (settings.ShowComment)
        DrawCaption(painter, picture.caption, frame.width(), frame.height());
}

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
    // Each of the three callbacks captures this; the destructor replaces them with empty ones so
    // none outlives the engine.
    m_clock.setHandler([this](int id) { onTimer(id); });
    m_transitions.setIdleCallback([this] { SetShowIdle(); });
    m_transitions.setDirtyCallback([this](const QRegion& region) { m_view.screenChanged(region); });
    g_current = this;
}

ShowEngine::~ShowEngine()
{
    // m_destroyed makes this a no-op after an explicit onDestroy.
    onDestroy();
    m_clock.setHandler({});
    m_transitions.setIdleCallback({});
    m_transitions.setDirtyCallback({});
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
        // Stopped at its first tick, so the start timer fires only once.
        m_clock.stopTimer(kStartTimer);
        if (m_autoMode) {
            // The first picture is switched in like every other one; whether
            // there was one shows at the first tick of timer 1.
            guardedStep();
            m_clock.startTimer(kStepTimer, playDelayMs(m_settings.PlayDelayTime));
        } else {
            // m_loadPending stays true from onCreate, so the first Space fetches the following
            // picture into the back buffer.
            guardedLoad(Target::Screen);
        }
        m_clock.startTimer(kCursorTimer, kCursorDelayMs);
        if (m_autoMode)
            m_view.postToOwner(WM_PLAYMUSIC, 1);
        break;
    case kStepTimer:
        // False means the source had no further picture: the owner is told and the show closes.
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
    // In auto mode Space is not handled and the method returns false.
    if (key == Qt::Key_Space && !m_autoMode) {
        if (!guardedStep())
            finish();
        return true;
    }
    return false;
}

void ShowEngine::onMouseMove()
{
    if (m_destroyed)
        return;
    m_view.setCursorHidden(false);
    // Restarting the timer hides the cursor again only after kCursorDelayMs without movement.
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
    // A running transition or a pause counts as success, so the tick is skipped rather than ending
    // the show.
    if (!m_idle || m_paused)
        return true;
    if (m_loadPending && !LoadNextFrame(Target::BackBuffer))
        return false;
    m_idle = false;
    // m_idle stays false until the transition engine's idle callback runs.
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

bool ShowEngine::LoadNextFrame(Target target)
{
    ShowPicture picture;
    // Cleared so a throwing fetch reports only the id this fetch filled in, if any.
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
    const QSize size = frameSize();
    QImage frame(size, kFrameFormat);
    ComposeFrame(frame, picture, m_settings);
    // A frame composed at m_frameSize is stretched to the screen, ignoring aspect ratio, and
    // converted to the shared format.
    if (size != QSize(m_w, m_h)) {
        frame = frame.scaled(m_w, m_h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(kFrameFormat);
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
        // Returning true keeps the caller from ending the show.
        report(m_failedId, e.what());
        return true;
    }
}

bool ShowEngine::guardedLoad(Target target)
{
    try {
        return LoadNextFrame(target);
    } catch (const std::exception& e) {
        report(m_failedId, e.what());
        return true;
    }
}

void ShowEngine::report(const std::string& id, const std::string& text)
{
    // The message is the key when there is no id. Keys persist for the engine's lifetime, so a
    // picture that fails on every loop is reported once.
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
