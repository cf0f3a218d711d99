#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// Small builders for forms laid out by hand: a control with its object name
// and geometry in one call.
namespace pictura::manager {

template <class W>
W* make(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

inline QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 14)
{
    auto* l = make<QLabel>(parent, name, x, y, w, h);
    l->setText(text);
    return l;
}

} // namespace pictura::manager
