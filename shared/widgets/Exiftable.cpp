// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exiftable.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolTip>

#include "Colorref.h"
#include "Exif.h"
#include "PictureExif.h"

namespace pictura {

void SetUpExifTable(QTableWidget& table)
{
    table.setShowGrid(true);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setWordWrap(false);
    table.verticalHeader()->hide();
    // Each row is the font height plus four pixels.
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsClickable(false);
    // The value column takes whatever width is left after the item column's starting width.
    header->setStretchLastSection(true);
    table.setColumnWidth(0, 100);
}

void ShowExifRows(QTableWidget& table, const std::filesystem::path& picture, ExifRowLook look)
{
    // The table is emptied before reading, so a picture whose read fails leaves no rows from the
    // previous one.
    table.setRowCount(0);
    ExifInfo info;
    // Any nonzero result from the read counts as "no EXIF data".
    if (ReadPictureExif(picture, info) != 0)
        return;
    // The tool tip base colour is read once per call and used for every InfoBackground row.
    const QColor infoBackground = QToolTip::palette().color(QPalette::ToolTipBase);
    const std::vector<ExifRow>& rows = GetExifRows(info);
    table.setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExifRow& row = rows[i];
        auto* label = new QTableWidgetItem(QString::fromUtf8(row.label.c_str()));
        auto* value = new QTableWidgetItem(QString::fromUtf8(row.value.c_str()));
        // The tag stays on the label item under Qt::UserRole, so callers can find a row by its
        // tag.
        label->setData(Qt::UserRole, row.tag);
        // Rows do not wrap, so a cut-off value can still be read in full from its tool tip.
        value->setToolTip(value->text());
        for (QTableWidgetItem* cell : {label, value}) {
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // In the plain look only the flags are set, and the cells keep the table's own
            // colours.
            if (look != ExifRowLook::Coloured)
                continue;
            // Rows in the background colour keep no colour of their own: they
            // show the table's base colour.
            switch (row.colour) {
            case ExifRowColour::Background: break;
            case ExifRowColour::InfoBackground: cell->setBackground(infoBackground); break;
            // Every other colour kind is turned into a QColor through exifColourValue and
            // colorFromRef.
            default: cell->setBackground(colorFromRef(exifColourValue(row.colour))); break;
            }
            // Each cell in the coloured look gets black text, including Background rows, which
            // show the table's base colour.
            cell->setForeground(Qt::black);
        }
        table.setItem(static_cast<int>(i), 0, label);
        table.setItem(static_cast<int>(i), 1, value);
    }
    // The rows' texts have already been copied into the items before the EXIF data is released.
    ReleaseExif(info);
}

} // namespace pictura
