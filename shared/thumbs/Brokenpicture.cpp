// SPDX-License-Identifier: GPL-3.0-or-later
#include "Brokenpicture.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QString>

namespace pictura {

namespace {

// A landscape picture with a hill and a sun, torn by a zigzag crack, drawn
// as lines so that it stays sharp at every scale.
void drawTornPicture(QPainter& painter, const QRectF& area)
{
    // The sheet is the largest 4:3 landscape that fits the area; for a 120x60 area, side is
    // min(120, 80) = 80, so the sheet is 80x60.
    const qreal side = std::min(area.width(), area.height() * 4 / 3);
    const QRectF sheet(area.center().x() - side / 2, area.center().y() - side * 3 / 8, side, side * 3 / 4);
    // The stroke is a 24th of the side but never under one pixel, so tiny cells still show their
    // lines.
    const qreal line = std::max<qreal>(1.0, side / 24);
    const QColor ink(0x80, 0x80, 0x80);

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(sheet, line * 1.5, line * 1.5);
    // Maps fractions of the sheet to points; fractions outside 0 to 1 lie beyond the sheet's
    // edges.
    const auto at = [&](qreal fx, qreal fy) {
        return QPointF(sheet.left() + sheet.width() * fx, sheet.top() + sheet.height() * fy);
    };
    painter.drawPolyline(QPolygonF({at(0.08, 0.85), at(0.35, 0.45), at(0.55, 0.7), at(0.7, 0.55), at(0.92, 0.85)}));
    painter.drawEllipse(at(0.75, 0.28), sheet.width() * 0.07, sheet.width() * 0.07);

    // The crack starts above the sheet and ends below it, so it cuts through both frame edges.
    QPainterPath crack(at(0.42, -0.05));
    for (const QPointF& p : {at(0.52, 0.25), at(0.4, 0.5), at(0.55, 0.75), at(0.46, 1.05)})
        crack.lineTo(p);
    // Drawn last, thicker and in red, so it lies over the scene lines it crosses.
    painter.setPen(QPen(QColor(0xD0, 0x30, 0x30), line * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(crack);
}

} // namespace

void DrawBrokenPicture(QPainter& painter, const QRect& box, const QString& name, const QFont& font,
                       const QColor& textColor)
{
    // Pen, brush, font and render hints set here are undone by restore, leaving the caller's
    // painter as it was.
    painter.save();
    const QFontMetrics metrics(font);
    const int margin = std::max(2, box.width() / 12);
    QRectF symbol = QRectF(box).adjusted(margin, margin, -margin, -margin);
    if (!name.isEmpty()) {
        // The text row sits one margin above the box's bottom, inset two pixels on each side.
        const QRect text(box.left() + 2, box.bottom() - metrics.height() - margin + 1, box.width() - 4,
                         metrics.height());
        symbol.setBottom(text.top() - margin);
        painter.setFont(font);
        painter.setPen(textColor);
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(name, Qt::ElideMiddle, text.width()));
    }
    // When the name leaves almost no room, only the name is drawn.
    if (symbol.height() > 4 && symbol.width() > 4)
        drawTornPicture(painter, symbol);
    painter.restore();
}

} // namespace pictura
