#include "Dialogtext.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace pictura::manager {

std::string memoToStored(const QString& text)
{
    QString stored = text;
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    stored.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return stored.toStdString();
}

QString storedToMemo(const std::string& text)
{
    QString shown = QString::fromUtf8(text.c_str());
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

void limitMemoLength(QPlainTextEdit* memo, int maxChars)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxChars)
            return;
        QTextCursor cursor = memo->textCursor();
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

void fitCaption(QLabel* label, int left, int right, int y)
{
    QFont font = label->font();
    const int room = right - left;
    while (QFontMetrics(font).horizontalAdvance(label->text()) > room && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    const int width = std::min(room, QFontMetrics(font).horizontalAdvance(label->text()) + 2);
    label->setGeometry(right - width, y, width, 16);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void makeFlatMemo(QPlainTextEdit* memo)
{
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFrameShape(QFrame::NoFrame);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    memo->setPalette(palette);
    memo->setFocusPolicy(Qt::ClickFocus);
}

} // namespace pictura::manager
