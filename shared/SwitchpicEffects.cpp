// The effect table: 70 slots, 68 distinct effects. Every routine is a pure
// function of the screen size, the step s and the pass; "/" on ints truncates
// toward zero, and so does every position that comes from a ratio, exactly
// as the effects were tuned: a one-pixel difference shows on the screen.

#include "Switchpic.h"

// Standard library
#include <algorithm>
#include <array>
#include <cmath>

namespace pictura {

namespace {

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

R endWhen(bool last)
{
    return last ? R::Finished : R::Continue;
}

int trunc(double v)
{
    return static_cast<int>(v);
}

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

// --- Block combs: rows or columns of 6 x 6 blocks, 12 pixels apart, sweep
// the screen twice; the second pass fills the gaps the first one left -------

enum class Sweep { None, Down, Up, Right, Left, VerticalIn, VerticalOut, HorizontalIn, HorizontalOut };

void sweep(Pen& pen, Sweep kind, const EffectStep& e, int o)
{
    const int s = e.step, W = e.W, H = e.H;
    switch (kind) {
    case Sweep::None:
        break;
    case Sweep::Down:
        for (int x = o; x < W; x += 12)
            pen.copy(x, 6 * s - 6, 6, 6);
        break;
    case Sweep::Up:
        for (int x = o; x < W; x += 12)
            pen.copy(x, H - 6 * s, 6, 6);
        break;
    case Sweep::Right:
        for (int y = o; y < H; y += 12)
            pen.copy(6 * s - 6, y, 6, 6);
        break;
    case Sweep::Left:
        for (int y = o; y < H; y += 12)
            pen.copy(W - 6 * s, y, 6, 6);
        break;
    case Sweep::VerticalIn:
        for (int x = o; x < W; x += 12) {
            pen.copy(x, (6 * s - 6) / 2, 6, 6);
            pen.copy(x, H - 3 * s, 6, 6);
        }
        break;
    case Sweep::VerticalOut:
        for (int x = o; x < W; x += 12) {
            pen.copy(x, (H - 6 * s) / 2, 6, 6);
            pen.copy(x, (H + 6 * s) / 2, 6, 6);
        }
        break;
    case Sweep::HorizontalIn:
        for (int y = o; y < H; y += 12) {
            pen.copy((6 * s - 6) / 2, y, 6, 6);
            pen.copy(W - 3 * s, y, 6, 6);
        }
        break;
    case Sweep::HorizontalOut:
        for (int y = o; y < H; y += 12) {
            pen.copy((W - 6 * s) / 2, y, 6, 6);
            pen.copy((W + 6 * s) / 2, y, 6, 6);
        }
        break;
    }
}

struct Comb {
    std::array<Sweep, 2> first;
    std::array<Sweep, 2> second;
    bool limitIsHeight;
};

using S = Sweep;
constexpr Comb kComb25{{S::Down, S::None}, {S::Down, S::None}, true};
constexpr Comb kComb26{{S::Up, S::None}, {S::Up, S::None}, true};
constexpr Comb kComb27{{S::Down, S::None}, {S::Up, S::None}, true};
constexpr Comb kComb28{{S::Up, S::None}, {S::Down, S::None}, true};
constexpr Comb kComb29{{S::Right, S::None}, {S::Right, S::None}, false};
constexpr Comb kComb30{{S::Left, S::None}, {S::Left, S::None}, false};
constexpr Comb kComb31{{S::Right, S::None}, {S::Left, S::None}, false};
constexpr Comb kComb32{{S::Left, S::None}, {S::Right, S::None}, false};
constexpr Comb kComb33{{S::VerticalIn, S::None}, {S::VerticalOut, S::None}, true};
constexpr Comb kComb34{{S::HorizontalIn, S::None}, {S::HorizontalOut, S::None}, false};
constexpr Comb kComb47{{S::Right, S::Down}, {S::Right, S::Down}, true};
constexpr Comb kComb48{{S::Up, S::Left}, {S::Up, S::Left}, false};
constexpr Comb kComb49{{S::Down, S::Left}, {S::Down, S::Left}, false};
constexpr Comb kComb50{{S::Up, S::Right}, {S::Up, S::Right}, false};
constexpr Comb kComb51{{S::Down, S::Right}, {S::Up, S::Left}, false};
constexpr Comb kComb52{{S::Up, S::Left}, {S::Down, S::Right}, false};
constexpr Comb kComb53{{S::Down, S::Left}, {S::Up, S::Right}, false};
constexpr Comb kComb54{{S::Up, S::Right}, {S::Down, S::Left}, false};
constexpr Comb kComb55{{S::VerticalIn, S::HorizontalIn}, {S::VerticalOut, S::HorizontalOut}, false};
constexpr Comb kComb56{{S::VerticalIn, S::Right}, {S::VerticalOut, S::Right}, false};
constexpr Comb kComb57{{S::VerticalIn, S::Left}, {S::VerticalOut, S::Left}, false};
constexpr Comb kComb58{{S::HorizontalIn, S::Up}, {S::HorizontalOut, S::Up}, true};
constexpr Comb kComb60{{S::Up, S::Right}, {S::Down, S::Right}, false};

template <const Comb& comb>
R combEffect(TransitionSurface& out, const EffectStep& e)
{
    Pen pen{out};
    const int o = e.phase ? 6 : 0;
    for (Sweep kind : e.phase ? comb.second : comb.first)
        sweep(pen, kind, e, o);
    const int limit = comb.limitIsHeight ? e.H : e.W;
    if (6 * e.step < limit)
        return R::Continue;
    return e.phase ? R::Finished : R::EndOfPass;
}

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

// --- Rotating line: a line through a corner turns one degree per step -------

constexpr double kRadiansPerDegree = 0.017453292519943295;

double tangent(const EffectStep& e)
{
    return std::tan(e.step * kRadiansPerDegree);
}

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

struct Slot {
    EffectRoutine routine;
    const char* name;
};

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
    {combEffect<kComb25>, "comb: down"},
    {combEffect<kComb26>, "comb: up"},
    {combEffect<kComb27>, "comb: down, then up"},
    {combEffect<kComb28>, "comb: up, then down"},
    {combEffect<kComb29>, "comb: right"},
    {combEffect<kComb30>, "comb: left"},
    {combEffect<kComb31>, "comb: right, then left"},
    {combEffect<kComb32>, "comb: left, then right"},
    {combEffect<kComb33>, "comb: vertical in, then out"},
    {combEffect<kComb34>, "comb: horizontal in, then out"},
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
    {combEffect<kComb47>, "comb: right + down"},
    {combEffect<kComb48>, "comb: up + left"},
    {combEffect<kComb49>, "comb: down + left"},
    {combEffect<kComb50>, "comb: up + right"},
    {combEffect<kComb51>, "comb: down + right, then up + left"},
    {combEffect<kComb52>, "comb: up + left, then down + right"},
    {combEffect<kComb53>, "comb: down + left, then up + right"},
    {combEffect<kComb54>, "comb: up + right, then down + left"},
    {combEffect<kComb55>, "comb: vertical and horizontal in, then out"},
    {combEffect<kComb56>, "comb: vertical in, then out, + right"},
    {combEffect<kComb57>, "comb: vertical in, then out, + left"},
    {combEffect<kComb58>, "comb: horizontal in, then out, + up"},
    {combEffect<kComb58>, "comb: horizontal in, then out, + up"},
    {combEffect<kComb60>, "comb: up + right, then down + right"},
    {combEffect<kComb54>, "comb: up + right, then down + left"},
    {rotatingLineLeftPivot<false>, "rotating line, pivot top-left"},
    {rotatingLineRightPivot<false>, "rotating line, pivot top-right"},
    {rotatingLineLeftPivot<true>, "rotating line, pivot bottom-left"},
    {rotatingLineRightPivot<true>, "rotating line, pivot bottom-right"},
    {arrowRight, "arrow edge to the right"},
    {arrowLeft, "arrow edge to the left"},
    {splitTopFirst, "split diagonal, top first"},
    {splitBottomFirst, "split diagonal, bottom first"},
}};

class NullSurface : public TransitionSurface {
public:
    void copy(const QRect&, const QPoint&) override {}
    void stretch(const QRect&, const QRect&) override {}
};

} // namespace

EffectRoutine effectRoutine(int index)
{
    if (index < 0 || index >= kEffectCount)
        return nullptr;
    return kTable[static_cast<size_t>(index)].routine;
}

const char* effectName(int index)
{
    if (index < 0 || index >= kEffectCount)
        return "";
    return kTable[static_cast<size_t>(index)].name;
}

int effectStepCount(int index, int W, int H, int maxSteps)
{
    const EffectRoutine routine = effectRoutine(index);
    if (!routine || W <= 0 || H <= 0)
        return -1;
    NullSurface surface;
    EffectStep e{W, H, 1, false};
    for (int drawn = 1; drawn <= maxSteps; ++drawn) {
        switch (routine(surface, e)) {
        case StepResult::Continue:
            ++e.step;
            break;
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
