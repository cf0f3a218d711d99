// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picturename.h"

namespace pictura::manager {

PictureExtension pictureExtension(const QString& name)
{
    const auto endsIn = [&name](QLatin1String extension) {
        // The name must be longer than the extension, so ".jpg" alone is None. Case is ignored:
        // "photo.JPG" gives Jpg.
        return name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive);
    };
    if (endsIn(QLatin1String(".jpg")))
        return PictureExtension::Jpg;
    if (endsIn(QLatin1String(".jpeg")))
        return PictureExtension::Jpeg;
    return PictureExtension::None;
}

} // namespace pictura::manager
