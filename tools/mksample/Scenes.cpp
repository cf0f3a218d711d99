// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace pictura::sample {

namespace {

constexpr double kPi = 3.14159265358979323846;


// Soft out-of-focus discs behind the flower.
void paintBokeh(QPainter& p, int w, int h, std::mt19937& rng)
{
    // Draws 45 discs, each with a centre anywhere in the image, a radius of 20 to 90 px and a peak
    // opacity of 0.05 to 0.22. Every value comes from the caller's generator, so the same seed
    // gives the same discs.
    std::uniform_real_distribution<double> x(0, w), y(0, h), r(20, 90), a(0.05, 0.22);
    for (int i = 0; i < 45; ++i) {
        const QPointF c(x(rng), y(rng));
        const double radius = r(rng);
        QRadialGradient g(c, radius);
        // Two of every three discs (i % 3 nonzero) are pale yellow, and every third one (i = 0, 3,
        // 6, ...) is pale green.
        QColor inner = i % 3 ? QColor(255, 250, 210) : QColor(200, 255, 220);
        inner.setAlphaF(static_cast<float>(a(rng)));
        QColor outer = inner;
        outer.setAlphaF(0);
        // Full alpha holds out to 80% of the radius and fades to transparent over the last 20%,
        // which gives each disc its soft edge.
        g.setColorAt(0, inner);
        g.setColorAt(0.8, inner);
        g.setColorAt(1, outer);
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, radius, radius);
    }
}

// Draws a leaf from base, pointing angle degrees clockwise. Two mirrored cubic curves meet at the
// base and at the tip (length, 0), and the leaf is widest about a quarter of the way out. save and
// restore keep the translation and rotation out of later drawing.
void paintLeaf(QPainter& p, QPointF base, double angle, double length)
{
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.cubicTo(length * 0.3, -length * 0.28, length * 0.75, -length * 0.22, length, 0);
    leaf.cubicTo(length * 0.75, length * 0.22, length * 0.3, length * 0.28, 0, 0);
    // The gradient runs across the leaf rather than along it: lighter on the side with y < 0
    // before rotation, darker on the other side.
    QLinearGradient g(0, -length * 0.25, 0, length * 0.25);
    g.setColorAt(0, QColor(70, 150, 60));
    g.setColorAt(1, QColor(25, 90, 35));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 70, 25), 2));
    p.drawPath(leaf);
    // A faint midrib from 4 px out to 90% of the length, so it stops short of both the base and
    // the tip.
    p.setPen(QPen(QColor(140, 200, 110, 160), 2));
    p.drawLine(QPointF(4, 0), QPointF(length * 0.9, 0));
    p.restore();
}

// Spreads count petals evenly around centre, turning each one 360/count degrees past the previous
// plus offset; with 14 petals they sit about 25.7 degrees apart. Each petal is a lens of the given
// length and half-width, shaded from base at the centre to tip at the end.
void paintPetals(QPainter& p, QPointF centre, int count, double length, double width,
                 double offset, QColor tip, QColor base)
{
    for (int i = 0; i < count; ++i) {
        // Each petal starts from the saved state, so the rotations do not add up from one petal to
        // the next.
        p.save();
        p.translate(centre);
        p.rotate(offset + 360.0 * i / count);
        QPainterPath petal;
        petal.moveTo(0, 0);
        petal.cubicTo(length * 0.35, -width, length * 0.9, -width * 0.8, length, 0);
        petal.cubicTo(length * 0.9, width * 0.8, length * 0.35, width, 0, 0);
        QLinearGradient g(0, 0, length, 0);
        g.setColorAt(0, base);
        g.setColorAt(1, tip);
        p.setBrush(g);
        p.setPen(QPen(base.darker(130), 1.5));
        p.drawPath(petal);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.2));
        p.drawLine(QPointF(length * 0.15, 0), QPointF(length * 0.85, 0));
        p.restore();
    }
}

} // namespace

