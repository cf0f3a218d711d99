// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the picture property dialogs of the manager and of the viewer share:
// their value labels and comment memo, and how a picture's facts fill them.
// Each dialog keeps its own captions, rows, title and size.

#include <functional>

#include <QString>

#include "Recordfields.h"

class QDateTime;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace pictura {

struct PicturePropertyValues {
    QLabel* name = nullptr;         // "labelName"
    QLabel* pictureSize = nullptr;  // "LabelPictureSize"
    QLabel* fileSize = nullptr;     // "LabelFileSize"
    QLabel* dateTime = nullptr;     // "LabelDateTime"
    QLabel* author = nullptr;       // "labelAuthor"
    QPlainTextEdit* comment = nullptr;  // "memoComment": read only, six lines high
};

// Creates the value labels and the comment memo as children of `dialog`, at
// its font.
PicturePropertyValues MakePicturePropertyValues(QWidget* dialog);

// Shows a picture's facts: its file name (also as the name's tool tip), the
// "width x height" text, the author and comment of its caption block, and
// the length and write time (as `timeText` writes it) of the file at `path`.
// Length and time stay empty when the file cannot be opened for reading.
void ShowPictureProperties(const PicturePropertyValues& values, const QString& path, const QString& fileName,
                           const QString& sizeText, const CaptionBlock& caption,
                           const std::function<QString(const QDateTime&)>& timeText);

// The file length as the property dialogs show it: whole kilobytes, "%dK\n".
QString FileSizeText(long long bytes);

} // namespace pictura
