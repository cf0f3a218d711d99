#include "Viewerui.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "Commstr.h"

namespace pictura::viewer {

QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ApplyStubFont(QWidget* window)
{
    window->setFont(StubFont());
}

void CentreDialog(QDialog* dialog, CentreOn where)
{
    QRect area;
    QWidget* owner = where == CentreOn::Owner ? dialog->parentWidget() : nullptr;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = dialog->screen())
        area = screen->availableGeometry();
    else
        return;
    dialog->move(area.center() - dialog->rect().center());
}

} // namespace pictura::viewer
