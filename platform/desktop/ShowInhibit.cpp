// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowInhibit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#if PICTURA_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

#include <xcb/xcb.h>

namespace pictura {

namespace {

// The X server blanks after its own idle time (often 10 minutes); resetting
// its timer well within that keeps the screen on.
constexpr int kX11ResetPeriodMs = 30000;

#if PICTURA_HAVE_QTDBUS
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// Only talk to a session bus that exists: without one, the D-Bus library
// may try to start a bus daemon of its own.
bool sessionBusAvailable()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}
#endif

} // namespace


ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent)
    : QObject(parent)
    , m_alive(std::make_shared<bool>(true))
{
    m_resetTimer = new QTimer(this);
    connect(m_resetTimer, &QTimer::timeout, this, [this] { resetX11ScreenSaver(); });
    m_resetTimer->start(kX11ResetPeriodMs);
    resetX11ScreenSaver();

#if PICTURA_HAVE_QTDBUS
    if (!sessionBusAvailable())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Slide show");
    // Asynchronous, so a slow desktop never holds up the show. The reply may
    // come after the show has ended: the cookie is then handed back at once.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    std::weak_ptr<bool> alive = m_alive;
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this, alive](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError())
            return;
        if (alive.expired()) {
            releaseInhibitCookie(reply.value());
            return;
        }
        m_cookie = reply.value();
        m_haveCookie = true;
    });
#endif
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    m_alive.reset();
    if (m_haveCookie)
        releaseInhibitCookie(m_cookie);
}

void releaseInhibitCookie(std::uint32_t cookie)
{
#if PICTURA_HAVE_QTDBUS
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << static_cast<uint>(cookie);
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
#else
    (void)cookie;
#endif
}

void ScreenSaverInhibitor::resetX11ScreenSaver()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_force_screen_saver(x11->connection(), XCB_SCREEN_SAVER_RESET);
    xcb_flush(x11->connection());
}

} // namespace pictura
