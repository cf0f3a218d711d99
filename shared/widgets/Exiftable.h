// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A picture's EXIF rows in a two-column table (item, value): the manager's
// EXIF panel and the viewer's EXIF dialog.

#include <filesystem>

class QTableWidget;

namespace pictura {

enum class ExifRowLook {
    Plain,     // every row in the table's colours
    Coloured,  // each row in the colour its kind of data has
};

// The table's settings: read only, whole rows selected one at a time, no
// row header, a row as high as the font, the value column stretched.
void SetUpExifTable(QTableWidget& table);

// Empties the table and fills it with the picture's rows; the table stays
// empty when the file holds no EXIF data. Every label keeps its tag under
// Qt::UserRole and every value shows in full as its tool tip.
void ShowExifRows(QTableWidget& table, const std::filesystem::path& picture, ExifRowLook look);

} // namespace pictura
