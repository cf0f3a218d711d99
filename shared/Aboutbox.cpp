/*
 * Builds the pieces every About box shares: link-styled labels, the program icon, and the
 * home-page and support-mail links. Left-button releases on the links are caught by the box's
 * event filter. A click closes the box with accept() and then hands the address to the opener,
 * which is the desktop's default handler when none was given.
 */
#include "Aboutbox.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

#include "Commstr.h"

namespace pictura {

QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so the address is shown as written and never read as markup.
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

AboutBox::AboutBox(QWidget* owner, UrlOpener opener)
    : QDialog(owner)
    , m_opener(opener ? std::move(opener) : UrlOpener([](const QString& address) { OpenAddress(address); }))
{
}

void AboutBox::addIcon()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 33, 33);
    // A 32-pixel picture of the bundled icon, placed in a label one pixel larger.
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/pictura.svg")).pixmap(32, 32));
}

void AboutBox::addLinks(int x, int homePageY, int sendMailY)
{
    HomePage = MakeLinkLabel(this, "HomePage", QString::fromUtf8(kHomePageAddress), x, homePageY);
    SendMail = MakeLinkLabel(this, "SendMail", QString::fromUtf8(kSupportMailAddress), x, sendMailY);
    HomePage->installEventFilter(this);
    SendMail->installEventFilter(this);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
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

void AboutBox::HomePageClick()
{
    // The box is accepted before the address is opened, so it closes whatever the opener then
    // does.
    accept();
    m_opener(QString::fromUtf8(kHomePageAddress));
}

void AboutBox::SendMailClick()
{
    accept();
    m_opener(MailLink(QString::fromUtf8(kSupportMailAddress)));
}

} // namespace pictura
