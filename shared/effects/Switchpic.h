// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The transition engine of the slide show: 70 effect slots that copy the next
// picture from the back buffer onto the screen piece by piece, one step every
// 8 ms, and the engine object that drives them.
//
// Effects are pure: given the screen size, the step number and the pass they
// issue pieces (plain copies and nearest-neighbour stretches) to a surface and
// say what happens next. The surface decides where the pieces go: two images
// for the real show, a list for the tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTimer>

namespace pictura {

inline constexpr int kEffectCount = 70;   // slots in the effect table
inline constexpr int kStepPeriodMs = 8;   // one step every 8 ms

// Where the effects draw. Rectangles are left, top, width, height and may lie
// partly or wholly outside the area; a rectangle with no width or height
// draws nothing. Implementations clip.
class TransitionSurface {
public:
    virtual ~TransitionSurface() = default;
    // Plain block transfer: the dst.size() rectangle at src of the new
    // picture goes to dst on the screen.
    virtual void copy(const QRect& dst, const QPoint& src) = 0;
    // Stretching block transfer, nearest neighbour: the src band of the new
    // picture is scaled onto dst on the screen.
    virtual void stretch(const QRect& dst, const QRect& src) = 0;
};

// What an effect step asks of the engine.
enum class StepResult {
    Continue,   // draw the next step
    EndOfPass,  // first pass of a two-pass effect done: step restarts at 1, phase = true
    Finished,   // last step drawn: the transition ends
};

// The values an effect reads on each step.
struct EffectStep {
    int W = 0;           // size of the area to switch
    int H = 0;
    int step = 1;        // 1 for the first step of a pass
    bool phase = false;  // false in the first pass, true in the second
};

using EffectRoutine = StepResult (*)(TransitionSurface&, const EffectStep&);

// The routine in slot index (0 ... 69); nullptr outside the table.
EffectRoutine effectRoutine(int index);
// A short English description of the effect in slot index, for tools.
const char* effectName(int index);
// Number of steps (both passes together) the effect in slot index takes at
// W x H, found by running it against a surface that draws nothing. Gives up
// and returns -1 after maxSteps.
int effectStepCount(int index, int W, int H, int maxSteps = 100000);

// A surface over two images of the same 32-bit format: the screen image the
// window shows and the back buffer holding the new picture. Pieces are
// clipped to W x H and to both images; every drawn rectangle is marked dirty
// on a grid of 16 x 16 cells so the window can repaint only what changed.
// An in-place copy skips the cells that earlier in-place copies already
// filled with the new picture, so the back buffer must not change while the
// surface lives. The surface writes the screen image's pixels in place:
// neither image may be resized, reassigned or shallow-copied meanwhile.
class ImageSurface : public TransitionSurface {
public:
    ImageSurface(QImage& screen, const QImage& source, int W, int H);

    // True when both images are 32-bit, share a format and cover W x H.
    bool isValid() const { return m_valid; }

    void copy(const QRect& dst, const QPoint& src) override;
    void stretch(const QRect& dst, const QRect& src) override;

    // Deferred drawing (the engine's choice): pieces are kept until flush(),
    // which draws them band by band of 16 rows, so that narrow pieces spread
    // over the whole screen do not stream every row through the cache once
    // per piece. The result is the same as drawing them one after another.
    // Off by default: every piece is drawn at once.
    void setDeferred(bool deferred);
    void flush();

    // The region drawn since the last call (empty when nothing was drawn),
    // made of whole grid cells clipped to W x H; clears the record.
    QRegion takeDirty();
    bool hasDirty() const { return m_dirtyAny; }

private:
    struct Run {
        int sourceX;
        int targetX;
        int length;
    };
    struct Stretch {
        QRect dst;
        QRect src;
        bool straight = false;
        int firstColumn = 0;
        std::vector<Run> runs;
    };
    struct Piece {
        QRect target;    // clipped to the screen and, for a copy, to the source
        QPoint source;   // copy: top-left of the source rectangle
        int stretch;     // index into m_stretches, -1 for a copy
    };

    uchar* screenRow(int y) const { return m_screenBits + static_cast<size_t>(y) * m_screenStride; }
    const uchar* sourceRow(int y) const { return m_sourceBits + static_cast<size_t>(y) * m_sourceStride; }
    void markDirty(const QRect& r);
    // The cells r touches no longer hold the new picture (a piece from
    // elsewhere or a stretch was drawn there).
    void forget(const QRect& r);
    void copyInPlace(const QRect& target);
    void put(const Piece& piece);
    void defer(const Piece& piece);
    void draw(const Piece& piece, int top, int bottom);
    // The pieces list[first ...] that form a comb within the rows top ...
    // bottom: narrow copies of one width and one source offset over the
    // same rows, each the same distance right of the one before (at least
    // its width: they never overlap). Returns one past the last; a lone
    // piece is a comb of one.
    std::size_t combEnd(const std::vector<int>& list, std::size_t first, int top, int bottom) const;
    // Draws the comb row by row, every tooth of a row before the next row.
    void drawComb(const std::vector<int>& list, std::size_t first, std::size_t end, int top, int bottom);

