// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aboutbox.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "Commstr.h"

namespace pictura {

QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text)
{
    // The plain text format keeps the address shown literally, never read as rich text. Blue is
    // set as the palette's window-text colour, which the label paints its text with.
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
    return label;
}

AboutBox::AboutBox(QWidget* owner, UrlOpener opener)
    : QDialog(owner)
    , m_opener(opener ? std::move(opener) : UrlOpener([](const QString& address) { OpenAddress(address); }))
{
}

AboutBox::Lines AboutBox::layOutLines(const char* headingName, const QString& heading, const char* lineName,
                                      const QString& line, const char* closeName, const QString& closeText)
{
    // Every widget is made a child of the box, which owns them. The returned pointers are for the
    // caller's own use.
    Lines lines{};
    lines.heading = new QLabel(heading, this);
    lines.heading->setObjectName(QLatin1String(headingName));
    QFont bold = lines.heading->font();
    bold.setBold(true);
    lines.heading->setFont(bold);
    lines.line = new QLabel(line, this);
    lines.line->setObjectName(QLatin1String(lineName));
    lines.close = new QPushButton(closeText, this);
    lines.close->setObjectName(QLatin1String(closeName));
    lines.close->setDefault(true);
    // layOut creates Image1, the links and the box's top-level layout, so it may run only once per
    // box.
    layOut({lines.heading, lines.line}, lines.close);
    // The close button accepts the box, so exec() returns QDialog::Accepted.
    connect(lines.close, &QPushButton::clicked, this, &QDialog::accept);
    return lines;
}

void AboutBox::layOut(const QList<QWidget*>& heading, QWidget* closeButton)
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The icon is two font lines high. It is rendered at the box's device pixel ratio so it stays
    // sharp on a scaled screen.
    const int side = fontMetrics().height() * 2;
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/pictura.svg")).pixmap(QSize(side, side), devicePixelRatio()));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    HomePage = MakeLinkLabel(this, "HomePage", QString::fromUtf8(kHomePageAddress));
    SendMail = MakeLinkLabel(this, "SendMail", QString::fromUtf8(kSupportMailAddress));
    // The event filters route each label's events through eventFilter, where a left click becomes
    // HomePageClick or SendMailClick.
    HomePage->installEventFilter(this);
    SendMail->installEventFilter(this);
    // A link whose address constant is empty is hidden. Its label still exists and still takes
    // part in the layout.
    HomePage->setVisible(*kHomePageAddress != '\0');
    SendMail->setVisible(*kSupportMailAddress != '\0');

    auto* lines = new QVBoxLayout;
    for (QWidget* line : heading)
        lines->addWidget(line);
    // The stretch keeps the heading lines at the top when the icon is taller than they are.
    lines->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addLayout(lines, 1);

    auto* rule = new QFrame(this);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    auto* links = new QVBoxLayout;
    links->addWidget(HomePage);
    links->addWidget(SendMail);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(links, 1);
    bottom->addWidget(closeButton, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(rule);
    layout->addLayout(bottom);
    // SetFixedSize pins the box to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the title in the window manager's title bar.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release of the left button opens a link. Presses and other buttons go on to
    // QDialog.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == HomePage) {
            HomePageClick();
            // Returning true consumes the release, so the label does not also handle it.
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
    // The box is accepted and hidden before the opener runs.
    accept();
    m_opener(QString::fromUtf8(kHomePageAddress));
}

void AboutBox::SendMailClick()
{
    accept();
    // The support address goes to the opener as a mail link, not as the bare address.
    m_opener(MailLink(QString::fromUtf8(kSupportMailAddress)));
}

} // namespace pictura
