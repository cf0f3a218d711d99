// SPDX-License-Identifier: GPL-3.0-or-later
#include "Switchpic.h"

// Standard library
#include <algorithm>
#include <cstring>
#include <type_traits>

// Qt
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace pictura {

namespace {

constexpr int kCell = 16;     // side of a dirty-grid cell in pixels, and band height
constexpr int kMergeGap = 8;  // clean cells between two dirty ones that still join them

bool is32Bit(const QImage& image)
{
    return !image.isNull() && image.depth() == 32;
}

} // namespace

// ---------------------------------------------------------------------------
// ImageSurface

ImageSurface::ImageSurface(QImage& screen, const QImage& source, int W, int H)
    : m_area(0, 0, std::max(W, 0), std::max(H, 0))
{
    m_valid = W > 0 && H > 0 && is32Bit(screen) && is32Bit(source)
        && screen.format() == source.format() && screen.width() >= W && screen.height() >= H
        && source.width() >= W && source.height() >= H;
    if (!m_valid)
        return;
    m_cellsX = (W + kCell - 1) / kCell;
    m_cellsY = (H + kCell - 1) / kCell;
    m_cells.assign(static_cast<size_t>(m_cellsX) * static_cast<size_t>(m_cellsY), 0);
    m_done.assign(m_cells.size(), 0);
    m_bands.resize(static_cast<size_t>(m_cellsY));
    // Rows are reached through the raw pixels: scanLine() would check for a
    // shared copy on every row of every piece.
    m_screenBits = screen.bits();
    m_screenStride = static_cast<size_t>(screen.bytesPerLine());
    m_sourceBits = source.constBits();
    m_sourceStride = static_cast<size_t>(source.bytesPerLine());
}

void ImageSurface::copy(const QRect& dst, const QPoint& src)
{
    if (!m_valid || dst.width() <= 0 || dst.height() <= 0)
        return;
    // Clip the target to the screen, then the matching source rectangle to
    // the back buffer, and carry each cut over to the other side.
    const QPoint offset = src - dst.topLeft();
    QRect target = dst & m_area;
    if (target.isEmpty())
        return;
    const QRect from = target.translated(offset) & m_area;
    if (from.isEmpty())
        return;
    target = from.translated(-offset);
    if (offset.isNull()) {
        copyInPlace(target);
        return;
    }
    markDirty(target);
    forget(target);
    put(Piece{target, from.topLeft(), -1});
}

// Most effects copy the new picture in place and cover the same part of the
// screen again on every step (a growing box, the far side of a turning
// line). A cell whose every row an in-place piece has spanned already holds
// the new picture: it is neither copied nor repainted again.
void ImageSurface::copyInPlace(const QRect& target)
{
    const int x0 = target.left() / kCell;
    const int x1 = target.right() / kCell;
    for (int cy = target.top() / kCell; cy <= target.bottom() / kCell; ++cy) {
        const int top = std::max(target.top(), cy * kCell);
        const int bottom = std::min(target.bottom(), cy * kCell + kCell - 1);
        const int cellRows = std::min(kCell, m_area.height() - cy * kCell);
        const std::uint16_t full = static_cast<std::uint16_t>((1u << cellRows) - 1);
        const std::uint16_t rows = static_cast<std::uint16_t>(((1u << (bottom - top + 1)) - 1) << (top - cy * kCell));
        std::uint16_t* done = m_done.data() + static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX);
        int cx = x0;
        while (cx <= x1) {
            if (done[cx] == full) {
                ++cx;
                continue;
            }
            const int first = cx;
            while (cx <= x1 && done[cx] != full)
                ++cx;
            const int left = std::max(target.left(), first * kCell);
            const int right = std::min(target.right(), cx * kCell - 1);
            const QRect part(left, top, right - left + 1, bottom - top + 1);
            markDirty(part);
            put(Piece{part, part.topLeft(), -1});
            for (int c = first; c < cx; ++c) {
                const int cellLeft = c * kCell;
                const int cellRight = std::min(cellLeft + kCell, m_area.width()) - 1;
                if (left <= cellLeft && right >= cellRight)
                    done[c] = static_cast<std::uint16_t>(done[c] | rows);
            }
        }
    }
}

void ImageSurface::forget(const QRect& r)
{
    for (int cy = r.top() / kCell; cy <= r.bottom() / kCell; ++cy) {
        std::uint16_t* done = m_done.data() + static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX);
        std::fill(done + r.left() / kCell, done + r.right() / kCell + 1, std::uint16_t(0));
    }
}

void ImageSurface::put(const Piece& piece)
{
    if (m_deferred)
        defer(piece);
    else
        draw(piece, piece.target.top(), piece.target.bottom());
}

