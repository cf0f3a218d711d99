// SPDX-License-Identifier: GPL-3.0-or-later
// Blinds and stretch reveals.

#include "SwitchpicKit.h"

#include <algorithm>

namespace pictura::effects {

// --- Blinds: every 50-pixel blind gains one line every fourth step ----------

R verticalBlinds(TransitionSurface& out, const EffectStep& e)
{
    if (e.step % 4 != 0)
        return R::Continue;
    const int q = e.step / 4;
    Pen pen{out};
    for (int i = 0; i <= e.W / 50; ++i)
        pen.copy(q - 1 + 50 * i, 0, 1, e.H);
    return endWhen(q >= 50);
}

R horizontalBlinds(TransitionSurface& out, const EffectStep& e)
{
    if (e.step % 4 != 0)
        return R::Continue;
    const int q = e.step / 4;
    Pen pen{out};
    for (int i = 0; i <= e.H / 50; ++i)
        pen.copy(0, q - 1 + 50 * i, e.W, 1);
    return endWhen(q >= 50);
}

// --- Stretch reveals: a band is copied in place while the band beside it is
// stretched over the part not yet revealed --------------------------------

R stretchRising(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, b = e.H + 50 - 50 * s;
    Pen pen{out};
    pen.copy(0, b, e.W, 50);
    pen.stretch(0, 0, e.W, b, 0, e.H - 50 * s, e.W, 50);
    return endWhen(b <= 0);
}

R stretchFalling(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, y = 50 * s - 50;
    Pen pen{out};
    pen.copy(0, y, e.W, 50);
    pen.stretch(0, 50 * s, e.W, e.H - 50 * s, 0, 50 * s, e.W, 50);
    return endWhen(y >= e.H);
}

R stretchToRight(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, x = 80 * s - 80;
    Pen pen{out};
    pen.copy(x, 0, 80, e.H);
    pen.stretch(80 * s, 0, e.W - 80 * s, e.H, 80 * s, 0, 80, e.H);
    return endWhen(x >= e.W);
}

R stretchToLeft(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, b = e.W + 80 - 80 * s;
    Pen pen{out};
    pen.copy(b, 0, 80, e.H);
    pen.stretch(0, 0, b, e.H, e.W - 80 * s, 0, 80, e.H);
    return endWhen(b <= 0);
}

} // namespace pictura::effects
