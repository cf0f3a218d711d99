// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The EXIF data of a picture file of any format, for the EXIF panel and
// pictura-cli exif: a JPEG's APP1 segment as ReadExif reads it; HEIF's Exif
// item, WebP's EXIF chunk and PNG's eXIf chunk through the picture's
// decoder, with the pixel size taken from the picture itself when the EXIF
// data records none.

#include <filesystem>

#include "Exif.h"

namespace pictura {

// As ReadExif (Exif.h): 0 on success, the reader's codes otherwise. A file
// that cannot be opened or read, or carries no EXIF data, is a success with
// no rows.
int ReadPictureExif(const std::filesystem::path& path, ExifInfo& info);

} // namespace pictura
