// SPDX-License-Identifier: GPL-3.0-or-later
// Block combs: rows or columns of blocks that sweep the screen in two
// passes.

#include "SwitchpicKit.h"

#include <algorithm>
#include <array>

namespace pictura::effects {

namespace {

// --- Block combs: rows or columns of 6 x 6 blocks, 12 pixels apart, sweep
// the screen twice; the second pass fills the gaps the first one left -------

enum class Sweep { None, Down, Up, Right, Left, VerticalIn, VerticalOut, HorizontalIn, HorizontalOut };

// Draws one step of one sweep: a line of 6 x 6 blocks spaced 12 apart, starting at offset o, at
// the position that step s gives. Down draws y = 0 at s = 1 and y = 6 at s = 2, so steps follow
// each other without gaps. None draws nothing, which lets a pass use a single sweep.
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
    // The In kinds move in from both sides at 3 pixels per step, so each block overlaps the
    // previous one by 3. With H = 480 the top block sits at y = 0, 3, 6 and the bottom one at 477,
    // 474, 471.
    case Sweep::VerticalIn:
        for (int x = o; x < W; x += 12) {
            pen.copy(x, (6 * s - 6) / 2, 6, 6);
            pen.copy(x, H - 3 * s, 6, 6);
        }
        break;
    // The Out kinds move outward from the centre by 3 per side per step. With H = 480, s = 1 gives
    // y = 237 and 243, and s = 2 gives 234 and 246.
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

// A comb pattern: the sweeps drawn in each pass and the side that ends a pass.
struct Comb {
    std::array<Sweep, 2> first;
    std::array<Sweep, 2> second;
    // Only this one side is checked to end a pass: the height when true, else the width, whatever
    // sweeps the pattern draws.
    bool limitIsHeight;
};

using S = Sweep;
// These are namespace-scope constants, so each can bind to combEffect's reference template
// parameter.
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
    // The second pass shifts every block line by 6, into the gaps between the first pass's blocks,
    // which sit 12 apart.
    const int o = e.phase ? 6 : 0;
    for (Sweep kind : e.phase ? comb.second : comb.first)
        sweep(pen, kind, e, o);
    // With the height as limit and H = 480, step 79 gives 474 and continues, while step 80 gives
    // 480 and ends the pass. effectStepCount then starts the second pass at step 1.
    const int limit = comb.limitIsHeight ? e.H : e.W;
    if (6 * e.step < limit)
        return R::Continue;
    return e.phase ? R::Finished : R::EndOfPass;
}

} // namespace

// Gives each pattern its own combEffect instantiation; the number matches the effect table slot
// that first uses it.
EffectRoutine combRoutine(int pattern)
{
    switch (pattern) {
    case 25: return combEffect<kComb25>;
    case 26: return combEffect<kComb26>;
    case 27: return combEffect<kComb27>;
    case 28: return combEffect<kComb28>;
    case 29: return combEffect<kComb29>;
    case 30: return combEffect<kComb30>;
    case 31: return combEffect<kComb31>;
    case 32: return combEffect<kComb32>;
    case 33: return combEffect<kComb33>;
    case 34: return combEffect<kComb34>;
    case 47: return combEffect<kComb47>;
    case 48: return combEffect<kComb48>;
    case 49: return combEffect<kComb49>;
    case 50: return combEffect<kComb50>;
    case 51: return combEffect<kComb51>;
    case 52: return combEffect<kComb52>;
    case 53: return combEffect<kComb53>;
    case 54: return combEffect<kComb54>;
    case 55: return combEffect<kComb55>;
    case 56: return combEffect<kComb56>;
    case 57: return combEffect<kComb57>;
    case 58: return combEffect<kComb58>;
    case 60: return combEffect<kComb60>;
    default: return nullptr;
    }
}

} // namespace pictura::effects
