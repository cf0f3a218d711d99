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

QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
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

} // namespace pictura::viewer
