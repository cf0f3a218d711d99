// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

class QTableWidget;

// The EXIF panel's labels in the manager's language: the EXIF reader names
// its rows in the viewer's language, the manager shows its own words.
namespace pictura::manager {

// The label of an EXIF tag the reader makes a row of, translated; empty
// for a tag it never lists.
QString ExifLabelText(std::uint16_t tag);

// Puts the manager's labels into a table that ShowExifRows filled (each
// label's tag is under Qt::UserRole).
void ApplyExifLabels(QTableWidget& table);

} // namespace pictura::manager
