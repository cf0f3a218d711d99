// SPDX-License-Identifier: GPL-3.0-or-later
#include "Formbuilder.h"

#include <algorithm>

#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace pictura::form {

QPushButton* button(QWidget* parent, const char* name, const QString& text, Press press)
{
    auto* b = named(new QPushButton(text, parent), name);
    // A plain button has autoDefault off, so taking the focus never makes it the default that
    // Enter presses.
    if (press == Press::Default)
        b->setDefault(true);
    else
        b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons, Qt::Alignment where)
{
    auto* row = new QHBoxLayout;
    // Alignment flags pick where the stretches go. AlignRight puts a stretch before the buttons,
    // AlignLeft puts one after, and AlignHCenter puts both. AlignJustify matches neither test, so
    // it adds no stretch and the buttons share the whole row.
    if (where & (Qt::AlignRight | Qt::AlignHCenter))
        row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    if (where & (Qt::AlignLeft | Qt::AlignHCenter))
        row->addStretch(1);
    return row;
}

QVBoxLayout* buttonColumn(std::initializer_list<QWidget*> buttons, Qt::Alignment where)
{
    auto* column = new QVBoxLayout;
    // AlignBottom puts the stretch above the buttons and AlignTop puts it below. With neither flag
    // the buttons spread over the column.
    if (where & Qt::AlignBottom)
        column->addStretch(1);
    for (QWidget* b : buttons)
        column->addWidget(b);
    if (where & Qt::AlignTop)
        column->addStretch(1);
    return column;
}

QFormLayout* captionForm()
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // DontWrapRows keeps every caption on the same line as its field, never above it.
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An Ignored horizontal policy means the label's text width never feeds into the dialog's size
    // hint.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // One line high, also for a value that ends in a line break.
    label->setFixedHeight(label->fontMetrics().height());
    return label;
}

void memoLines(QPlainTextEdit* memo, int lines)
{
    const QMargins margins = memo->contentsMargins();
    // The minimum height is the line spacing times lines, plus the document margin on both sides,
    // plus the top and bottom contents margins. For example, 16 × 6 + 2 × 4 + 1 + 1 = 106.
    memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * lines + 2 * static_cast<int>(memo->document()->documentMargin())
                           + margins.top() + margins.bottom());
    // An Ignored vertical policy drops the memo's own height hint, so only the minimum above and
    // any spare height decide its height.
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, QLayout* content)
{
    auto* box = named(new QGroupBox(title, parent), name);
    // Setting the layout reparents the layout's widgets to the box.
    box->setLayout(content);
    return box;
}

QFrame* framed(QWidget* parent, const char* name, int style, QLayout* content)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameStyle(style);
    frame->setLayout(content);
    return frame;
}

QFrame* rule(QWidget* parent, const char* name)
{
    auto* line = named(new QFrame(parent), name);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

QVBoxLayout* propertySheet(QWidget* parent, QFormLayout* rows, QLabel* memoCaption, QPlainTextEdit* memo,
                           QPushButton* close)
{
    auto* sheet = new QVBoxLayout;
    sheet->addLayout(rows);
    sheet->addWidget(memoCaption);
    sheet->addWidget(memo, 1);
    auto* layout = new QVBoxLayout;
    // A stretch of 1 gives the framed sheet, and inside it the memo, all the spare height of the
    // dialog.
    layout->addWidget(framed(parent, "Bevel1", QFrame::Box | QFrame::Sunken, sheet), 1);
    layout->addLayout(buttonRow({close}, Qt::AlignHCenter));
    return layout;
}

void fixSize(QDialog* dialog, QLayout* layout, QSize least)
{
    dialog->setLayout(layout);
    // Each dimension is the largest of the size hint, the minimum size and `least`.
    // Height-for-width layouts can then only add height at that width.
    QSize size = layout->totalSizeHint().expandedTo(layout->totalMinimumSize()).expandedTo(least);
    if (layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
    dialog->setFixedSize(size);
    // Activating after setFixedSize places the controls at the final size right away.
    layout->activate();
    // Nothing to minimise or maximise: the title bar keeps only the buttons
    // the dialog asked for (the close box).
    dialog->setWindowFlag(Qt::CustomizeWindowHint);
    dialog->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
}

void centre(QDialog* dialog, CentreOn where)
{
    QRect area;
    // An owner is used only for CentreOn::Owner with a parent. Otherwise the screen's free area is
    // used, and without a screen the dialog stays where it is.
    QWidget* owner = where == CentreOn::Owner ? dialog->parentWidget() : nullptr;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = dialog->screen())
        area = screen->availableGeometry();
    else
        return;
    // The offset uses the dialog's client rectangle, so its own frame is not counted in the
    // centring.
    dialog->move(area.center() - dialog->rect().center());
}

} // namespace pictura::form
