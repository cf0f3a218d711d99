#include "About.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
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

namespace {

void openWithDesktop(const QString& address)
{
    OpenAddress(address);
}

QLabel* linkLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TAboutFrm::TAboutFrm(QWidget* owner, UrlOpener opener)
    : QDialog(owner), m_opener(opener ? std::move(opener) : UrlOpener(openWithDesktop))
{
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(314, 199);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 33, 33);
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/pictura.svg")).pixmap(32, 32));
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
    HomePage = linkLabel(this, "HomePage", QString::fromUtf8(kHomePageUrl), 16, 160);
    SendMail = linkLabel(this, "SendMail", QString::fromUtf8(kSupportMail), 16, 176);
    HomePage->installEventFilter(this);
    SendMail->installEventFilter(this);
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

bool TAboutFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == HomePage) {
            HomePageClick();
            return true;
        }
        if (watched == SendMail) {
            SendMailClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutFrm::HomePageClick()
{
    accept();
    m_opener(QString::fromUtf8(kHomePageUrl));
}

void TAboutFrm::SendMailClick()
{
    accept();
    m_opener(mailLink(QString::fromUtf8(kSupportMail)));
}

} // namespace pictura::manager
