// SPDX-License-Identifier: GPL-3.0-or-later
// Diagonal edges, arrows, split diagonals and the tiled diagonal.

#include "SwitchpicKit.h"

#include <algorithm>

namespace pictura::effects {

namespace {

// --- Diagonal edges: one 6 x 1 piece per row at the edge's position --------

// Positions on a slanted edge: base + r * n with r = W / H, truncated toward
// zero. They are computed exactly, as (base * H + W * n) / H: in double,
// r * n lands a hair above or below a whole number whenever W * n is a
// multiple of H, and the edge then jumps 7 pixels in one step and leaves a
// column of the old picture behind.
struct Slope {
    long long W;
    long long H;
    int at(long long base, long long n) const { return static_cast<int>((base * H + W * n) / H); }
};

} // namespace

R diagonalRightTopFirst(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    int x = 0;
    for (int i = 0; i < e.H; ++i) {
        x = slope.at(6 * s - 6, -i);
        pen.copy(x, i, 6, 1);
    }
    return endWhen(x >= e.W);
}

R diagonalLeftBottomFirst(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    int x = 0;
    for (int i = e.H - 1; i >= 0; --i) {
        x = slope.at(e.W - 6 * s, e.H - i);
        pen.copy(x, i, 6, 1);
    }
    return endWhen(x <= 0);
}

R diagonalLeftTopFirst(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    int x = 0;
    for (int i = 0; i < e.H; ++i) {
        x = slope.at(e.W - 6 * s, i);
        pen.copy(x, i, 6, 1);
    }
    return endWhen(x + 6 <= 0);
}

R diagonalRightBottomFirst(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    int x = 0;
    for (int i = e.H - 1; i >= 0; --i) {
        x = slope.at(6 * s - 6, i - e.H);
        pen.copy(x, i, 6, 1);
    }
    return endWhen(x >= e.W);
}

R arrowRight(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    int x = 0;
    for (int i = e.H / 2; i >= 0; --i) {
        x = slope.at(6 * s - 6, i - e.H);
        pen.copy(x, i, 6, 1);
    }
    const int top = x;
    for (int i = e.H / 2; i < e.H; ++i) {
        x = slope.at(6 * s - 6, -i);
        pen.copy(x, i, 6, 1);
    }
    // The top row trails the bottom row by r pixels; on a strip wider than
    // six times its height it would still miss the right side when the
    // bottom row is done, so it must have reached it too.
    return endWhen(x >= e.W && top + 6 >= e.W);
}

R arrowLeft(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    int x = 0;
    for (int i = e.H / 2; i < e.H; ++i) {
        x = slope.at(e.W - 6 * s, i);
        pen.copy(x, i, 6, 1);
    }
    for (int i = e.H / 2; i >= 0; --i) {
        x = slope.at(e.W - 6 * s, e.H - i);
        pen.copy(x, i, 6, 1);
    }
    return endWhen(x <= 0);
}

namespace {

// Split diagonals: the halves left and right of the centre column c never
// draw across it.
void splitLeftPiece(Pen& pen, int x, int i, int c)
{
    if (x < c)
        pen.copy(x, i, std::min(6, c - x), 1);
}

void splitRightPiece(Pen& pen, int x, int i, int c)
{
    if (x + 6 >= c)
        pen.copy(std::max(x, c), i, x < c ? x + 6 - c : 6, 1);
}

} // namespace

R splitTopFirst(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, c = e.W / 2;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    for (int i = 0; i < e.H; ++i)
        splitLeftPiece(pen, slope.at(c - 6 * s, i), i, c);
    int x = 0;
    for (int i = 0; i < e.H; ++i) {
        x = slope.at(6 * s - 6 + c, -i);
        splitRightPiece(pen, x, i, c);
    }
    return endWhen(std::max(x, c) >= e.W);
}

R splitBottomFirst(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step, c = e.W / 2;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    for (int i = e.H - 1; i >= 0; --i)
        splitRightPiece(pen, slope.at(6 * s - 6 + c, i - e.H), i, c);
    int x = 0;
    for (int i = e.H - 1; i >= 0; --i) {
        x = slope.at(e.W - 6 * s - c, e.H - i);
        splitLeftPiece(pen, x, i, c);
    }
    return endWhen(x <= 0);
}

// --- Tiled diagonal: 92 x 69 tiles, each with its own edge moving right 2
// pixels per step -----------------------------------------------------------

R tiledDiagonal(TransitionSurface& out, const EffectStep& e)
{
    const int s = e.step;
    const Slope slope{e.W, e.H};
    Pen pen{out};
    const int columns = (e.W + 91) / 92;
    const int rows = (e.H + 68) / 69;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            int a = 0;
            for (int k = 0; k <= 68; k += 2) {
                a = slope.at(2 * s - 2, -k);
                // Where k * r is an odd whole number the position goes from
                // exactly -1 straight to 1. Inside the screen the tile to the
                // left fills that column; in the first tile column nothing
                // would, so there the piece at -1 (cut to column 0) is drawn
                // too. A position that is -1 only after truncation reaches 0
                // at the next step and is left alone.
                const bool skipsColumn0 = (2LL * s - 2) * slope.H - slope.W * k == -slope.H;
                if (a >= 0 || (i == 0 && skipsColumn0))
                    pen.copy(92 * i + a, 69 * j + k, 2, 2);
            }
            if (a > 91)
                return R::Finished;
        }
    }
    return R::Continue;
}

} // namespace pictura::effects
