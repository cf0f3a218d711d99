// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "Common.h"

namespace pictura::bench {

// A photo-like picture: smooth gradients with fine detail, so nothing is
// cheaper than with a real photo. Another seed gives another picture of the
// same kind.
inline QImage makePhoto(int w, int h, int seed = 0)
{
    QImage photo(w, h, kPictureFormat);
    for (int y = 0; y < h; ++y) {
        uchar* line = photo.scanLine(y);
        for (int x = 0; x < w; ++x) {
            line[3 * x] = static_cast<uchar>((x + seed * 40) * 255 / w);
            line[3 * x + 1] = static_cast<uchar>(y * 255 / h);
            line[3 * x + 2] = static_cast<uchar>((x * 7 + y * 13 + seed) & 0xFF);
        }
    }
    return photo;
}

} // namespace pictura::bench
