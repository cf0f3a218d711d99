// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exiflabels.h"

#include <QCoreApplication>
#include <QTableWidget>

#include "Exif.h"

namespace pictura::manager {

QString ExifLabelText(std::uint16_t tag)
{
    const char* english = exifEnglishLabel(tag);
    // A tag with no English label yields an empty string, so ApplyExifLabels keeps the reader's
    // own text for that row.
    return english ? QCoreApplication::translate("ExifLabels", english) : QString();
}

void ApplyExifLabels(QTableWidget& table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* label = table.item(row, 0);
        // Rows without a label cell are skipped.
        if (!label)
            continue;
        const QString text = ExifLabelText(static_cast<std::uint16_t>(label->data(Qt::UserRole).toUInt()));
        if (!text.isEmpty())
            label->setText(text);
    }
}

} // namespace pictura::manager
