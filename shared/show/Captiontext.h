// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Caption and description texts between the stored bytes and Qt's strings:
// as the comment editor limits and stores them, and as memos and tips show
// them. The rules themselves are the caption block's (Caption.h).

#include <string>

#include <QString>

namespace pictura {

// The text with every line break ("\r\n", "\r" or "\n") as "\n", cut to the
// comment limit (never splitting a surrogate pair).
QString limitCommentText(const QString& text);
// A comment as the editor stores it: "\r\n" line breaks, cut to the limit.
std::string storedComment(const QString& text);
// An author as the editor stores it: its first 19 characters.
std::string storedAuthor(const QString& text);
// A stored text (UTF-8 up to its first zero byte, lines joined by "\r\n" as
// comments and descriptions are kept) as a memo or a tip shows it: lines
// joined by "\n".
QString shownText(const std::string& stored);

} // namespace pictura
