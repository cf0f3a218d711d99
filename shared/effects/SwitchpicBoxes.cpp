// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes: the new picture grows as a box from the centre or a corner, or a
// frame closes on it.

#include "SwitchpicKit.h"

#include <algorithm>

namespace pictura::effects {

R boxFromCentre(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, a = e.W / 2 - 2 * s, c = e.H / 2 - (6 * s) / 4;
    Pen{out}.copy(a, c, 4 * s, (12 * s) / 4);
    // On an odd width or height the box can reach the left or top side one
    // step before it covers the opposite one: it ends when it covers all.
    return endWhen(a <= 0 && c <= 0 && a + 4 * s >= e.W && c + (12 * s) / 4 >= e.H);
}

R frameClosing(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    Pen pen{out};
    pen.copy(2 * s - 2, 0, 2, e.H);
    pen.copy(e.W - 2 * s, 0, 2, e.H);
    pen.copy(0, (6 * s - 6) / 4, e.W, 2);
    pen.copy(0, e.H - (6 * s) / 4, e.W, 2);
    return endWhen(e.W / 2 >= e.W - 2 * s && e.H / 2 >= e.H - (6 * s) / 4);
}

namespace {

void boxTopLeftPieces(Pen& pen, const EffectStep& e)
{
    const int s = e.step;
    pen.copy(4 * s - 4, 0, 4, 3 * s);
    pen.copy(0, 3 * s - 3, 4 * s, 3);
}

void boxBottomRightPieces(Pen& pen, const EffectStep& e)
{
    const int s = e.step;
    pen.copy(e.W - 4 * s, e.H - 3 * s, 4, 3 * s);
    pen.copy(e.W - 4 * s + 4, e.H - 3 * s, 4 * s, 3);
}

void boxTopRightPieces(Pen& pen, const EffectStep& e)
{
    const int s = e.step;
    pen.copy(e.W - 4 * s, 0, 4, 3 * s);
    pen.copy(e.W - 4 * s + 4, 3 * s - 3, 4 * s, 3);
}

void boxBottomLeftPieces(Pen& pen, const EffectStep& e)
{
    const int s = e.step;
    pen.copy(4 * s - 4, e.H - 3 * s, 4, 3 * s);
    pen.copy(0, e.H - 3 * s, 4 * s, 3);
}

bool cornerBoxDone(const EffectStep& e)
{
    return 4 * e.step >= e.W && 3 * e.step >= e.H;
}

} // namespace

R boxFromTopLeft(TransitionSurface& out, const EffectStep& e)
{
    Pen pen{out};
    boxTopLeftPieces(pen, e);
    return endWhen(cornerBoxDone(e));
}

R boxFromBottomRight(TransitionSurface& out, const EffectStep& e)
{
    Pen pen{out};
    boxBottomRightPieces(pen, e);
    return endWhen(cornerBoxDone(e));
}

R boxFromTopRight(TransitionSurface& out, const EffectStep& e)
{
    Pen pen{out};
    boxTopRightPieces(pen, e);
    return endWhen(cornerBoxDone(e));
}

R boxFromBottomLeft(TransitionSurface& out, const EffectStep& e)
{
    Pen pen{out};
    boxBottomLeftPieces(pen, e);
    return endWhen(cornerBoxDone(e));
}

R fourCornerBoxes(TransitionSurface& out, const EffectStep& e)
{
    Pen pen{out};
    boxTopLeftPieces(pen, e);
    boxBottomRightPieces(pen, e);
    boxTopRightPieces(pen, e);
    boxBottomLeftPieces(pen, e);
    // The boxes from opposite corners must meet: on an odd width (height)
    // half of it rounds down and would leave the middle column (row) out.
    const int s = e.step;
    return endWhen(4 * s >= e.W / 2 && 3 * s >= e.H / 2 && 8 * s >= e.W && 6 * s >= e.H);
}

} // namespace pictura::effects
