// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Painted scenes for the sample album and the benchmark set. Deterministic:
// the same size and seed give the same pixels.

#include <QImage>

namespace pictura::sample {

// A pink flower before a soft green background (Format_RGB32).
QImage paintFlower(int w, int h);
// Mountains over a lake at sunset; the seed varies clouds, ridges and trees.
QImage paintLandscape(int w, int h, unsigned seed);
// Film grain of +-amplitude on every channel, as camera pictures carry; it
// gives the JPEG the detail (and the size) of a real photograph.
void addGrain(QImage& image, unsigned seed, int amplitude);

} // namespace pictura::sample
