// SPDX-License-Identifier: GPL-3.0-or-later
// The effect table: 70 slots, 68 distinct effects. The routines live in one
// file per family (SwitchpicKit.h lists them).

#include "Switchpic.h"
#include "SwitchpicKit.h"

#include <array>

namespace pictura {

namespace {

using namespace effects;

// One table slot: the routine that draws a step, and the name shown for it.
struct Slot {
    EffectRoutine routine;
    const char* name;
};

// Slot order is the effect index that effectRoutine and effectName take. Slots 25 to 34, 47 to 58
// and 60 hold the comb pattern of the same number, while slots 59 and 61 reuse patterns 58 and 54.
// That reuse is how 70 slots hold 68 distinct effects.
const std::array<Slot, kEffectCount> kTable{{
    {slideFromLeft, "slide in from the left"},
    {slideFromRight, "slide in from the right"},
    {slideFromTop, "slide in from the top"},
    {slideFromBottom, "slide in from the bottom"},
    {openFromVerticalCentre, "opens from the vertical centre line"},
    {closeToVerticalCentre, "closes to the vertical centre line"},
    {openFromHorizontalCentre, "opens from the horizontal centre line"},
    {closeToHorizontalCentre, "closes to the horizontal centre line"},
    {stripRightToLeft, "strip from right to left"},
    {stripLeftToRight, "strip from left to right"},
    {stripTopToBottom, "strip from top to bottom"},
    {stripBottomToTop, "strip from bottom to top"},
    {verticalBlinds, "vertical blinds"},
    {horizontalBlinds, "horizontal blinds"},
    {boxFromCentre, "box from the centre"},
    {frameClosing, "frame closing to the centre"},
    {diagonalRightTopFirst, "diagonal edge to the right, top first"},
    {diagonalLeftBottomFirst, "diagonal edge to the left, bottom first"},
    {diagonalLeftTopFirst, "diagonal edge to the left, top first"},
    {diagonalRightBottomFirst, "diagonal edge to the right, bottom first"},
    {tiledDiagonal, "tiled diagonal"},
    {slideFromTopLeft, "slide from the top-left corner"},
    {slideFromTopRight, "slide from the top-right corner"},
    {slideFromBottomLeft, "slide from the bottom-left corner"},
    {slideFromBottomRight, "slide from the bottom-right corner"},
    {combRoutine(25), "comb: down"},
    {combRoutine(26), "comb: up"},
    {combRoutine(27), "comb: down, then up"},
    {combRoutine(28), "comb: up, then down"},
    {combRoutine(29), "comb: right"},
    {combRoutine(30), "comb: left"},
    {combRoutine(31), "comb: right, then left"},
    {combRoutine(32), "comb: left, then right"},
    {combRoutine(33), "comb: vertical in, then out"},
    {combRoutine(34), "comb: horizontal in, then out"},
    {boxFromTopLeft, "box from the top-left corner"},
    {boxFromBottomRight, "box from the bottom-right corner"},
    {boxFromTopRight, "box from the top-right corner"},
    {boxFromBottomLeft, "box from the bottom-left corner"},
    {interleavedBands, "interleaved bands from left and right"},
    {interleavedColumns, "interleaved columns from top and bottom"},
    {stretchRising, "stretch reveal rising"},
    {stretchFalling, "stretch reveal falling"},
    {stretchToRight, "stretch reveal to the right"},
    {stretchToLeft, "stretch reveal to the left"},
    {fourCornerBoxes, "four corner boxes"},
    {crossFromCentre, "cross from the centre"},
    {combRoutine(47), "comb: right + down"},
    {combRoutine(48), "comb: up + left"},
    {combRoutine(49), "comb: down + left"},
    {combRoutine(50), "comb: up + right"},
    {combRoutine(51), "comb: down + right, then up + left"},
    {combRoutine(52), "comb: up + left, then down + right"},
    {combRoutine(53), "comb: down + left, then up + right"},
    {combRoutine(54), "comb: up + right, then down + left"},
    {combRoutine(55), "comb: vertical and horizontal in, then out"},
    {combRoutine(56), "comb: vertical in, then out, + right"},
    {combRoutine(57), "comb: vertical in, then out, + left"},
    {combRoutine(58), "comb: horizontal in, then out, + up"},
    {combRoutine(58), "comb: horizontal in, then out, + up"},
    {combRoutine(60), "comb: up + right, then down + right"},
    {combRoutine(54), "comb: up + right, then down + left"},
    {rotatingLineLeftPivot<false>, "rotating line, pivot top-left"},
    {rotatingLineRightPivot<false>, "rotating line, pivot top-right"},
    {rotatingLineLeftPivot<true>, "rotating line, pivot bottom-left"},
    {rotatingLineRightPivot<true>, "rotating line, pivot bottom-right"},
    {arrowRight, "arrow edge to the right"},
    {arrowLeft, "arrow edge to the left"},
    {splitTopFirst, "split diagonal, top first"},
    {splitBottomFirst, "split diagonal, bottom first"},
}};

// A surface that discards every copy and stretch, so a routine can be run for its StepResult
// alone, with no picture behind it.
class NullSurface : public TransitionSurface {
public:
    void copy(const QRect&, const QPoint&) override {}
    void stretch(const QRect&, const QRect&) override {}
};

} // namespace

// Returns null for any index outside 0 to kEffectCount - 1, so callers must check the result
// before calling it.
EffectRoutine effectRoutine(int index)
{
    if (index < 0 || index >= kEffectCount)
        return nullptr;
    return kTable[static_cast<size_t>(index)].routine;
}

// Returns an empty string rather than null for an out-of-range index, so the result can be printed
// without a check.
const char* effectName(int index)
{
    if (index < 0 || index >= kEffectCount)
        return "";
    return kTable[static_cast<size_t>(index)].name;
}

// Counts the calls a routine needs to finish on a W x H screen by running it against a
// NullSurface. Both passes are counted, including the call that returns EndOfPass and the one that
// returns Finished. Returns -1 for an unknown index, a non-positive size, or a routine still
// unfinished after maxSteps calls; for maxSteps <= 0 that is always the case.
int effectStepCount(int index, int W, int H, int maxSteps)
{
    const EffectRoutine routine = effectRoutine(index);
    if (!routine || W <= 0 || H <= 0)
        return -1;
    NullSurface surface;
    // Steps are 1-based: routines place their first piece at positions such as 6 * s - 6 or 4 * s
    // - 4, which are 0 only at s = 1.
    EffectStep e{W, H, 1, false};
    for (int drawn = 1; drawn <= maxSteps; ++drawn) {
        switch (routine(surface, e)) {
        case StepResult::Continue:
            ++e.step;
            break;
        // A two-pass routine restarts at step 1 with phase set. For comb 25 on a 480-pixel height,
        // the first pass ends at call 80 and the second at call 160, so 160 is returned.
        case StepResult::EndOfPass:
            e.step = 1;
            e.phase = true;
            break;
        case StepResult::Finished:
            return drawn;
        }
    }
    return -1;
}

} // namespace pictura
