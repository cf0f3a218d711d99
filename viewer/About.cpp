#include "About.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "Commstr.h"
#include "Viewerui.h"

// Resources of a static library are registered by hand, outside namespaces.
static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace pictura::viewer {

namespace {

void openWithDesktop(const QString& address)
{
    OpenAddress(address);
}

} // namespace

TAboutForm::TAboutForm(QWidget* owner, UrlOpener opener)
    : QDialog(owner), m_opener(opener ? std::move(opener) : UrlOpener(openWithDesktop))
{
    initIcons();
    setObjectName(QStringLiteral("AboutForm"));
    setFixedSize(314, 150);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 33, 33);
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/pictura.svg")).pixmap(32, 32));
    Label3 = new QLabel(CommStr(CommStrId::AboutProduct), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->move(64, 18);
    Label3->adjustSize();
    Label2 = new QLabel(QStringLiteral("Copyright \u00a9 2026 Pictura"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(64, 40);
    Label2->adjustSize();
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setGeometry(16, 92, 281, 10);
    HomePage = MakeLinkLabel(this, "HomePage", QString::fromUtf8(kHomePageAddress), 16, 108);
    SendMail = MakeLinkLabel(this, "SendMail", QString::fromUtf8(kSupportMailAddress), 16, 126);
    HomePage->installEventFilter(this);
    SendMail->installEventFilter(this);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(224, 114, 75, 25);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(CommStr(CommStrId::AboutCaption));
    btnClose->setText(CommStr(CommStrId::Ok));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreDialog(this);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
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

void TAboutForm::HomePageClick()
{
    accept();
    m_opener(QString::fromUtf8(kHomePageAddress));
}

void TAboutForm::SendMailClick()
{
    accept();
    m_opener(MailLink(QString::fromUtf8(kSupportMailAddress)));
}

} // namespace pictura::viewer
