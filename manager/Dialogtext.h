// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include <QString>

#include "Albumbuffer.h"
#include "Captiontext.h"

class QPlainTextEdit;
class QWidget;

// Small helpers the manager's dialogs share: the conversion between a memo's
// text and the stored 8-bit text (lines joined by "\r\n" as the catalogue
// keeps them); the album-data buffer's fields are in Albumbuffer.h.
namespace pictura::manager {

// A memo's text as stored: UTF-8 with "\r\n" line breaks.
std::string memoToStored(const QString& text);
// A stored text as a memo shows it: shownText() (Caption.h).

// Keeps a memo at most maxChars characters long: text typed or pasted past
// the limit is dropped.
void limitMemoLength(QPlainTextEdit* memo, int maxChars);

// A flat, read-looking memo: no frame, the window's button-face colour, not a
// tab stop.
void makeFlatMemo(QPlainTextEdit* memo);

} // namespace pictura::manager
