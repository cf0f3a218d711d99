/*
 * Copies and stretches 32-bit pixels from a back buffer onto the screen image for transition
 * effects. ImageSurface clips each piece to W by H and marks the 16-pixel cells it touched;
 * takeDirty turns those cells into a QRegion and clears them. RecordingSurface only logs the
 * pieces. TransitionEngine picks a forced or random effect, and its precise timer calls tick each
 * kStepPeriodMs. Each tick runs the effect with the step number and pass, forwards the dirty
 * region, then advances, starts the second pass or stops. StopTransition drops the surface and
 * calls the idle callback; runToEnd drives ticks without the timer.
 */
#include "Switchpic.h"

// Standard library
#include <algorithm>
#include <cstring>

// Qt
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace pictura {

namespace {

constexpr int kCell = 16;  // side of a dirty-grid cell in pixels

bool is32Bit(const QImage& image)
{
    return !image.isNull() && image.depth() == 32;
}

} // namespace

// ---------------------------------------------------------------------------
// ImageSurface

ImageSurface::ImageSurface(QImage& screen, const QImage& source, int W, int H)
    : m_screen(screen)
    , m_source(source)
    , m_area(0, 0, std::max(W, 0), std::max(H, 0))
{
    // Failing any check leaves m_valid false, and every copy and stretch then returns at once.
    m_valid = W > 0 && H > 0 && is32Bit(screen) && is32Bit(source)
        && screen.format() == source.format() && screen.width() >= W && screen.height() >= H
        && source.width() >= W && source.height() >= H;
    if (!m_valid)
        return;
    // Ceiling division: W = 100 gives 7 columns of cells, since 6 * 16 = 96 is short.
    m_cellsX = (W + kCell - 1) / kCell;
    m_cellsY = (H + kCell - 1) / kCell;
    m_cells.assign(static_cast<size_t>(m_cellsX) * static_cast<size_t>(m_cellsY), 0);
}

void ImageSurface::copy(const QRect& dst, const QPoint& src)
{
    if (!m_valid || dst.width() <= 0 || dst.height() <= 0)
        return;
    // Clip the target to the screen, then the matching source rectangle to
    // the back buffer, and carry each cut over to the other side.
    const QPoint offset = src - dst.topLeft();
    // Example: dst (-10, 0, 50, 20) with src (0, 0) gives offset (10, 0). The target is clipped to
    // (0, 0, 40, 20) and from becomes (10, 0, 40, 20). Mapping back leaves the target at (0, 0,
    // 40, 20).
    QRect target = dst & m_area;
    if (target.isEmpty())
        return;
    const QRect from = target.translated(offset) & m_area;
    if (from.isEmpty())
        return;
    target = from.translated(-offset);

    const size_t rowBytes = static_cast<size_t>(target.width()) * 4;
    for (int row = 0; row < target.height(); ++row) {
        const uchar* in = m_source.constScanLine(from.top() + row) + static_cast<size_t>(from.left()) * 4;
        uchar* out = m_screen.scanLine(target.top() + row) + static_cast<size_t>(target.left()) * 4;
        std::memcpy(out, in, rowBytes);
    }
    markDirty(target);
}

void ImageSurface::stretch(const QRect& dst, const QRect& src)
{
    if (!m_valid || dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0)
        return;
    const QRect target = dst & m_area;
    if (target.isEmpty())
        return;

    // Nearest neighbour, sampling the centre of each target pixel. A sample
    // that falls outside the back buffer takes its nearest edge pixel.
    const long long dw = dst.width();
    const long long dh = dst.height();
    const long long sw = src.width();
    const long long sh = src.height();
    auto sourceColumn = [&](int x) {
        const long long u = x - dst.left();
        // Integer centre sampling: with dw = 4 and sw = 2, u = 0..3 gives 2/8, 6/8, 10/8 and 14/8,
        // so source columns 0, 0, 1, 1.
        const long long sx = src.left() + ((2 * u + 1) * sw) / (2 * dw);
        // Clamped to the whole area, not to src, so a sample beyond the back buffer takes its edge
        // pixel.
        return static_cast<int>(std::clamp<long long>(sx, 0, m_area.width() - 1));
    };
    auto sourceRow = [&](int y) {
        const long long v = y - dst.top();
        const long long sy = src.top() + ((2 * v + 1) * sh) / (2 * dh);
        return static_cast<int>(std::clamp<long long>(sy, 0, m_area.height() - 1));
    };

    // A band stretched only vertically keeps its columns: one straight copy
    // per row. Otherwise runs of target columns that take the same source
    // column are filled at once.
    const int firstColumn = sourceColumn(target.left());
    // With dw == sw the formula gives src.left() + u exactly. The check fails only when clamping
    // moved the first or last column.
    const bool straight = dw == sw && firstColumn == src.left() + (target.left() - dst.left())
        && sourceColumn(target.right()) == firstColumn + target.width() - 1;
    struct Run {
        int sourceX;
        int targetX;
        int length;
    };
    std::vector<Run> runs;
    if (!straight) {
        // Built once and reused on every row, since the column mapping does not depend on y.
        for (int x = target.left(); x <= target.right(); ++x) {
            const int sx = sourceColumn(x);
            if (!runs.empty() && runs.back().sourceX == sx)
                ++runs.back().length;
            else
                runs.push_back({sx, x, 1});
        }
    }

    for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(m_source.constScanLine(sourceRow(y)));
        auto* out = reinterpret_cast<quint32*>(m_screen.scanLine(y));
        if (straight) {
            std::memcpy(out + target.left(), in + firstColumn,
                        static_cast<size_t>(target.width()) * 4);
            continue;
        }
        for (const Run& run : runs)
            std::fill_n(out + run.targetX, run.length, in[run.sourceX]);
    }
    markDirty(target);
}

