#include "About.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Commstr.h"
#include "Viewerui.h"

// Resources of a static library are registered by hand, outside namespaces.
static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace pictura::viewer {

TAboutForm::TAboutForm(QWidget* owner, UrlOpener opener)
    : AboutBox(owner, std::move(opener))
{
    initIcons();
    setObjectName(QStringLiteral("AboutForm"));
    setFixedSize(314, 150);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);

    addIcon();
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
    addLinks(16, 108, 126);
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

} // namespace pictura::viewer
