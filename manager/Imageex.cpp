// SPDX-License-Identifier: GPL-3.0-or-later
#include "Imageex.h"

#include <algorithm>
#include <filesystem>

#include <QFontMetrics>
#include <QPainter>

namespace pictura::manager {

TImageEx::TImageEx(QWidget* parent)
    : QWidget(parent), m_decoder(pictureDecoder())
{
}

void TImageEx::LoadFromFile(const std::string& path)
{
    if (path.empty()) {
        ClearPicture();
        return;
    }
    QImage bitmap;
    QSize size;
    // The decoder fills locals, so if it throws, the shown picture, size and file name stay
    // unchanged.
    m_decoder(path, bitmap, size);
    m_bitmap = std::move(bitmap);
    m_pictureWidth = size.width();
    m_pictureHeight = size.height();
    update();
    m_loaded = true;
    SetFileName(path);
    PictureChange();
}

void TImageEx::ClearPicture()
{
    m_loaded = false;
    m_bitmap = QImage();
    update();
    m_fileName.clear();
    PictureChange();
}

void TImageEx::SetFileName(const std::string& path)
{
    // Only the last path component is kept, so fileName() has no folder.
    m_fileName = QString::fromStdString(std::filesystem::path(path).filename().string());
}

QString TImageEx::GetPictureInfo() const
{
    if (!m_loaded)
        return {};
    return QStringLiteral("%1 x %2 x 32b").arg(m_pictureWidth).arg(m_pictureHeight);
}

void TImageEx::SetBrush(const QBrush& brush)
{
    m_brush = brush;
    update();
}

// The scale only shrinks. For a client of 200x100 and a bitmap of 400x100, the scale is min(0.5,
// 1.0) = 0.5, giving 200x50 at (0, 25). A 100x50 bitmap keeps scale 1 and sits at (50, 25).
QRect TImageEx::placement(QSize client, QSize bitmap)
{
    double scale = 1.0;
    if (bitmap.width() > client.width() || bitmap.height() > client.height())
        scale = std::min(static_cast<double>(client.width()) / bitmap.width(),
                         static_cast<double>(client.height()) / bitmap.height());
    const int w = static_cast<int>(bitmap.width() * scale);
    const int h = static_cast<int>(bitmap.height() * scale);
    return QRect((client.width() - w) / 2, (client.height() - h) / 2, w, h);
}

void TImageEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With nothing loaded, the brush fills the control and "No picture" is centred using the
    // widget font's metrics.
    if (!m_loaded || m_bitmap.isNull()) {
        painter.fillRect(rect(), m_brush);
        const QString text = tr("No picture");
        const QFontMetrics metrics(font());
        const int tw = metrics.horizontalAdvance(text);
        const int th = metrics.height();
        painter.setClipRect(rect());
        painter.drawText(QRect((width() - tw) / 2, (height() - th) / 2, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
        return;
    }
    // The draw rectangle is refreshed only here, so drawRect() reports the last paint and not the
    // current size.
    m_drawRect = placement(size(), m_bitmap.size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_drawRect, m_bitmap);
}

void TImageEx::mouseDoubleClickEvent(QMouseEvent*)
{
    emit OnDblClick();
}

} // namespace pictura::manager
