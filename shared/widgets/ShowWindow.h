// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The full-screen show window of class "SlideShow": a frameless top-level
// window over the screen that holds its owner (the primary screen without
// one), composing its frames in the screen's device pixels, owned by the program's main window, that
// runs a ShowEngine with real timers and the transition engine.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QThreadPool>
#include <QWidget>

#include "Slideshow.h"

class QTimer;

namespace pictura {

class ScreenSaverInhibitor;

// Window timers on QTimer.
class QtShowClock : public QObject, public ShowClock {
public:
    explicit QtShowClock(QObject* parent = nullptr);
    void startTimer(int id, int periodMs) override;
    void stopTimer(int id) override;
    std::uint32_t tickCount() const override;

private:
    std::map<int, QTimer*> m_timers;
};

// The show's worker thread: frames are prepared there while the picture
// before is on screen. Destroying it waits for the frame in preparation; a
// preparation that ends after that is never delivered.
class QtShowWorker : public QObject, public ShowWorker {
public:
    explicit QtShowWorker(QObject* parent = nullptr);
    ~QtShowWorker() override;
    void run(std::function<void()> work, std::function<void()> done) override;

private:
    QThreadPool m_pool;
};

// How the program shows a failure message over the show (its message box
// function). parent is the show window.
using ShowReporter = std::function<void(QWidget* parent, const QString& text)>;

struct ShowWindowOptions {
    // Window timers; nullptr: real timers owned by the window.
    ShowClock* clock = nullptr;
    // Prepares the frames; nullptr: a worker thread of the window's own, or,
    // with an injected clock, the window's thread at once (the virtual time
    // alone then decides what is on screen).
    ShowWorker* worker = nullptr;
    // Seed of the effect choice; unset: the clock's tick count.
    std::optional<std::uint32_t> seed{};
    // Every transition uses this slot (0 ... 69); -1: drawn at random.
    int forcedEffect = -1;
    // Failure messages; unset: an error box titled with the application name.
    ShowReporter reporter{};
    // Size of the window (logical pixels); unset: the whole screen.
    std::optional<QSize> size{};
    // Delivers WM_PLAYMUSIC and WM_SHOWFINISHED to the owner; unset: a
    // WindowMessage posted to the owner. A program with its own posted
    // message class passes a function that posts that.
    std::function<void(int message, int wParam)> poster{};
};

class ShowWindow : public QWidget, private ShowView {
    Q_OBJECT
public:
    // The window deletes itself when it closes and deletes the source then.
    ShowWindow(QWidget* owner, std::unique_ptr<FetchShowPicture> source, const ShowSettings& settings,
               bool autoMode, ShowWindowOptions options = {});
    ~ShowWindow() override;

    ShowEngine& engine() { return *m_engine; }
    TransitionEngine& transitions() { return *m_transitions; }
    bool cursorHidden() const { return m_cursorHidden; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ShowView
    void screenChanged(const QRegion& region) override;
    void postToOwner(int message, int wParam) override;
    void closeShow() override;
    void setCursorHidden(bool hidden) override;
    void reportFailure(const std::string& text) override;

    void showReport(const QString& text);

    QPointer<QWidget> m_owner;
    std::unique_ptr<FetchShowPicture> m_source;
    std::unique_ptr<QtShowClock> m_ownClock;
    std::unique_ptr<QtShowWorker> m_ownWorker;  // outlives the engine
    std::unique_ptr<TransitionEngine> m_transitions;
    std::unique_ptr<ShowEngine> m_engine;
    std::unique_ptr<ScreenSaverInhibitor> m_inhibitor;
    ShowReporter m_reporter;
    std::function<void(int, int)> m_poster;
    bool m_cursorHidden = false;
    int m_openReports = 0;
};

// What every show window is: the "SlideShow" window without a title that
// deletes itself when closed, paints every pixel itself, follows the mouse
// and takes the keyboard.
void SetUpShowWindow(QWidget* window);

// The device pixels of a logical size at a device pixel ratio: the size a
// show composes its frames at.
QSize DevicePixelSize(QSize logical, qreal ratio);
// The logical size that covers a size in device pixels (another program's
// window, measured by the display server).
QSize LogicalSize(QSize device, qreal ratio);
// The logical region that covers a region of device pixels.
QRegion LogicalRegion(const QRegion& device, qreal ratio);

// Paints `region` (logical) of a show window from the engine's screen image,
// which holds the window's device pixels, 1:1; what
// lies outside the image (a window manager may make the window larger)
// gets `background`.
void PaintShowScreen(QWidget* window, const QRegion& region, const QImage& screen, const QColor& background);

// Prepares what every show window needs, once per program: the class's
// background colour (the window-text colour) and cursor. Safe to call again.
void RegisterShowClass();

// Opens the show window over the owner's screen and returns at once; the
// show runs on the owner's event loop. mode 1: automatic, 0: manual. The
// owner receives WM_PLAYMUSIC and WM_SHOWFINISHED as WindowMessages (or
// through options.poster).
ShowWindow* OpenShowWindow(QWidget* owner, int mode, std::unique_ptr<FetchShowPicture> source,
                           const ShowSettings& settings, ShowWindowOptions options = {});

} // namespace pictura
