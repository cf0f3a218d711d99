// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Inside the EXIF library: the table of the tags that become rows. Each row
// of it holds a tag's labels, its value rule and its colour, so a tag or a
// rule is added in one place (ExifRules.cpp).

#include <libexif/exif-data.h>

#include "Exif.h"

namespace pictura::exifrules {

// The row for one entry: its label, value text and colour; false for a tag
// the table does not list.
bool rowOf(const ExifEntry& entry, ExifData* data, ExifRow& row);

} // namespace pictura::exifrules
