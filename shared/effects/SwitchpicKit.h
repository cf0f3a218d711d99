// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The effect routines of the transition table, by family, and what they
// share. Every routine is a pure function of the screen size, the step s and
// the pass; "/" on ints truncates toward zero, and so does every position
// that comes from a ratio, exactly as the effects were tuned: a one-pixel
// difference shows on the screen. Only the effect table includes this.

#include "Switchpic.h"

namespace pictura::effects {

using R = StepResult;

// Draws pieces the way the effect tables write them: left, top, width,
// height, and for a copy from elsewhere the source's top-left corner.
struct Pen {
    TransitionSurface& surface;

    void copy(int x, int y, int w, int h) { surface.copy(QRect(x, y, w, h), QPoint(x, y)); }
    void copyFrom(int x, int y, int w, int h, int sx, int sy)
    {
        surface.copy(QRect(x, y, w, h), QPoint(sx, sy));
    }
    void stretch(int x, int y, int w, int h, int sx, int sy, int sw, int sh)
    {
        surface.stretch(QRect(x, y, w, h), QRect(sx, sy, sw, sh));
    }
};

inline R endWhen(bool last)
{
    return last ? R::Finished : R::Continue;
}

inline int trunc(double v)
{
    return static_cast<int>(v);
}

// Slides and strips (SwitchpicSlides.cpp)
R slideFromLeft(TransitionSurface& out, const EffectStep& e);
R slideFromRight(TransitionSurface& out, const EffectStep& e);
R slideFromTop(TransitionSurface& out, const EffectStep& e);
R slideFromBottom(TransitionSurface& out, const EffectStep& e);
R slideFromTopLeft(TransitionSurface& out, const EffectStep& e);
R slideFromTopRight(TransitionSurface& out, const EffectStep& e);
R slideFromBottomLeft(TransitionSurface& out, const EffectStep& e);
R slideFromBottomRight(TransitionSurface& out, const EffectStep& e);
R interleavedBands(TransitionSurface& out, const EffectStep& e);
R interleavedColumns(TransitionSurface& out, const EffectStep& e);
R stripLeftToRight(TransitionSurface& out, const EffectStep& e);
R stripRightToLeft(TransitionSurface& out, const EffectStep& e);
R stripTopToBottom(TransitionSurface& out, const EffectStep& e);
R stripBottomToTop(TransitionSurface& out, const EffectStep& e);
R openFromVerticalCentre(TransitionSurface& out, const EffectStep& e);
R closeToVerticalCentre(TransitionSurface& out, const EffectStep& e);
R openFromHorizontalCentre(TransitionSurface& out, const EffectStep& e);
R closeToHorizontalCentre(TransitionSurface& out, const EffectStep& e);
R crossFromCentre(TransitionSurface& out, const EffectStep& e);

// Boxes (SwitchpicBoxes.cpp)
R boxFromCentre(TransitionSurface& out, const EffectStep& e);
R frameClosing(TransitionSurface& out, const EffectStep& e);
R boxFromTopLeft(TransitionSurface& out, const EffectStep& e);
R boxFromBottomRight(TransitionSurface& out, const EffectStep& e);
R boxFromTopRight(TransitionSurface& out, const EffectStep& e);
R boxFromBottomLeft(TransitionSurface& out, const EffectStep& e);
R fourCornerBoxes(TransitionSurface& out, const EffectStep& e);

// Blinds and stretches (SwitchpicBlinds.cpp)
R verticalBlinds(TransitionSurface& out, const EffectStep& e);
R horizontalBlinds(TransitionSurface& out, const EffectStep& e);
R stretchRising(TransitionSurface& out, const EffectStep& e);
R stretchFalling(TransitionSurface& out, const EffectStep& e);
R stretchToRight(TransitionSurface& out, const EffectStep& e);
R stretchToLeft(TransitionSurface& out, const EffectStep& e);

// Combs (SwitchpicCombs.cpp): the comb pattern of the given number (25 ... 34,
// 47 ... 58, 60); nullptr for any other.
EffectRoutine combRoutine(int pattern);

// Diagonals and arrows (SwitchpicDiagonals.cpp)
R diagonalRightTopFirst(TransitionSurface& out, const EffectStep& e);
R diagonalLeftBottomFirst(TransitionSurface& out, const EffectStep& e);
R diagonalLeftTopFirst(TransitionSurface& out, const EffectStep& e);
R diagonalRightBottomFirst(TransitionSurface& out, const EffectStep& e);
R arrowRight(TransitionSurface& out, const EffectStep& e);
R arrowLeft(TransitionSurface& out, const EffectStep& e);
R splitTopFirst(TransitionSurface& out, const EffectStep& e);
R splitBottomFirst(TransitionSurface& out, const EffectStep& e);
R tiledDiagonal(TransitionSurface& out, const EffectStep& e);

// Rotating lines (SwitchpicRotating.cpp): a line through a top corner, or a
// bottom one with fromBottom.
template <bool fromBottom>
R rotatingLineLeftPivot(TransitionSurface& out, const EffectStep& e);
template <bool fromBottom>
R rotatingLineRightPivot(TransitionSurface& out, const EffectStep& e);

} // namespace pictura::effects
