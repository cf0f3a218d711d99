// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captiontext.h"

#include "Caption.h"

namespace pictura {

// The text goes through the stored form's limit, which uses "\r\n" line breaks, and those are then
// turned back into "\n".
QString limitCommentText(const QString& text)
{
    // The stored form's rule, with the editor's line feeds.
    QString limited = QString::fromStdString(storedCommentText(text.toStdString()));
    limited.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return limited;
}

QString shownText(const std::string& stored)
{
    // c_str makes the conversion stop at the first zero byte.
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
