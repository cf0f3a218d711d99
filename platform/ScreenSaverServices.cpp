#include "ScreenSaverServices.h"

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace pictura::platform {

void SystemScreenSaverServices::setScreenSaverRunning(bool)
{
    // The desktop learns about a running saver from its full-screen window;
    // there is no flag to set.
}

bool SystemScreenSaverServices::verifyPassword(QWidget*)
{
    // The desktop's own locker guards the session; the saver adds no
    // password of its own.
    return true;
}

void SystemScreenSaverServices::changePassword(std::uint64_t)
{
    // There is no separate screen-saver password: the session's password
    // is changed with the system's own tools.
}

namespace {

// The X connection: Qt's own when it runs on X11, else none.
xcb_connection_t* qtConnection()
{
#if QT_CONFIG(xcb)
    if (auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return app->connection();
#endif
    return nullptr;
}

} // namespace

std::optional<QSize> foreignWindowSize(std::uint64_t window)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || window == 0 || window > 0xFFFFFFFFu)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window)), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

std::uint64_t rootWindow()
{
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem > 0 ? it.data->root : 0;
}

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the byte.
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

void quitOnTerminationRequest()
{
    if (g_signalPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

} // namespace pictura::platform
