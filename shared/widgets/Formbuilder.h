// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>

#include <QSize>
#include <QString>

class QDialog;
class QFormLayout;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the programs' dialogs share in building their forms: named controls,
// button rows, caption forms and group boxes laid out by Qt layouts at the
// dialog's font, and a fixed dialog size taken from the layout.
namespace pictura::form {

// Gives a new control its object name (what tests find it by); returns it.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button. The default button answers Enter; any other never becomes
// the default when it has the focus.
enum class Press { Default, Plain };
QPushButton* button(QWidget* parent, const char* name, const QString& text, Press press = Press::Plain);

// The buttons side by side, pushed to the right end of the row (or kept in
// its middle with Qt::AlignHCenter, or sharing the whole row with
// Qt::AlignJustify).
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons, Qt::Alignment where = Qt::AlignRight);
// The buttons one under the other at the top of a column (at its bottom with
// Qt::AlignBottom).
QVBoxLayout* buttonColumn(std::initializer_list<QWidget*> buttons, Qt::Alignment where = Qt::AlignTop);

// A form of captions and values: one caption column, right-aligned, every
// caption at the dialog's font; the values take the rest of the width.
QFormLayout* captionForm();

// A one-line label showing a value in plain text. It never widens the
// dialog: a long value is cut (give it a tool tip where that matters).
QLabel* valueLabel(QWidget* parent, const char* name);

// Lets a memo ask for room for `lines` lines only: it takes what the dialog
// has beyond that, but never makes the dialog taller by itself.
void memoLines(QPlainTextEdit* memo, int lines);

// A group box with a title around `content`.
QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, QLayout* content);
// A framed panel around `content` (`style` as QFrame::setFrameStyle takes it).
QFrame* framed(QWidget* parent, const char* name, int style, QLayout* content);
// A sunken line across a form.
QFrame* rule(QWidget* parent, const char* name = "");

// The body of a property dialog: a sunken sheet (Bevel1) holding the
// caption rows, then the memo's caption and the memo, which takes the spare
// height; `close` centred under the sheet.
QVBoxLayout* propertySheet(QWidget* parent, QFormLayout* rows, QLabel* memoCaption, QPlainTextEdit* memo,
                           QPushButton* close);

// Gives the dialog its layout and makes it a fixed size: what the layout
// needs at the dialog's font, never less than `least` (the size the dialog
// was drawn at). The controls are placed at once, so their geometry holds
// before the dialog is shown; the title bar offers no minimise or maximise
// button. Call it when texts, font and window flags are set.
void fixSize(QDialog* dialog, QLayout* layout, QSize least = {});

enum class CentreOn { Owner, Screen };
// Moves a dialog to the centre of its owner's window (of the screen when it
// has no owner), or of the screen's free area. Called when it is shown.
void centre(QDialog* dialog, CentreOn where = CentreOn::Owner);

} // namespace pictura::form
