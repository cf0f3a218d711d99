// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the programs' manual screenshot tools: shows a dialog, lets it settle
// and saves a picture of it as <folder>/<name>.png.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QThread>
#include <QWidget>

namespace pictura::test {

inline bool saveShot(QWidget& dialog, const QString& folder, const char* name)
{
    dialog.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    const QString file = QDir(folder).filePath(QString::fromUtf8(name) + QStringLiteral(".png"));
    const bool ok = dialog.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
    dialog.hide();
    return ok;
}

} // namespace pictura::test
