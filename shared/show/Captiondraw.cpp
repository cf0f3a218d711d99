// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captiondraw.h"

#include <algorithm>
#include <limits>

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "Colorref.h"

namespace pictura {

namespace {

// Flags of the caption's text: word breaking, no mnemonics ("&" stays "&").
// The layout width is W / 2 even when a single word is wider, so the text may
// run past the rectangle instead of being clipped.
constexpr int kCaptionTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;

constexpr int kRightMargin = 10;
constexpr int kDefaultPixelSize = 19;
// A font record comes from catalogues and packages; a silly height must not
// make the text engine render glyphs the size of a house.
constexpr int kMaxPixelSize = 1000;

QString commentForDrawing(const Caption& block)
{
    QString text = QString::fromUtf8(block.commentText());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QRect placeCaption(const Caption& block, const QFontMetrics& metrics, const QString& text,
                   int W, int H)
{
    const int half = W / 2;
    const QRect measured = metrics.boundingRect(QRect(0, 0, std::max(half, 0), std::numeric_limits<int>::max() / 4),
                                                kCaptionTextFlags, text);
    const int tw = measured.width();
    const int h = measured.height();
    switch (block.corner()) {
    case CaptionPosition::LeftBottom:
        return QRect(QPoint(0, H - h), QPoint(tw - 1, H - 1));
    case CaptionPosition::LeftTop:
        return QRect(QPoint(0, 0), QPoint(tw - 1, h - 1));
    case CaptionPosition::RightTop:
        return QRect(QPoint(W - tw - kRightMargin, 0), QPoint(W - kRightMargin - 1, h - 1));
    case CaptionPosition::RightBottom:
        break;
    }
    return QRect(QPoint(W - tw - kRightMargin, H - h), QPoint(W - kRightMargin - 1, H - 1));
}

} // namespace

QFont captionFont(const LogFont& record)
{
    QFont font(QString::fromUtf8(record.face()));
    // Negative heights are character heights; positive ones are cell heights,
    // which include the internal leading, so the character is a little smaller.
    const std::int64_t height = record.height;
    std::int64_t pixels = height < 0 ? -height : height;
    if (pixels == 0)
        pixels = kDefaultPixelSize;
    pixels = std::clamp<std::int64_t>(pixels, 1, kMaxPixelSize);
    font.setPixelSize(static_cast<int>(pixels));
    if (height > 0) {
        const int cell = QFontMetrics(font).height();
        if (cell > 0) {
            const std::int64_t scaled = pixels * pixels / cell;
            font.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(scaled, 1, kMaxPixelSize)));
        }
    }
    // Weight 0 means "don't care", which draws as normal.
    const int weight = record.weight == 0 ? 400 : std::clamp(record.weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

QRect captionRect(const Caption& block, int W, int H)
{
    const QString text = commentForDrawing(block);
    if (text.isEmpty())
        return QRect();
    return placeCaption(block, QFontMetrics(captionFont(block.font)), text, W, H);
}

void DrawCaption(QPainter& dc, const Caption& block, int W, int H)
{
    const QString text = commentForDrawing(block);
    if (text.isEmpty())
        return;
    dc.save();
    dc.setFont(captionFont(block.font));
    const QRect rect = placeCaption(block, dc.fontMetrics(), text, W, H);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(colorFromRef(block.textColor));
    // Lay out at the measuring width so the lines break exactly as measured.
    dc.drawText(QRect(rect.left(), rect.top(), std::max(W / 2, 0), rect.height()), kCaptionTextFlags, text);
    dc.restore();
}

} // namespace pictura