// Later shapes cover earlier ones, in this order: background, bokeh, stem, leaves, back petals,
// front petals, seed disc, seeds and bud. The generator's seed is fixed, so the pixels depend only
// on w and h.
QImage paintFlower(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The background centre sits right of middle and above it, with a radius of 0.8 w, so the
    // corners fall towards the darkest stop.
    QRadialGradient sky(QPointF(w * 0.55, h * 0.4), w * 0.8);
    sky.setColorAt(0, QColor(150, 200, 160));
    sky.setColorAt(0.6, QColor(60, 120, 90));
    sky.setColorAt(1, QColor(20, 55, 45));
    p.fillRect(image.rect(), sky);
    std::mt19937 rng(20261213);
    paintBokeh(p, w, h, rng);

    // Stem and leaves.
    const QPointF head(w * 0.52, h * 0.38);
    QPainterPath stem;
    // The stem starts below the bottom edge (1.02 h), which keeps its round cap out of the image.
    // It ends at the flower head.
    stem.moveTo(w * 0.47, h * 1.02);
    stem.cubicTo(w * 0.56, h * 0.8, w * 0.46, h * 0.6, head.x(), head.y());
    // With no brush, the open stem path is only stroked and never filled between its ends.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(35, 100, 40), w * 0.014, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    // The two leaves come from slightly different heights of the stem and point in roughly
    // opposite directions.
    paintLeaf(p, QPointF(w * 0.505, h * 0.78), -28, w * 0.2);
    paintLeaf(p, QPointF(w * 0.49, h * 0.88), 200, w * 0.17);

    // Two rings of petals, the back ring darker.
    const double r = std::min(w, h) * 0.3;
    // Petal length is 30% of the smaller side (r = 230.4 for 1024 x 768). The back ring is turned
    // 12 degrees, close to half the 25.7-degree spacing, so its petals show between those of the
    // front ring. The front ring is drawn later, slightly shorter and lighter.
    paintPetals(p, head, 14, r, r * 0.2, 12, QColor(200, 40, 110), QColor(120, 10, 60));
    paintPetals(p, head, 14, r * 0.88, r * 0.19, 0, QColor(255, 150, 200), QColor(210, 50, 120));

    // The seed disc: golden-angle spiral of seeds.
    const double disc = r * 0.3;
    // The disc has a radius of 0.3 r (about 69 px at 1024 x 768). It is drawn before the seeds so
    // that they sit on top of it.
    QRadialGradient d(head, disc);
    d.setColorAt(0, QColor(255, 210, 60));
    d.setColorAt(0.7, QColor(230, 140, 20));
    d.setColorAt(1, QColor(130, 60, 10));
    p.setBrush(d);
    p.setPen(Qt::NoPen);
    p.drawEllipse(head, disc, disc);
    // The golden angle in radians, pi (3 - sqrt 5), is about 2.4 (137.5 degrees). Turning each
    // seed by it keeps the seeds from lining up in spokes.
    const double golden = kPi * (3 - std::sqrt(5.0));
    for (int i = 0; i < 260; ++i) {
        // The radius grows with the square root of i, so each seed covers about the same area.
        // Seed 0 sits at the centre and seed 259 at 0.95 disc times sqrt(259/260), just inside the
        // edge.
        const double rr = disc * 0.95 * std::sqrt(i / 260.0);
        const QPointF s(head.x() + rr * std::cos(i * golden), head.y() + rr * std::sin(i * golden));
        // The red channel cycles through five shades, from 110 to 158 in steps of 12.
        p.setBrush(QColor(110 + (i % 5) * 12, 55, 15));
        p.drawEllipse(s, disc * 0.035, disc * 0.035);
    }
    // A small bud on the side.
    paintPetals(p, QPointF(w * 0.2, h * 0.62), 7, r * 0.3, r * 0.09, 40, QColor(255, 170, 210),
                QColor(200, 60, 130));
    // The bud's centre uses the same point as its petals, so it covers the spot where they meet.
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(QPointF(w * 0.2, h * 0.62), r * 0.06, r * 0.06);
    // Painting ends before the image is returned, so the painter no longer holds it.
    p.end();
    return image;
}

