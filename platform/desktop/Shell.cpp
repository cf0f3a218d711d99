// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace pictura::platform {

bool shellOpen(const std::filesystem::path& file, std::function<void()> failedLater)
{
    const QString path = QString::fromStdString(file.string());
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // xdg-open tells by its exit code whether a program took the file (it
    // ends once that program has started, or runs it in its place). Not a
    // child of anything: closing the program neither waits for it nor ends
    // it.
    auto* process = new QProcess;
    QObject::connect(process, &QProcess::finished, process, [process, failedLater](int code, QProcess::ExitStatus status) {
        if ((status != QProcess::NormalExit || code != 0) && failedLater)
            failedLater();
        process->deleteLater();
    });
    process->setProgram(opener);
    process->setArguments({path});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return true;
}

} // namespace pictura::platform