void ImageSurface::stretch(const QRect& dst, const QRect& src)
{
    if (!m_valid || dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0)
        return;
    const QRect target = dst & m_area;
    if (target.isEmpty())
        return;
    markDirty(target);
    forget(target);

    // Nearest neighbour, sampling the centre of each target pixel. A sample
    // that falls outside the back buffer takes its nearest edge pixel.
    Stretch plan;
    plan.dst = dst;
    plan.src = src;
    const long long dw = dst.width();
    const long long sw = src.width();
    auto sourceColumn = [&](int x) {
        const long long u = x - dst.left();
        const long long sx = src.left() + ((2 * u + 1) * sw) / (2 * dw);
        return static_cast<int>(std::clamp<long long>(sx, 0, m_area.width() - 1));
    };
    // A band stretched only vertically keeps its columns: one straight copy
    // per row. Otherwise runs of target columns that take the same source
    // column are filled at once.
    plan.firstColumn = sourceColumn(target.left());
    plan.straight = dw == sw && plan.firstColumn == src.left() + (target.left() - dst.left())
        && sourceColumn(target.right()) == plan.firstColumn + target.width() - 1;
    if (!plan.straight) {
        for (int x = target.left(); x <= target.right(); ++x) {
            const int sx = sourceColumn(x);
            if (!plan.runs.empty() && plan.runs.back().sourceX == sx)
                ++plan.runs.back().length;
            else
                plan.runs.push_back({sx, x, 1});
        }
    }
    m_stretches.push_back(std::move(plan));
    put(Piece{target, QPoint(), static_cast<int>(m_stretches.size()) - 1});
    if (!m_deferred)
        m_stretches.clear();
}

void ImageSurface::setDeferred(bool deferred)
{
    flush();
    m_deferred = deferred;
}

void ImageSurface::defer(const Piece& piece)
{
    const int index = static_cast<int>(m_pieces.size());
    m_pieces.push_back(piece);
    for (int band = piece.target.top() / kCell; band <= piece.target.bottom() / kCell; ++band)
        m_bands[static_cast<size_t>(band)].push_back(index);
}

void ImageSurface::flush()
{
    if (m_pieces.empty())
        return;
    // Band by band, and in each band the pieces in the order they came: every
    // pixel ends as if the pieces had been drawn one after the other, while
    // the rows of a band stay in the cache for all the pieces that touch it.
    // A comb of narrow pieces (the columns of an interleaving effect) is
    // drawn row by row instead of piece by piece.
    for (size_t band = 0; band < m_bands.size(); ++band) {
        std::vector<int>& list = m_bands[band];
        const int top = static_cast<int>(band) * kCell;
        const int bottom = top + kCell - 1;
        for (std::size_t first = 0; first < list.size();) {
            const std::size_t end = combEnd(list, first, top, bottom);
            if (end - first > 1)
                drawComb(list, first, end, top, bottom);
            else
                draw(m_pieces[static_cast<size_t>(list[first])], top, bottom);
            first = end;
        }
        list.clear();
    }
    m_pieces.clear();
    m_stretches.clear();
}

void ImageSurface::draw(const Piece& piece, int top, int bottom)
{
    const QRect& target = piece.target;
    const int y0 = std::max(top, target.top());
    const int y1 = std::min(bottom, target.bottom());
    if (piece.stretch < 0) {
        const int width = target.width();
        const auto* in = reinterpret_cast<const quint32*>(
            sourceRow(y0 + piece.source.y() - target.top()) + static_cast<size_t>(piece.source.x()) * 4);
        auto* out = reinterpret_cast<quint32*>(screenRow(y0) + static_cast<size_t>(target.left()) * 4);
        const size_t inStride = m_sourceStride / 4;
        const size_t outStride = m_screenStride / 4;
        // The narrow pieces (blocks, edge pieces, blind lines) come in a few
        // fixed widths: copies of a known size compile to a few moves.
        auto rows = [&](auto bytes) {
            for (int y = y0; y <= y1; ++y, in += inStride, out += outStride)
                std::memcpy(out, in, bytes);
        };
        switch (width) {
        case 1: rows(std::integral_constant<size_t, 4>()); break;
        case 2: rows(std::integral_constant<size_t, 8>()); break;
        case 3: rows(std::integral_constant<size_t, 12>()); break;
        case 4: rows(std::integral_constant<size_t, 16>()); break;
        case 6: rows(std::integral_constant<size_t, 24>()); break;
        default: rows(static_cast<size_t>(width) * 4); break;
        }
        return;
    }
    const Stretch& plan = m_stretches[static_cast<size_t>(piece.stretch)];
    const long long dh = plan.dst.height();
    const long long sh = plan.src.height();
    for (int y = y0; y <= y1; ++y) {
        const long long v = y - plan.dst.top();
        const long long sy = plan.src.top() + ((2 * v + 1) * sh) / (2 * dh);
        const int row = static_cast<int>(std::clamp<long long>(sy, 0, m_area.height() - 1));
        const auto* in = reinterpret_cast<const quint32*>(sourceRow(row));
        auto* out = reinterpret_cast<quint32*>(screenRow(y));
        if (plan.straight) {
            std::memcpy(out + target.left(), in + plan.firstColumn, static_cast<size_t>(target.width()) * 4);
            continue;
        }
        for (const Run& run : plan.runs)
            std::fill_n(out + run.targetX, run.length, in[run.sourceX]);
    }
}

