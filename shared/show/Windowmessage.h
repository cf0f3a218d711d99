// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The private messages the programs' windows post to each other, and the
// event that carries one. A message is a QEvent whose type is its number.

#include <QEvent>

namespace pictura {

enum WindowMessageNumber : int {
    // The manager's thumbnail loader and options dialog to its main window.
    WM_THUMBNAIL_DONE = 1125,    // wParam = lParam = item index
    WM_LOADER_BEGIN = 1126,
    WM_LOADER_END = 1127,
    // The show to its owner.
    WM_PLAYMUSIC = 1128,         // wParam 1: start the music, other: stop it
    WM_PROGRESS_START = 1129,    // wParam = number of items
    WM_PROGRESS_END = 1130,
    WM_PROGRESS_STEP = 1131,
    WM_THUMBSIZE_CHANGED = 1132,
    WM_BKCOLOR_CHANGED = 1133,
    WM_SHOWFINISHED = 1134,      // the show's source ran out of pictures
    // The screen saver's start to its music form.
    WM_OPENALBUM = 1135,
    // The viewer's thumbnail loader to its main window.
    WM_PICTURELOADED = 1136,     // one finished item (a PictureLoadedEvent)
    WM_LOADERDONE = 1137,        // the loader has ended; no more items follow
};

// A posted window message with its two parameters.
class WindowMessage : public QEvent {
public:
    explicit WindowMessage(int number, qintptr wParam = 0, qintptr lParam = 0)
        : QEvent(static_cast<QEvent::Type>(number)), m_wParam(wParam), m_lParam(lParam) {}
    int number() const { return static_cast<int>(type()); }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }

private:
    qintptr m_wParam;
    qintptr m_lParam;
};

} // namespace pictura
