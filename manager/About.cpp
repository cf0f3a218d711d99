#include "About.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "StringTable.h"

namespace pictura::manager {

QString versionText(const QString& fileVersion)
{
    if (fileVersion.isEmpty())
        return {};
    const qsizetype point = fileVersion.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return QStringLiteral("Version %1").arg(fileVersion);
    return QStringLiteral("Version %1 build %2").arg(fileVersion.left(point), fileVersion.mid(point + 1));
}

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
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(314, 199);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    addIcon();
    LabelLogo = new QLabel(QString::fromUtf8(LoadStr(str::AppTitle)), this);
    LabelLogo->setObjectName(QStringLiteral("LabelLogo"));
    QFont bold = LabelLogo->font();
    bold.setBold(true);
    LabelLogo->setFont(bold);
    LabelLogo->move(64, 15);
    LabelLogo->adjustSize();
    LabelVer = new QLabel(versionText(programFileVersion()), this);
    LabelVer->setObjectName(QStringLiteral("LabelVer"));
    LabelVer->move(64, 32);
    LabelVer->adjustSize();
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setGeometry(16, 144, 281, 10);
    addLinks(16, 160, 176);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(224, 164, 75, 25);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

} // namespace pictura::manager
