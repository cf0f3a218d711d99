// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The saver's show window. It runs the shared show engine on the pictures of
// the saver's own package, always in automatic mode and looping, in one of
// three forms: the full-screen saver (ended by input or loss of activation,
// with the password check after 10 s), the preview inside a window of
// another program (silent, untouchable, a reduced picture of the full-screen
// frame) and a display mode of XScreenSaver (drawn into its window; ending
// and locking are XScreenSaver's).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QSize>
#include <QWidget>

#include "Saverending.h"
#include "Slideshow.h"

class QTimer;

namespace pictura {
class QtShowClock;
class QtShowWorker;
}

namespace pictura::platform {
class ScreenSaverServices;
}

namespace pictura::saver {

// How often the foreign parent window is checked (gone or resized).
inline constexpr int kParentCheckMs = 500;

enum class SaverShowKind { FullScreen, Preview, XScreenSaver };

struct SaverShowOptions {
    SaverShowKind kind = SaverShowKind::FullScreen;
    // Preview and XScreenSaver: the X11 window to draw into (0: an ordinary
    // window of `size`, as tests use).
    std::uint64_t parentWindow = 0;
    // The window's size; unset: the parent's, or the primary screen's.
    std::optional<QSize> size{};
    // The size frames are composed at before they are scaled to the window;
    // unset: the primary screen's.
    std::optional<QSize> frameSize{};
    // Receives WM_PLAYMUSIC (the hidden main window); nullptr: no music.
    QObject* musicTarget = nullptr;
    // Window timers, effect choice and the ending rules' clock and cursor;
    // unset: the real ones.
    ShowClock* clock = nullptr;
    std::optional<std::uint32_t> seed{};
    int forcedEffect = -1;
    SaverEnding::TickCount tickCount{};
    SaverEnding::CursorPos cursorPos{};
    // Called once when the window is destroyed (after the music was asked to
    // stop): the program closes the package and ends its event loop.
    std::function<void()> onDestroyed{};
    // Full screen only: played by the album player rather than run as the
    // desktop's saver. Input does not end it: Escape does, Space holds and
    // goes on, the arrows step, and the right button (or the menu key) opens
    // a pop-up with the options and the end of the show; O opens the
    // options at once. No password check.
    bool played = false;
    // Runs the options dialog over the show; the settings the show goes on
    // with when the user chose OK.
    std::function<std::optional<ShowSettings>(QWidget* parent)> openOptions{};
};

class SaverShowWindow : public QWidget, private ShowView {
    Q_OBJECT
public:
    // Deletes itself when destroyed. Use create() for a foreign parent.
    SaverShowWindow(std::unique_ptr<FetchShowPicture> source, const ShowSettings& settings,
                    platform::ScreenSaverServices& services, SaverShowOptions options);
    ~SaverShowWindow() override;

    // Creates and shows the window in its form; nullptr when it cannot be
    // created (a parent window that does not exist).
    static SaverShowWindow* create(std::unique_ptr<FetchShowPicture> source, const ShowSettings& settings,
                                   platform::ScreenSaverServices& services, SaverShowOptions options);

    ShowEngine& engine() { return *m_engine; }
    SaverEnding& ending() { return m_ending; }
    SaverShowKind kind() const { return m_options.kind; }
    bool cursorHidden() const { return cursor().shape() == Qt::BlankCursor; }

    // The window procedure's entry points for input, as the event handlers
    // call them (tests call them too).
    // A key; system keys (with Alt, and F10) are not counted.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void buttonDown(Qt::MouseButton button);
    void mouseMoved();
    void activationLost();
    // Destroys the window whatever the ending rules say.
    void destroyWindow();
    // The played show's options: the show waits while they are open and
    // goes on with what they store.
    void openOptions();
    // The played show's pop-up at a global position.
    void showPopup(const QPoint& where);
    // The window the show is drawn into changed its size: the show goes on
    // at the new size with the next picture.
    void resizeShow(QSize size);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ShowView
    void screenChanged(const QRegion& region) override;
    void postToOwner(int message, int wParam) override;
    void closeShow() override;
    void setCursorHidden(bool hidden) override;
    void reportFailure(const std::string& text) override;

    void postCloseRequest();
    void applyCursor(bool hidden);
    void checkParent();
    void teardown();
    void startEngine(QSize size, std::uint32_t seed);

    SaverShowOptions m_options;
    std::unique_ptr<FetchShowPicture> m_source;
    ShowSettings m_settings;
    ShowClock* m_clock = nullptr;
    std::unique_ptr<QtShowClock> m_ownClock;
    std::unique_ptr<QtShowWorker> m_worker;  // outlives every engine; none with an injected clock
    std::unique_ptr<TransitionEngine> m_transitions;
    std::unique_ptr<ShowEngine> m_engine;
    SaverEnding m_ending;
    QTimer* m_parentCheck = nullptr;
    bool m_destroying = false;
    bool m_tornDown = false;
    bool m_restarting = false;
    bool m_musicRequested = false;
};

} // namespace pictura::saver
