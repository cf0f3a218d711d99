// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogtext.h"

#include <algorithm>

#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace pictura::manager {

std::string memoToStored(const QString& text)
{
    // Existing "\r\n" pairs become "\n" first, so the second replace cannot turn them into
    // "\r\r\n". For example, "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    QString stored = text;
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    stored.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return stored.toStdString();
}

void limitMemoLength(QPlainTextEdit* memo, int maxChars)
{
    // The check runs after every change. Text at or under the limit is left alone, so a change of
    // exactly maxChars characters stays whole.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxChars)
            return;
        QTextCursor cursor = memo->textCursor();
        // The cursor is kept where it was, but never past the cut end. Pasting at position 12 with
        // a limit of 10 leaves the cursor at 10.
        const int position = std::min<int>(cursor.position(), maxChars);
        // Drop what went past the limit; the change itself is still reported
        // once through the memo's own textChanged.
        const QSignalBlocker blocker(memo);
        memo->setPlainText(text.left(maxChars));
        cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    });
}

void makeFlatMemo(QPlainTextEdit* memo)
{
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFrameShape(QFrame::NoFrame);
    QPalette palette = memo->palette();
    // The memo's text background takes the palette's button colour, so it reads as part of the
    // dialog rather than as an input field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memo->setPalette(palette);
    memo->setFocusPolicy(Qt::ClickFocus);
}

} // namespace pictura::manager