void ImageSurface::markDirty(const QRect& r)
{
    // Right and bottom are inclusive: pixels 10..40 mark cells 0..2. Callers pass rectangles
    // already clipped to the area, so the indices stay inside the grid.
    const int x0 = r.left() / kCell;
    const int x1 = r.right() / kCell;
    const int y0 = r.top() / kCell;
    const int y1 = r.bottom() / kCell;
    for (int cy = y0; cy <= y1; ++cy) {
        std::uint8_t* row = m_cells.data() + static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX);
        std::memset(row + x0, 1, static_cast<size_t>(x1 - x0 + 1));
    }
    m_dirtyAny = true;
}

QRegion ImageSurface::takeDirty()
{
    QRegion region;
    if (!m_dirtyAny)
        return region;
    // Whole cells, merged into spans per cell row: the rectangles come out
    // sorted by y then x, never overlapping or touching sideways, and of one
    // height per band, which is what QRegion::setRects expects.
    std::vector<QRect> rects;
    for (int cy = 0; cy < m_cellsY; ++cy) {
        const std::uint8_t* row = m_cells.data() + static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX);
        int cx = 0;
        while (cx < m_cellsX) {
            if (!row[cx]) {
                ++cx;
                continue;
            }
            const int start = cx;
            while (cx < m_cellsX && row[cx])
                ++cx;
            // The last cell column or row can reach past W or H, hence the clip to the area.
            rects.push_back(QRect(start * kCell, cy * kCell, (cx - start) * kCell, kCell) & m_area);
        }
    }
    // Cleared so the next call reports only later changes.
    std::fill(m_cells.begin(), m_cells.end(), 0);
    m_dirtyAny = false;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// ---------------------------------------------------------------------------
// RecordingSurface

void RecordingSurface::copy(const QRect& dst, const QPoint& src)
{
    // The source gets dst's size, and nothing is clipped.
    pieces.push_back({Kind::Copy, dst, QRect(src, dst.size())});
}

void RecordingSurface::stretch(const QRect& dst, const QRect& src)
{
    pieces.push_back({Kind::Stretch, dst, src});
}

// ---------------------------------------------------------------------------
// TransitionEngine

TransitionEngine::TransitionEngine(QObject* parent)
    : QObject(parent)
    , m_random(1)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kStepPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &TransitionEngine::tick);
}

TransitionEngine::~TransitionEngine()
{
    // Whoever owns the idle callback may already be gone: end quietly.
    m_timer.stop();
    m_running = false;
}

