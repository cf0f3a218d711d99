// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures the right way up: the EXIF orientation tag (values 1 to 8) says
// how the stored pixels must be turned or mirrored to stand as the camera
// was held. Every window that shows a picture turns it through here, so the
// thumbnails, the previews, the size texts and the show agree.
//
// Whether pictures are turned is one process-wide setting (on by default):
// each program sets it from its own settings at start-up and when its
// options change. Off, every picture is shown as stored.

#include <QImage>
#include <QSize>

namespace pictura {

// The orientation that means "as stored".
constexpr int kOrientationNormal = 1;

// A tag value as an orientation: 1 ... 8 as they are, anything else
// (missing, damaged) "as stored".
int ValidOrientation(int tagValue);

// The orientation to show a picture with: the tag's value while pictures are
// turned, otherwise "as stored".
int ShownOrientation(int tagValue);

// True when the orientation swaps width and height (5 to 8).
bool SwapsSides(int orientation);

// The size of a stored width x height picture as shown.
QSize OrientedSize(QSize stored, int orientation);

// The orientation that turns a picture shown with `orientation` back to
// how it is stored.
int InverseOrientation(int orientation);

// The picture turned as the orientation says, in the picture's own format.
// "As stored" (or a null picture) gives the picture itself.
QImage OrientImage(const QImage& stored, int orientation);

// The process-wide setting "Turn pictures as the camera held them".
void SetAutoRotate(bool on);
bool AutoRotate();

} // namespace pictura
