// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QSize>

class QWidget;

namespace pictura::platform {

// What a screen saver asks of the system: the "a screen saver is running"
// flag, the password check before the saver may end, and the dialog that
// changes the screen-saver password. The saver receives the services by
// reference, so tests can hand in their own.
class ScreenSaverServices {
public:
    virtual ~ScreenSaverServices() = default;

    // Tells the system that a full-screen saver runs (or no longer runs).
    virtual void setScreenSaverRunning(bool running) = 0;
    // Called when the user asks a full-screen saver to end after it has run
    // a while; `saverWindow` is the saver's window. True allows the saver to
    // end, false keeps it running.
    virtual bool verifyPassword(QWidget* saverWindow) = 0;
    // Lets the user change the screen-saver password, over the foreign
    // window `parentWindow` (0: none).
    virtual void changePassword(std::uint64_t parentWindow) = 0;
};

// The services of this system. The desktop protects itself with its own
// locker, so the check allows at once, there is no saver password to change
// and no flag to set.
class SystemScreenSaverServices : public ScreenSaverServices {
public:
    void setScreenSaverRunning(bool running) override;
    bool verifyPassword(QWidget* saverWindow) override;
    void changePassword(std::uint64_t parentWindow) override;
};

// Windows of other programs, by their X11 window id (the window a preview is
// drawn into). All return "nothing" when the program does not run on X11.

// The inner size of the window, or nullopt when there is no such window (or
// it has gone away).
std::optional<QSize> foreignWindowSize(std::uint64_t window);
// Gives one of our own windows an empty title: Qt puts the program's name in
// place of an empty one.
void clearWindowTitle(std::uint64_t window);
// The root window of the default screen; 0 when there is none.
std::uint64_t rootWindow();

// Ends the application's event loop when the process is asked to end
// (SIGTERM, SIGINT, SIGHUP), so that it cleans up as after a normal end.
// Call once, after the application object exists.
void quitOnTerminationRequest();

} // namespace pictura::platform
