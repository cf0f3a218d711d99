// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenSaverServices.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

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

void clearWindowTitle(std::uint64_t window)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || window == 0 || window > 0xFFFFFFFFu)
        return;
    const auto id = static_cast<xcb_window_t>(window);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    const char* names[] = {"_NET_WM_NAME", "UTF8_STRING"};
    xcb_atom_t atoms[2] = {XCB_ATOM_NONE, XCB_ATOM_NONE};
    for (int i = 0; i < 2; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]),
            nullptr);
        if (reply) {
            atoms[i] = reply->atom;
            std::free(reply);
        }
    }
    if (atoms[0] != XCB_ATOM_NONE && atoms[1] != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[0], atoms[1], 8, 0, "");
    xcb_flush(connection);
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
