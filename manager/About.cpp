// SPDX-License-Identifier: GPL-3.0-or-later
#include "About.h"

#include <QCoreApplication>

#include "StringTable.h"

namespace pictura::manager {

QString versionText(const QString& fileVersion)
{
    if (fileVersion.isEmpty())
        return {};
    const qsizetype point = fileVersion.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return QCoreApplication::translate("pictura::manager::TAboutFrm", "Version %1").arg(fileVersion);
    return QCoreApplication::translate("pictura::manager::TAboutFrm", "Version %1 build %2")
        .arg(fileVersion.left(point), fileVersion.mid(point + 1));
}

// A non-empty build number is joined to the version with a dot, the form versionText splits again.
// Unless both macros are defined, the result is empty.
QString programFileVersion()
{
#if defined(PICTURA_VERSION) && defined(PICTURA_BUILD)
    const QString build = QStringLiteral(PICTURA_BUILD);
    const QString version = QStringLiteral(PICTURA_VERSION);
    return build.isEmpty() ? version : version + QLatin1Char('.') + build;
#else
    return {};
#endif
}

QString mailLink(const QString& address)
{
    return MailLink(address);
}

TAboutFrm::TAboutFrm(QWidget* owner, UrlOpener opener) : AboutBox(owner, std::move(opener))
{
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    const Lines lines = layOutLines("LabelLogo", QString::fromUtf8(LoadStr(str::AppTitle)), "LabelVer",
                                    versionText(programFileVersion()), "OK", tr("OK"));
    LabelLogo = lines.heading;
    LabelVer = lines.line;
    OK = lines.close;
}

// The dialog is centred on the owner's top-level window after the base show, when its own size is
// known. Without a parent, the dialog keeps Qt's default placement.
void TAboutFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

} // namespace pictura::manager
