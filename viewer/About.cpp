// SPDX-License-Identifier: GPL-3.0-or-later
#include "About.h"

#include <QLabel>
#include <QPushButton>

#include "Commstr.h"
#include "Formbuilder.h"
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
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);

    Label3 = new QLabel(CommStr(CommStrId::AboutProduct), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label2 = new QLabel(QStringLiteral("Copyright \u00a9 2026 Pictura"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    layOut({Label3, Label2}, btnClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(CommStr(CommStrId::AboutCaption));
    btnClose->setText(CommStr(CommStrId::Ok));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form::centre(this);
}

} // namespace pictura::viewer
