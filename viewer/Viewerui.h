#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QLabel;

// Small pieces the viewer's windows share.
namespace pictura::viewer {

// The application title: the name of the program file without its
// extension ("album" for album.exe). It captions every message box of the
// viewer and starts the main window's caption.
QString ApplicationTitle();

// Gives a window the stubs' user-interface font; its controls inherit it.
// Done before the Chinese texts are set.
void ApplyStubFont(QWidget* window);

enum class CentreOn { Owner, Screen };
// Moves a dialog to the centre of its owner's window (of the screen when it
// has no owner), or of the screen. Called when the dialog is shown.
void CentreDialog(QDialog* dialog, CentreOn where = CentreOn::Owner);

// Gives a new control its object name and geometry; returns it.
template <typename T>
T* named(T* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace pictura::viewer
