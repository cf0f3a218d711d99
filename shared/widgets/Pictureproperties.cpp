// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictureproperties.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include "Caption.h"
#include "Captiontext.h"
#include "Formbuilder.h"

namespace pictura {

PicturePropertyValues MakePicturePropertyValues(QWidget* dialog)
{
    PicturePropertyValues values;
    // The object names differ in capitalisation, and tests find each control by its exact name.
    values.name = form::valueLabel(dialog, "labelName");
    values.pictureSize = form::valueLabel(dialog, "LabelPictureSize");
    values.fileSize = form::valueLabel(dialog, "LabelFileSize");
    values.dateTime = form::valueLabel(dialog, "LabelDateTime");
    values.author = form::valueLabel(dialog, "labelAuthor");
    values.comment = form::named(new QPlainTextEdit(dialog), "memoComment");
    form::memoLines(values.comment, 6);
    values.comment->setReadOnly(true);
    return values;
}

void ShowPictureProperties(const PicturePropertyValues& values, const QString& path, const QString& fileName,
                           const QString& sizeText, const CaptionBlock& caption,
                           const std::function<QString(const QDateTime&)>& timeText)
{
    values.name->setText(fileName);
    values.name->setToolTip(fileName);
    values.pictureSize->setText(sizeText);
    // The author and comment come from the caption block parsed from its bytes. The author is read
    // as UTF-8.
    const Caption block = Caption::fromBytes(caption);
    values.author->setText(QString::fromUtf8(block.authorText().c_str()));
    values.comment->setPlainText(shownText(block.commentText()));

    QFile file(path);
    // When the file cannot be opened, the size and date labels are not set here, so they keep
    // whatever text they already had (none on labels just made).
    if (!file.open(QIODevice::ReadOnly))
        return;
    values.fileSize->setText(FileSizeText(file.size()));
    // The write time is the file's last modification time, written as the caller's timeText
    // formats it.
    values.dateTime->setText(timeText(QFileInfo(file).lastModified()));
}

QString FileSizeText(long long bytes)
{
    // Integer division rounds down to whole kilobytes. For example, 1536 bytes gives "1K\n" and
    // 1023 bytes gives "0K\n".
    return QString::asprintf("%lldK\n", bytes / 1024);
}

} // namespace pictura
