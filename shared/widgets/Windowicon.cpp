// SPDX-License-Identifier: GPL-3.0-or-later
#include "Windowicon.h"

#include <QGuiApplication>
#include <QPixmap>

namespace pictura::form {

QIcon windowIcon(const QString& scalableFile)
{
    const QIcon scalable(scalableFile);
    // Without a QGuiApplication the ratio is 1; at ratio 2 the loop adds images of 64 and 128
    // pixels.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QIcon icon;
    for (const int side : {32, 64})
        icon.addPixmap(scalable.pixmap(QSize(side, side), ratio));
    return icon;
}

} // namespace pictura::form
