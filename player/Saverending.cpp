// SPDX-License-Identifier: GPL-3.0-or-later
#include "Saverending.h"

#include <cstdlib>

#include "ScreenSaverServices.h"

namespace pictura::saver {

SaverEnding::SaverEnding(bool fullScreen, TickCount tickCount, CursorPos cursorPos,
                         platform::ScreenSaverServices& services)
    : m_fullScreen(fullScreen)
    , m_tickCount(std::move(tickCount))
    , m_cursorPos(std::move(cursorPos))
    , m_services(services)
{
}

void SaverEnding::start()
{
    // Both flags are reset, so a restarted window begins with no pending close and no check
    // running.
    m_closeRequested = false;
    m_verifying = false;
    m_startTime = m_tickCount();
    m_reference = m_cursorPos();
}

bool SaverEnding::requestClose()
{
    // Neither the preview nor input while the password check runs asks for a close. Otherwise
    // typing into that check would queue another close.
    if (!m_fullScreen || m_verifying)
        return false;
    m_closeRequested = true;
    return true;
}

bool SaverEnding::onKeyOrButton()
{
    return requestClose();
}

bool SaverEnding::onMouseMove()
{
    if (!m_fullScreen || m_verifying)
        return false;
    const QPoint now = m_cursorPos();
    // Movement is measured from the reference point, not from the last move. With reference
    // (100,100), the cursor at (115,121) is 21 off on y and asks to close; (120,120) does not.
    if (std::abs(now.x() - m_reference.x()) > kMouseJitterPixels
        || std::abs(now.y() - m_reference.y()) > kMouseJitterPixels)
        return requestClose();
    return false;
}

bool SaverEnding::onActivationLost()
{
    return requestClose();
}

bool SaverEnding::onClose(QWidget* window)
{
    // A window that is not the full-screen saver closes on any request.
    if (!m_fullScreen)
        return true;
    if (!m_closeRequested || m_verifying)
        return false;
    // allowed stays true for the first 10 s. For example, a start of 4294967000 and a now of 9704
    // give 10000 ms after wrapping, which is not above the limit, so no check runs.
    bool allowed = true;
    // Unsigned arithmetic: a tick count that wrapped since the start still
    // gives the running time.
    if (static_cast<std::uint32_t>(m_tickCount() - m_startTime) > kPasswordAfterMs) {
        m_verifying = true;
        if (m_cursorChanged)
            m_cursorChanged(false);
        allowed = m_services.verifyPassword(window);
        m_verifying = false;
        if (m_cursorChanged)
            m_cursorChanged(true);
        // After the check, the cursor's current position becomes the reference, so where the user
        // left the mouse does not at once ask to close again.
        m_reference = m_cursorPos();
    }
    return allowed;
}

} // namespace pictura::saver
