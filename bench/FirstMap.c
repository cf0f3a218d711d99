// SPDX-License-Identifier: GPL-3.0-or-later
// first_map: starts a program on the X display and prints the seconds from
// its start until it maps its first top-level window, then ends it.
//
//   first_map PROGRAM [ARGUMENTS...]
//
// Without a window manager (Xvfb) a top-level window is a child of the root
// window, so the root's MapNotify events tell when one appears.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <xcb/xcb.h>

static double seconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fputs("usage: first_map PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fputs("first_map: no X display\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection,
                      xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask));

    const double start = seconds();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    alarm(60);  // a program that never shows a window ends the measurement
    int status = 1;
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(connection))) {
        const int type = event->response_type & ~0x80;
        if (type == XCB_MAP_NOTIFY && !((xcb_map_notify_event_t*)event)->override_redirect) {
            printf("%.4f\n", seconds() - start);
            status = 0;
            free(event);
            break;
        }
        free(event);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    xcb_disconnect(connection);
    return status;
}