void TransitionEngine::seedRandom(std::uint32_t seed)
{
    m_random.seed(seed);
}

void TransitionEngine::forceEffect(int index)
{
    // -1 returns to random choice; any other out-of-range index is ignored.
    if (index >= -1 && index < kEffectCount)
        m_forced = index;
}

void TransitionEngine::setIdleCallback(std::function<void()> callback)
{
    m_idle = std::move(callback);
}

void TransitionEngine::setDirtyCallback(std::function<void(const QRegion&)> callback)
{
    m_dirty = std::move(callback);
}

void TransitionEngine::setTimerEnabled(bool enabled)
{
    m_timerEnabled = enabled;
    // Disabling stops the timer but not the transition; tick or runToEnd can still drive it, and
    // enabling resumes the timer if one is running.
    if (!enabled)
        m_timer.stop();
    else if (m_running && !m_timer.isActive())
        m_timer.start();
}

int TransitionEngine::chooseEffect()
{
    if (m_forced >= 0)
        return m_forced;
    // Uniform over every slot; the same seed and the same calls give the same sequence.
    std::uniform_int_distribution<int> slot(0, kEffectCount - 1);
    return slot(m_random);
}

bool TransitionEngine::StartTransition(int W, int H, QImage& screen, const QImage& source)
{
    if (m_running)
        return false;
    auto surface = std::make_unique<ImageSurface>(screen, source, W, H);
    if (!surface->isValid())
        return false;
    // begin resets m_imageSurface, so the new surface is stored only after begin succeeds; on
    // failure the unique_ptr frees it.
    if (!begin(W, H, surface.get()))
        return false;
    m_imageSurface = std::move(surface);
    return true;
}

bool TransitionEngine::StartTransition(int W, int H, TransitionSurface& surface)
{
    // The caller's surface must outlive the transition. No dirty regions are reported, since
    // m_imageSurface is null.
    return begin(W, H, &surface);
}

bool TransitionEngine::begin(int W, int H, TransitionSurface* surface)
{
    if (m_running || W <= 0 || H <= 0)
        return false;
    // The steps need an event loop on this thread to be driven by the timer.
    if (m_timerEnabled && (!QCoreApplication::instance() || !thread()->eventDispatcher()))
        return false;

    m_w = W;
    m_h = H;
    m_effectIndex = chooseEffect();
    m_effect = effectRoutine(m_effectIndex);
    m_step = 1;
    m_phase = false;
    m_surface = surface;
    m_imageSurface.reset();
    m_running = true;
    if (m_timerEnabled)
        m_timer.start();
    return true;
}

void TransitionEngine::StopTransition()
{
    if (!m_running)
        return;
    // Cleared before the idle callback, so the callback can start a new transition.
    m_running = false;
    m_timer.stop();
    m_surface = nullptr;
    m_imageSurface.reset();
    if (m_idle)
        m_idle();
}

void TransitionEngine::tick()
{
    if (!m_running)
        return;
    const StepResult result = m_effect(*m_surface, EffectStep{m_w, m_h, m_step, m_phase});
    if (m_imageSurface && m_imageSurface->hasDirty()) {
        const QRegion dirty = m_imageSurface->takeDirty();
        if (m_dirty)
            m_dirty(dirty);
    }
    // The dirty callback may call StopTransition, which nulls m_surface.
    if (!m_running)  // stopped from the repaint
        return;
    switch (result) {
    case StepResult::Continue:
        ++m_step;
        break;
    case StepResult::EndOfPass:
        // Restarts the step count for the effect's second pass.
        m_step = 1;
        m_phase = true;
        break;
    case StepResult::Finished:
        // Incremented before stopping, so a transition started from the idle callback keeps the
        // step 1 that begin set.
        ++m_step;
        StopTransition();
        break;
    }
}

int TransitionEngine::runToEnd(int maxSteps)
{
    int steps = 0;
    // The return equals maxSteps when the transition is still running.
    while (m_running && steps < maxSteps) {
        tick();
        ++steps;
    }
    return steps;
}

} // namespace pictura