std::size_t ImageSurface::combEnd(const std::vector<int>& list, std::size_t first, int top, int bottom) const
{
    constexpr int kToothMaxWidth = 16;
    const Piece& head = m_pieces[static_cast<size_t>(list[first])];
    const int width = head.target.width();
    if (head.stretch >= 0 || width > kToothMaxWidth)
        return first + 1;
    const int y0 = std::max(top, head.target.top());
    const int y1 = std::min(bottom, head.target.bottom());
    const QPoint offset = head.source - head.target.topLeft();
    int stride = 0;
    std::size_t end = first + 1;
    for (const Piece* before = &head; end < list.size(); ++end) {
        const Piece& next = m_pieces[static_cast<size_t>(list[end])];
        const int step = next.target.left() - before->target.left();
        if (next.stretch >= 0 || next.target.width() != width || next.source - next.target.topLeft() != offset
            || std::max(top, next.target.top()) != y0 || std::min(bottom, next.target.bottom()) != y1
            || step < width || (stride != 0 && step != stride))
            break;
        stride = step;
        before = &next;
    }
    return end;
}

void ImageSurface::drawComb(const std::vector<int>& list, std::size_t first, std::size_t end, int top, int bottom)
{
    const Piece& head = m_pieces[static_cast<size_t>(list[first])];
    const int y0 = std::max(top, head.target.top());
    const int y1 = std::min(bottom, head.target.bottom());
    const int dy = head.source.y() - head.target.top();
    const int dx = head.source.x() - head.target.left();
    const int width = head.target.width();
    const int stride = m_pieces[static_cast<size_t>(list[first + 1])].target.left() - head.target.left();
    const int teeth = static_cast<int>(end - first);
    auto rows = [&](auto bytes) {
        for (int y = y0; y <= y1; ++y) {
            const auto* in = reinterpret_cast<const quint32*>(sourceRow(y + dy)) + head.target.left() + dx;
            auto* out = reinterpret_cast<quint32*>(screenRow(y)) + head.target.left();
            for (int t = 0; t < teeth; ++t, in += stride, out += stride)
                std::memcpy(out, in, bytes);
        }
    };
    switch (width) {
    case 4: rows(std::integral_constant<size_t, 16>()); break;
    case 6: rows(std::integral_constant<size_t, 24>()); break;
    case 8: rows(std::integral_constant<size_t, 32>()); break;
    default: rows(static_cast<size_t>(width) * 4); break;
    }
}

void ImageSurface::markDirty(const QRect& r)
{
    const int x0 = r.left() / kCell;
    const int x1 = r.right() / kCell;
    const int y0 = r.top() / kCell;
    const int y1 = r.bottom() / kCell;
    for (int cy = y0; cy <= y1; ++cy) {
        const size_t rowStart = static_cast<size_t>(cy) * static_cast<size_t>(m_cellsX);
        for (int cx = x0; cx <= x1; ++cx)
            m_cells[rowStart + static_cast<size_t>(cx)] = 1;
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
    // height per band, which is what QRegion::setRects expects. Gaps of a few
    // cells are repainted too: one wider rectangle costs less than the
    // overhead of drawing two.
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
            int end = cx;  // one past the last dirty cell of the span
            while (cx < m_cellsX && cx - end <= kMergeGap) {
                if (row[cx])
                    end = cx + 1;
                ++cx;
            }
            cx = end;
            rects.push_back(QRect(start * kCell, cy * kCell, (end - start) * kCell, kCell) & m_area);
        }
    }
    std::fill(m_cells.begin(), m_cells.end(), 0);
    m_dirtyAny = false;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// ---------------------------------------------------------------------------
// RecordingSurface

void RecordingSurface::copy(const QRect& dst, const QPoint& src)
{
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
    if (!enabled)
        m_timer.stop();
    else if (m_running && !m_timer.isActive())
        m_timer.start();
}

int TransitionEngine::chooseEffect()
{
    if (m_forced >= 0)
        return m_forced;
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
    if (!begin(W, H, surface.get()))
        return false;
    surface->setDeferred(true);
    m_imageSurface = std::move(surface);
    return true;
}

bool TransitionEngine::StartTransition(int W, int H, TransitionSurface& surface)
{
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
    if (m_imageSurface)
        m_imageSurface->flush();
    if (m_imageSurface && m_imageSurface->hasDirty()) {
        const QRegion dirty = m_imageSurface->takeDirty();
        if (m_dirty)
            m_dirty(dirty);
    }
    if (!m_running)  // stopped from the repaint
        return;
    switch (result) {
    case StepResult::Continue:
        ++m_step;
        break;
    case StepResult::EndOfPass:
        m_step = 1;
        m_phase = true;
        break;
    case StepResult::Finished:
        ++m_step;
        StopTransition();
        break;
    }
}

int TransitionEngine::runToEnd(int maxSteps)
{
    int steps = 0;
    while (m_running && steps < maxSteps) {
        tick();
        ++steps;
    }
    return steps;
}

} // namespace pictura
