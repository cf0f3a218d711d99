// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pictura::manager {

// The picture files the manager lists, offers and adds: JPEG files, named
// "*.jpg" or "*.jpeg" in any letter case.
enum class PictureExtension { None, Jpg, Jpeg };

// The picture extension a file name ends in (None: not a picture name). A
// name that is only the extension is no picture's name.
PictureExtension pictureExtension(const QString& name);

inline bool isPictureName(const QString& name)
{
    return pictureExtension(name) != PictureExtension::None;
}

} // namespace pictura::manager
