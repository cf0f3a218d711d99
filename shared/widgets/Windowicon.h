// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace pictura::form {

// The program's icon for its windows from a scalable picture, drawn once at
// the sizes window managers show (32 and 64 pixels, and twice that on a
// high-density screen). Given the scalable icon itself, the window system
// would draw it at six sizes up to 128 pixels for every window it shows.
QIcon windowIcon(const QString& scalableFile);

} // namespace pictura::form
