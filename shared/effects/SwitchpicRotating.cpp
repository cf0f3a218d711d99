// SPDX-License-Identifier: GPL-3.0-or-later
// Rotating lines: a line through a corner turns one degree per step.

#include "SwitchpicKit.h"

#include <cmath>

namespace pictura::effects {

namespace {

// --- Rotating line: a line through a corner turns one degree per step -------

constexpr double kRadiansPerDegree = 0.017453292519943295;

double tangent(const EffectStep& e)
{
    return std::tan(e.step * kRadiansPerDegree);
}

} // namespace

// Row i of a pivot on the left: the part right of the line, x = trunc(i / t).
// The loop stops at the first row whose part is empty.
template <bool fromBottom>
R rotatingLineLeftPivot(TransitionSurface& out, const EffectStep& e)
{
    const double t = tangent(e);
    Pen pen{out};
    for (int i = 0; i < e.H; ++i) {
        const double q = i / t;
        if (q >= e.W)
            break;
        const int x = trunc(q);
        pen.copy(x, fromBottom ? e.H - 1 - i : i, e.W - x, 1);
    }
    return endWhen(e.step > 90);
}

template <bool fromBottom>
R rotatingLineRightPivot(TransitionSurface& out, const EffectStep& e)
{
    const double t = tangent(e);
    Pen pen{out};
    for (int i = 0; i < e.H; ++i) {
        const double w = e.W - i / t;
        if (w <= -1.0)  // trunc(w) < 0
            break;
        pen.copy(0, fromBottom ? e.H - 1 - i : i, trunc(w), 1);
    }
    return endWhen(e.step > 90);
}

template R rotatingLineLeftPivot<false>(TransitionSurface&, const EffectStep&);
template R rotatingLineLeftPivot<true>(TransitionSurface&, const EffectStep&);
template R rotatingLineRightPivot<false>(TransitionSurface&, const EffectStep&);
template R rotatingLineRightPivot<true>(TransitionSurface&, const EffectStep&);

} // namespace pictura::effects
