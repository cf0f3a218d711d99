// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captiontext.h"

#include "Caption.h"

namespace pictura {

QString limitCommentText(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString cut;
    int used = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QChar ch = lines.at(i);
        const int cost = ch == QLatin1Char('\n') ? 2 : 1;
        if (used + cost > kCommentMaxLength)
            break;
        if (ch.isHighSurrogate() && used + cost + 1 > kCommentMaxLength)
            break;
        cut += ch;
        used += cost;
    }
    return cut;
}

QString shownText(const std::string& stored)
{
    QString text = QString::fromUtf8(stored.c_str());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

std::string storedComment(const QString& text)
{
    return storedCommentText(text.toStdString());
}

std::string storedAuthor(const QString& text)
{
    return storedAuthorText(text.toStdString());
}

} // namespace pictura
