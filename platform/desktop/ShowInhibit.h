// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps the desktop's screen saver and display blanking away while a show
// is open: the session's org.freedesktop.ScreenSaver Inhibit call when the
// desktop offers it (and the build has QtDBus), and a periodic reset of the
// X server's own screen-saver timer on X11. Both are best effort: a desktop
// without either simply is not asked.

#include <cstdint>
#include <memory>

#include <QObject>

class QTimer;

namespace pictura {

// Hands an inhibition cookie back to the desktop.
void releaseInhibitCookie(std::uint32_t cookie);

class ScreenSaverInhibitor : public QObject {
public:
    explicit ScreenSaverInhibitor(QObject* parent = nullptr);
    // Lifts the inhibition.
    ~ScreenSaverInhibitor() override;

    // The desktop has granted the inhibition.
    bool inhibited() const { return m_haveCookie; }

private:
    void resetX11ScreenSaver();

    QTimer* m_resetTimer = nullptr;
    std::shared_ptr<bool> m_alive;
    std::uint32_t m_cookie = 0;
    bool m_haveCookie = false;
};

} // namespace pictura