namespace {

// A ridge line by midpoint displacement: count + 1 heights.
std::vector<double> ridge(int count, double roughness, std::mt19937& rng)
{
    // Both end heights stay at 0. Each pass sets the midpoint of each interval of length step to
    // the mean of its two ends plus noise in [-spread, spread]. Then step is halved and spread is
    // multiplied by roughness. With count 8: step 8 sets y[4], step 4 sets y[2] and y[6], step 2
    // sets the odd indices, and step 1 ends the loop. Every interior height is set when count is a
    // power of two, as the 256 from paintRange is.
    std::vector<double> y(static_cast<std::size_t>(count) + 1, 0.0);
    std::uniform_real_distribution<double> u(-1, 1);
    double spread = 1.0;
    for (int step = count; step > 1; step /= 2) {
        for (int i = step / 2; i < count; i += step) {
            const auto a = static_cast<std::size_t>(i - step / 2);
            const auto b = static_cast<std::size_t>(i + step / 2);
            y[static_cast<std::size_t>(i)] = (y[a] + y[b]) / 2 + u(rng) * spread;
        }
        // For 256 points there are 8 passes, so the last one uses a spread of 0.55^7, about 0.015.
        // A smaller roughness gives a smoother ridge.
        spread *= roughness;
    }
    return y;
}

void paintRange(QPainter& p, int w, double horizon, double height, QColor top, QColor bottom,
                double bottomY, std::mt19937& rng)
{
    // A ridge value v maps to the height horizon - height (0.55 + 0.45 v). The ends, where v = 0,
    // sit 0.55 height above the horizon. The fill shades from top at horizon - height down to
    // bottom at bottomY.
    const int n = 256;
    const std::vector<double> y = ridge(n, 0.55, rng);
    QPainterPath path;
    // The outline starts and ends at bottomY on both image edges, so the closed path fills
    // everything between the ridge and that line.
    path.moveTo(0, bottomY);
    for (int i = 0; i <= n; ++i)
        path.lineTo(w * double(i) / n, horizon - height * (0.55 + 0.45 * y[static_cast<std::size_t>(i)]));
    path.lineTo(w, bottomY);
    path.closeSubpath();
    QLinearGradient g(0, horizon - height, 0, bottomY);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawPath(path);
}

} // namespace

