// SPDX-License-Identifier: GPL-3.0-or-later
#include "Orientation.h"

#include <atomic>

#include <QTransform>

namespace pictura {

namespace {

// Atomic so that any thread may read the setting while a program changes it from its options.
std::atomic<bool> g_autoRotate{true};

} // namespace

int ValidOrientation(int tagValue)
{
    // Values outside 1 to 8, such as 0 or 9, become 1.
    return tagValue >= 1 && tagValue <= 8 ? tagValue : kOrientationNormal;
}

int ShownOrientation(int tagValue)
{
    return AutoRotate() ? ValidOrientation(tagValue) : kOrientationNormal;
}

bool SwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSize OrientedSize(QSize stored, int orientation)
{
    return SwapsSides(orientation) ? stored.transposed() : stored;
}

int InverseOrientation(int orientation)
{
    // Mirrors, the half turn and the two diagonal flips undo themselves.
    switch (ValidOrientation(orientation)) {
    // 6 and 8 are quarter turns in opposite directions, so each undoes the other; every other
    // valid value is its own inverse.
    case 6: return 8;
    case 8: return 6;
    default: return ValidOrientation(orientation);
    }
}

QImage OrientImage(const QImage& stored, int orientation)
{
    if (stored.isNull())
        return stored;
    // Quarter turns are exact pixel moves in Qt; mirroring follows the turn.
    QTransform turn;
    bool mirrorX = false;
    bool mirrorY = false;
    // The turn is applied first and the mirror after it. For example, 5 turns a quarter and then
    // mirrors left to right.
    switch (ValidOrientation(orientation)) {
    case 2: mirrorX = true; break;
    case 3: turn.rotate(180); break;
    case 4: mirrorY = true; break;
    case 5: turn.rotate(90); mirrorX = true; break;
    case 6: turn.rotate(90); break;
    case 7: turn.rotate(90); mirrorY = true; break;
    case 8: turn.rotate(270); break;
    default: return stored;
    }
    // Cases 2 and 4 leave the transform as the identity, so no turned copy is made.
    QImage shown = turn.isIdentity() ? stored : stored.transformed(turn);
    // Passing the image as an rvalue lets Qt mirror it in place when its memory is not shared.
    if (mirrorX || mirrorY)
        shown = std::move(shown).mirrored(mirrorX, mirrorY);
    return shown;
}

void SetAutoRotate(bool on)
{
    g_autoRotate.store(on);
}

bool AutoRotate()
{
    return g_autoRotate.load();
}

} // namespace pictura
