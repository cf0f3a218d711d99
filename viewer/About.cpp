// SPDX-License-Identifier: GPL-3.0-or-later
#include "About.h"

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
    // Registers the icon resources each time a box is built, before the layout is made, so the
    // icon the box shows can be found.
    initIcons();
    setObjectName(QStringLiteral("AboutForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);

    const Lines lines = layOutLines("Label3", CommStr(CommStrId::AboutProduct), "Label2",
                                    QStringLiteral("Copyright \u00a9 2026 Pictura"), "btnClose", CommStr(CommStrId::Ok));
    Label3 = lines.heading;
    Label2 = lines.line;
    btnClose = lines.close;
    setWindowTitle(CommStr(CommStrId::AboutCaption));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the box only after the base class has handled the show, and again on every later
    // show.
    form::centre(this);
}

} // namespace pictura::viewer
