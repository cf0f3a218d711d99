// SPDX-License-Identifier: GPL-3.0-or-later
#include "Viewerui.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "Commstr.h"

namespace pictura::viewer {

QString ApplicationTitle()
{
    // completeBaseName drops only the last extension, so "my.album.exe" gives "my.album".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ApplyStubFont(QWidget* window)
{
    window->setFont(StubFont());
}

} // namespace pictura::viewer
