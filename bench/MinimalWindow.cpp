// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a window's start: a Qt Widgets window and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
