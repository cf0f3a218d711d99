// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What ends the full-screen saver: a key, a mouse button, a mouse moved more
// than 20 pixels from where it was, or the saver window losing activation.
// Each of them asks the window to close; closing then ends the saver at once
// during its first 10 seconds, and after them only when the password check
// allows it. The rules work on an injected clock and cursor, so a test can
// run them without a window.

#include <cstdint>
#include <functional>

#include <QPoint>

class QWidget;

namespace pictura::platform {
class ScreenSaverServices;
}

namespace pictura::saver {

// Movement on either axis beyond this ends the saver.
inline constexpr int kMouseJitterPixels = 20;
// After this running time ending asks for the password.
inline constexpr std::uint32_t kPasswordAfterMs = 10000;

class SaverEnding {
public:
    using TickCount = std::function<std::uint32_t()>; // milliseconds, wrapping
    using CursorPos = std::function<QPoint()>;         // screen coordinates

    // fullScreen false (the preview): input and activation never end it.
    SaverEnding(bool fullScreen, TickCount tickCount, CursorPos cursorPos,
                platform::ScreenSaverServices& services);

    // The window was created: takes the start time and the reference point.
    void start();

    // Each returns true when the window should post itself a close request.
    bool onKeyOrButton();
    bool onMouseMove();
    bool onActivationLost();

    // A close request arrived. True: destroy the window. After more than
    // 10 s it runs the password check on `window` (the cursor shows while
    // it runs); a refusal keeps the saver and takes the reference point anew.
    bool onClose(QWidget* window);

    // Called when the cursor must change: shown while verifying.
    void setCursorChanged(std::function<void(bool hidden)> handler) { m_cursorChanged = std::move(handler); }

    bool fullScreen() const { return m_fullScreen; }
    bool closeRequested() const { return m_closeRequested; }
    bool verifying() const { return m_verifying; }
    // The full-screen saver hides the cursor except while verifying.
    bool cursorHidden() const { return m_fullScreen && !m_verifying; }
    QPoint referencePoint() const { return m_reference; }

private:
    bool requestClose();

    bool m_fullScreen;
    TickCount m_tickCount;
    CursorPos m_cursorPos;
    platform::ScreenSaverServices& m_services;
    std::function<void(bool)> m_cursorChanged;
    bool m_closeRequested = false;
    bool m_verifying = false;
    std::uint32_t m_startTime = 0;
    QPoint m_reference;
};

} // namespace pictura::saver
