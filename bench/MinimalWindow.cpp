// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a window's start: a Qt Widgets window and nothing else, or
// (--text) one line of text that the window's size is measured from, which
// loads the fonts before the window appears as every real window's layout
// does.
#include <cstring>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    std::unique_ptr<QWidget> window = text ? std::make_unique<QLabel>(QStringLiteral("Album")) : std::make_unique<QWidget>();
    if (text)
        window->setMinimumSize(window->sizeHint());
    window->resize(640, 480);
    window->show();
    return QApplication::exec();
}