    QRect m_area;
    bool m_valid = false;
    uchar* m_screenBits = nullptr;
    size_t m_screenStride = 0;
    const uchar* m_sourceBits = nullptr;
    size_t m_sourceStride = 0;
    int m_cellsX = 0;
    int m_cellsY = 0;
    std::vector<std::uint8_t> m_cells;  // dirty since the last takeDirty()
    // Per cell, the rows that in-place pieces have spanned whole: all of
    // them set means the cell already equals the new picture.
    std::vector<std::uint16_t> m_done;
    bool m_dirtyAny = false;
    bool m_deferred = false;
    std::vector<Piece> m_pieces;
    std::vector<Stretch> m_stretches;
    std::vector<std::vector<int>> m_bands;
};

// A surface that only lists the pieces it is given, unclipped, in order.
class RecordingSurface : public TransitionSurface {
public:
    enum class Kind { Copy, Stretch };
    struct Piece {
        Kind kind;
        QRect dst;
        QRect src;  // for a copy: src.topLeft() with dst's size
        bool operator==(const Piece&) const = default;
    };

    void copy(const QRect& dst, const QPoint& src) override;
    void stretch(const QRect& dst, const QRect& src) override;

    std::vector<Piece> pieces;
};

// The transition engine of the show: one per show window. Steps run on the
// thread that owns the engine (the user-interface thread), driven by an 8 ms
// Qt::PreciseTimer; with the timer turned off a caller drives the steps with
// tick() (tests, frame dumps, benchmarks).
class TransitionEngine : public QObject {
    Q_OBJECT
public:
    explicit TransitionEngine(QObject* parent = nullptr);
    ~TransitionEngine() override;

    // Seeds the generator the effect is drawn from (the show window does this
    // once, with the tick count, when it is created).
    void seedRandom(std::uint32_t seed);
    // Makes every following transition use slot index; -1 goes back to the
    // random choice. Out-of-range values are ignored.
    void forceEffect(int index);
    int forcedEffect() const { return m_forced; }

    // Called once when a transition ends, by its last step or by
    // StopTransition (the show engine's SetShowIdle).
    void setIdleCallback(std::function<void()> callback);
    // Called after every step that drew something, with the part of the
    // screen image that changed; the window repaints that region.
    void setDirtyCallback(std::function<void(const QRegion&)> callback);
    // Turns the 8 ms timer on (default) or off; off, only tick() advances.
    void setTimerEnabled(bool enabled);

    // Starts a transition that switches the W x H area of screen to the new
    // picture in source. Both images must outlive the transition (stop it
    // before freeing them). Returns false, changing nothing, when a
    // transition is running, the images do not fit (see ImageSurface) or the
    // timer cannot run on this thread.
    bool StartTransition(int W, int H, QImage& screen, const QImage& source);
    // The same on a surface of the caller's (recording surfaces in tests).
    bool StartTransition(int W, int H, TransitionSurface& surface);
    // Ends the running transition, if any: no piece is drawn after it
    // returns, and the idle callback runs once. Does nothing when idle.
    void StopTransition();

    // One step: the effect draws the pieces of the current step, the dirty
    // region is reported, and the step number advances. Does nothing when
    // no transition runs. The timer calls this every 8 ms.
    void tick();
    // Runs steps until the transition ends or maxSteps were drawn; returns
    // the number of steps drawn.
    int runToEnd(int maxSteps = 100000);

    bool running() const { return m_running; }
    int step() const { return m_step; }
    bool phase() const { return m_phase; }
    // Slot of the running (or last) transition; -1 before the first.
    int effectIndex() const { return m_effectIndex; }
    int width() const { return m_w; }
    int height() const { return m_h; }

private:
    bool begin(int W, int H, TransitionSurface* surface);
    int chooseEffect();

    std::mt19937 m_random;
    int m_forced = -1;
    std::function<void()> m_idle;
    std::function<void(const QRegion&)> m_dirty;
    bool m_timerEnabled = true;
    QTimer m_timer;

    int m_w = 0;
    int m_h = 0;
    int m_step = 1;
    bool m_phase = false;
    bool m_running = false;
    int m_effectIndex = -1;
    EffectRoutine m_effect = nullptr;
    TransitionSurface* m_surface = nullptr;
    std::unique_ptr<ImageSurface> m_imageSurface;  // when the engine draws on images
};

} // namespace pictura
