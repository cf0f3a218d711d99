// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

// Small pieces the viewer's windows share.
namespace pictura::viewer {

// The application title: the name of the program file without its
// extension ("album" for album.exe). It captions every message box of the
// viewer and starts the main window's caption.
QString ApplicationTitle();

// Gives a window the stubs' user-interface font; its controls inherit it.
// Done before the Chinese texts are set.
void ApplyStubFont(QWidget* window);

} // namespace pictura::viewer
