// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thumbnailcell.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include "Brokenpicture.h"

namespace pictura {

void DrawThumbnailCell(QPainter& painter, const QPoint& topLeft, int box, const QImage& thumbnail,
                       const ThumbnailCell& cell, const QColor& highlight, const QColor& background,
                       const QString& name, const QFont& font, const QColor& textColor)
{
    // Saving and restoring keeps the pen and brush set here from leaking into the caller's
    // painter.
    painter.save();
    QPen pen(cell.selected ? highlight : QColor(0xC0, 0xC0, 0xC0));
    pen.setWidth(cell.selected ? 3 : 1);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(background);
    // The outline is drawn around a square of side box + 1, so a one-pixel pen covers box + 2
    // pixels and leaves a box-by-box interior starting at topLeft + (1, 1). The three-pixel
    // selected pen spreads over that edge as well.
    painter.drawRect(QRect(topLeft, QSize(box + 1, box + 1)));
    const QPoint inside = topLeft + QPoint(1, 1);
    if (!thumbnail.isNull()) {
        // Made in device pixels: placed by its size in logical pixels.
        const int w = qRound(thumbnail.deviceIndependentSize().width());
        const int h = qRound(thumbnail.deviceIndependentSize().height());
        painter.drawImage(inside + QPoint((box - w) / 2, (box - h) / 2), thumbnail);
    } else if (cell.broken) {
        // The sign is drawn only when there is no thumbnail. A cell that is neither loaded nor
        // broken shows just its background.
        DrawBrokenPicture(painter, QRect(inside, QSize(box, box)), name, font, textColor);
    }
    painter.restore();
}

} // namespace pictura