// Layers are drawn in this order: sky, sun, clouds, three ranges, a mirrored lake, ripples,
// glitter, then a shore with pines. One generator seeded with seed feeds the clouds, ridges,
// ripples, glitter and trees in that order, so changing how many values an earlier layer draws
// shifts every later one.
QImage paintLandscape(int w, int h, unsigned seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The horizon is at 58% of the height, for example 556.8 for h = 960.
    const double horizon = h * 0.58;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(30, 60, 130));
    sky.setColorAt(0.55, QColor(120, 150, 200));
    sky.setColorAt(0.85, QColor(250, 190, 140));
    sky.setColorAt(1, QColor(255, 215, 160));
    // The sky stops 2 px below the horizon. Everything below it is painted by the ranges and the
    // lake.
    p.fillRect(QRectF(0, 0, w, horizon + 2), sky);

    // Sun and its glow.
    const QPointF sun(w * 0.68, horizon - h * 0.12);
    // The glow has a radius of 0.35 h and fades to alpha 0 at its edge. The sun disc, with a
    // radius of 0.035 h, is drawn over it.
    QRadialGradient glow(sun, h * 0.35);
    glow.setColorAt(0, QColor(255, 250, 220, 230));
    glow.setColorAt(0.15, QColor(255, 230, 170, 140));
    glow.setColorAt(1, QColor(255, 200, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, h * 0.35, h * 0.35);
    p.setBrush(QColor(255, 252, 235));
    p.drawEllipse(sun, h * 0.035, h * 0.035);

    // Clouds: clusters of soft ellipses.
    std::mt19937 rng(seed);
    // There are seven clouds, each made of nine flattened ellipses (height 0.45 of width). The
    // ellipses are jittered up to 7% of the width sideways and 1.8% of the height up or down,
    // around a centre in the band from 5% to 30% of the height.
    std::uniform_real_distribution<double> cx(0, w), cy(h * 0.05, h * 0.3), jitter(-1, 1);
    for (int c = 0; c < 7; ++c) {
        const QPointF centre(cx(rng), cy(rng));
        for (int k = 0; k < 9; ++k) {
            const QPointF at(centre.x() + jitter(rng) * w * 0.07, centre.y() + jitter(rng) * h * 0.018);
            // The horizontal radius is 3% to 5% of the width.
            const double rx = w * (0.03 + 0.02 * std::abs(jitter(rng)));
            QRadialGradient g(at, rx);
            g.setColorAt(0, QColor(255, 245, 240, 120));
            g.setColorAt(1, QColor(255, 240, 235, 0));
            p.setBrush(g);
            p.drawEllipse(at, rx, rx * 0.45);
        }
    }

    // Mountain ranges, far to near.
    paintRange(p, w, horizon, h * 0.30, QColor(140, 140, 185), QColor(170, 160, 190), horizon + 1, rng);
    // Each nearer range is lower and darker and covers the foot of the one behind it. The nearest
    // one rises from 2% of the height below the horizon.
    paintRange(p, w, horizon, h * 0.20, QColor(85, 95, 140), QColor(120, 120, 160), horizon + 1, rng);
    paintRange(p, w, horizon + h * 0.02, h * 0.12, QColor(45, 75, 80), QColor(60, 90, 90), horizon + 2, rng);

    // The lake mirrors the sky and the ranges, darker and with ripples.
    const QImage above = image.copy(0, static_cast<int>(horizon - h * 0.42), w, static_cast<int>(h * 0.42));
    p.save();
    p.translate(0, horizon);
    // Flipping y around the horizon puts the strip upside down from the horizon to horizon + 0.42
    // h. Since 0.58 h + 0.42 h = h, that reaches the bottom edge.
    p.scale(1, -1);
    p.setOpacity(0.75);
    p.drawImage(QRectF(0, -h * 0.42, w, h * 0.42), above);
    p.restore();
    // The tint gets stronger towards the bottom, from alpha 60 at the horizon to alpha 200 at the
    // bottom edge.
    QLinearGradient water(0, horizon, 0, h);
    water.setColorAt(0, QColor(20, 40, 80, 60));
    water.setColorAt(1, QColor(10, 25, 55, 200));
    p.fillRect(QRectF(0, horizon, w, h - horizon), water);
    std::uniform_real_distribution<double> rx(0, w), ry(horizon + 4, h * 0.92), rl(15, 90);
    for (int i = 0; i < 260; ++i) {
        const double y = ry(rng);
        const double x = rx(rng);
        // Ripple length grows linearly with depth below the horizon: near zero just under it, and
        // up to twice the 15 to 90 px draw at the bottom edge. Ripples stop at 92% of the height.
        const double len = rl(rng) * (y - horizon) / (h - horizon) * 2;
        p.setPen(QPen(QColor(255, 235, 200, 40 + (i % 4) * 15), 1.2));
        p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
    // The sun's glitter path.
    for (int i = 0; i < 80; ++i) {
        // The 80 streaks are spaced (h - horizon)/95 apart, so they cover about 83% of the water.
        // Each row is 1.6 px wider and one alpha step fainter than the one above. The left end
        // reaches farther from sun.x (half) than the right end (half * 0.5).
        const double y = horizon + 3 + i * (h - horizon) / 95.0;
        const double half = 8 + i * 1.6;
        p.setPen(QPen(QColor(255, 230, 170, 150 - i), 1.5));
        p.drawLine(QPointF(sun.x() - half + jitter(rng) * half * 0.5, y),
                   QPointF(sun.x() + half * 0.5 + jitter(rng) * half * 0.4, y));
    }

    // Near shore with pines.
    QPainterPath shore;
    shore.moveTo(0, h);
    shore.lineTo(0, h * 0.83);
    shore.cubicTo(w * 0.15, h * 0.8, w * 0.3, h * 0.9, w * 0.42, h * 0.93);
    shore.cubicTo(w * 0.5, h * 0.96, w * 0.55, h, w * 0.6, h);
    shore.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 35, 25));
    p.drawPath(shore);
    // Fourteen pines stand in the left 38% of the width, each 12% to 30% of h tall. Their base is
    // 0.86 h + (x / w) 0.2 h, so pines farther right stand lower, following the shore.
    std::uniform_real_distribution<double> tx(0, w * 0.38), th(h * 0.12, h * 0.3);
    for (int i = 0; i < 14; ++i) {
        const double x = tx(rng);
        const double height = th(rng);
        const double baseY = h * 0.86 + (x / w) * h * 0.2;
        for (int tier = 0; tier < 5; ++tier) {
            // Five overlapping triangles are drawn from the top down. Each one starts 17% of the
            // height lower, is 3.5% of the height wider on each side, and is slightly lighter than
            // the one above.
            const double top = baseY - height + tier * height * 0.17;
            const double half = height * (0.09 + tier * 0.035);
            QPolygonF tierShape;
            tierShape << QPointF(x, top) << QPointF(x - half, top + height * 0.28)
                      << QPointF(x + half, top + height * 0.28);
            p.setBrush(QColor(10 + tier * 3, 30 + tier * 4, 20 + tier * 2));
            p.drawPolygon(tierShape);
        }
    }
    p.end();
    return image;
}

// The same random offset goes to red, green and blue of each pixel, so the grain changes
// brightness but not hue. Results are clamped to 0..255. Rows are written as QRgb, which needs a
// 32-bit format such as the one the painters here produce. A given seed always gives the same
// pattern.
void addGrain(QImage& image, unsigned seed, int amplitude)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = noise(rng);
            const QRgb p = row[x];
            // qRgb sets alpha to 255.
            row[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                          std::clamp(qBlue(p) + n, 0, 255));
        }
    }
}

} // namespace pictura::sample
