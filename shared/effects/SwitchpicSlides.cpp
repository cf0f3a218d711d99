// SPDX-License-Identifier: GPL-3.0-or-later
// Slides and strips: the new picture moves in from an edge or a corner, or
// is revealed in place.

#include "SwitchpicKit.h"

#include <algorithm>

namespace pictura::effects {

// --- Slides: the new picture moves in from an edge or a corner -------------

R slideFromLeft(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, v = std::min(4 * s, e.W);
    Pen{out}.copyFrom(0, 0, v, e.H, e.W - v, 0);
    return endWhen(4 * s >= e.W);
}

R slideFromRight(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, v = std::min(4 * s, e.W);
    Pen{out}.copyFrom(e.W - v, 0, v, e.H, 0, 0);
    return endWhen(4 * s >= e.W);
}

R slideFromTop(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, v = std::min(3 * s, e.H);
    Pen{out}.copyFrom(0, 0, e.W, v, 0, e.H - v);
    return endWhen(3 * s >= e.H);
}

R slideFromBottom(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, v = std::min(3 * s, e.H);
    Pen{out}.copyFrom(0, e.H - v, e.W, v, 0, 0);
    return endWhen(3 * s >= e.H);
}

namespace {

// Corner slides: each axis stops growing at its side, so on a screen that is
// not 4 : 3 one axis is complete before the other.
struct CornerSlide {
    int vx, vy;
    bool last;
};

CornerSlide cornerSlide(const EffectStep& e)
{
    const int s = e.step;
    return {std::min(4 * s, e.W), std::min(3 * s, e.H), 4 * s >= e.W && 3 * s >= e.H};
}

} // namespace

R slideFromTopLeft(TransitionSurface& out, const EffectStep& e)
{
    const CornerSlide c = cornerSlide(e);
    Pen{out}.copyFrom(0, 0, c.vx, c.vy, e.W - c.vx, e.H - c.vy);
    return endWhen(c.last);
}

R slideFromTopRight(TransitionSurface& out, const EffectStep& e)
{
    const CornerSlide c = cornerSlide(e);
    Pen{out}.copyFrom(e.W - c.vx, 0, c.vx, c.vy, 0, e.H - c.vy);
    return endWhen(c.last);
}

R slideFromBottomLeft(TransitionSurface& out, const EffectStep& e)
{
    const CornerSlide c = cornerSlide(e);
    Pen{out}.copyFrom(0, e.H - c.vy, c.vx, c.vy, e.W - c.vx, 0);
    return endWhen(c.last);
}

R slideFromBottomRight(TransitionSurface& out, const EffectStep& e)
{
    const CornerSlide c = cornerSlide(e);
    Pen{out}.copyFrom(e.W - c.vx, e.H - c.vy, c.vx, c.vy, 0, 0);
    return endWhen(c.last);
}

R interleavedBands(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, b = std::max(0, e.W - 6 * s);
    Pen pen{out};
    for (int y = 0; y < e.H; y += 12)
        pen.copyFrom(0, y, 6 * s, 6, b, y);
    for (int y = 6; y < e.H; y += 12)
        pen.copyFrom(b, y, 6 * s, 6, 0, y);
    return endWhen(6 * s >= e.W);
}

R interleavedColumns(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, b = std::max(0, e.H - 6 * s);
    Pen pen{out};
    // The last step puts both sets of columns in place over the whole
    // height: together they are the whole picture, copied in one pass
    // instead of two passes of 6-pixel columns over the whole frame.
    if (b == 0) {
        pen.copy(0, 0, e.W, e.H);
        return R::Finished;
    }
    for (int x = 0; x < e.W; x += 12)
        pen.copyFrom(x, 0, 6, 6 * s, x, b);
    for (int x = 6; x < e.W; x += 12)
        pen.copyFrom(x, b, 6, 6 * s, x, 0);
    return endWhen(6 * s >= e.H);
}

// --- Wipes: the new picture is revealed in place ---------------------------

R stripLeftToRight(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    Pen{out}.copy(4 * s - 4, 0, 4, e.H);
    return endWhen(4 * s - 4 >= e.W);
}

R stripRightToLeft(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    Pen{out}.copy(e.W - 4 * s, 0, 4, e.H);
    return endWhen(e.W - 4 * s <= 0);
}

R stripTopToBottom(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    Pen{out}.copy(0, 4 * s - 4, e.W, 4);
    return endWhen(4 * s - 4 >= e.H);
}

R stripBottomToTop(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    Pen{out}.copy(0, e.H - 4 * s, e.W, 4);
    return endWhen(e.H - 4 * s <= 0);
}

R openFromVerticalCentre(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, a = e.W / 2 - 3 * s;
    Pen pen{out};
    pen.copy(a, 0, 3, e.H);
    pen.copy(e.W / 2 + 3 * s - 3, 0, 3, e.H);
    // On an odd width the right half is one column wider than the left.
    return endWhen(a <= 0 && e.W / 2 + 3 * s >= e.W);
}

R closeToVerticalCentre(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, b = e.W - 3 * s;
    Pen pen{out};
    pen.copy(b, 0, 3, e.H);
    pen.copy(3 * s - 3, 0, 3, e.H);
    return endWhen(e.W / 2 >= b);
}

R openFromHorizontalCentre(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, a = e.H / 2 - 3 * s;
    Pen pen{out};
    pen.copy(0, a, e.W, 3);
    pen.copy(0, e.H / 2 + 3 * s - 3, e.W, 3);
    // On an odd height the lower half is one row taller than the upper.
    return endWhen(a <= 0 && e.H / 2 + 3 * s >= e.H);
}

R closeToHorizontalCentre(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, y = 3 * s - 3;
    Pen pen{out};
    pen.copy(0, y, e.W, 3);
    pen.copy(0, e.H - 3 * s, e.W, 3);
    return endWhen(y >= e.H / 2);
}

R crossFromCentre(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, a = e.W / 2 - 3 * s, b = e.H / 2 - 3 * s;
    Pen pen{out};
    pen.copy(a, 0, 3, e.H);
    pen.copy(e.W / 2 + 3 * s - 3, 0, 3, e.H);
    pen.copy(0, b, e.W, 3);
    pen.copy(0, e.H / 2 + 3 * s - 3, e.W, 3);
    return endWhen(a <= 0 && b <= 0 && e.W / 2 + 3 * s >= e.W && e.H / 2 + 3 * s >= e.H);
}

} // namespace pictura::effects
