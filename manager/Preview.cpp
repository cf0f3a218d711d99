// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preview.h"

#include <exception>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "Appmessage.h"
#include "Albumini.h"
#include "Caption.h"
#include "Captiondraw.h"
#include "Colorref.h"
#include "Common.h"
#include "Pipeline.h"
#include "ShowWindow.h"

namespace pictura::manager {

TPreviewForm::TPreviewForm(ListItemData& item, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_item(item)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(tr("PreviewForm"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    // Decoded once: a picture that cannot be decoded is reported once, not on
    // every repaint, and the preview still shows the caption.
    try {
        m_picture = DecodePicture(Source::file(m_item.path),
                                  WholePicture(colorFromRef(static_cast<std::uint32_t>(m_item.backgroundColor))))
                        .bitmap;
    } catch (const std::exception& error) {
        m_picture = QImage();
        ShowMessage(owner, QString::fromUtf8(error.what()), platform::MsgIcon::Error);
    }

    // Without a window manager a maximised window keeps its own size, so
    // cover the screen first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TPreviewForm::FormResize()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    m_backImage = QImage(size, QImage::Format_RGB32);
    m_backImage.fill(Qt::black);
}

void TPreviewForm::Render(QSize size)
{
    if (m_backImage.size() != size) {
        m_backImage = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    }
    m_backImage.fill(Qt::black);
    QPainter painter(&m_backImage);
    const int width = m_backImage.width();
    const int height = m_backImage.height();
    if (!m_picture.isNull())
        PlacePicturePreview(painter, width, height, m_picture, Settings.ShowPictureType);
    if (Settings.ShowComment)
        DrawCaption(painter, Caption::fromBytes(m_item.captionBlock), width, height);
}

void TPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TPreviewForm::paintEvent(QPaintEvent*)
{
    // Composed in device pixels, as the show composes its frames, and drawn
    // 1:1.
    const qreal ratio = devicePixelRatioF();
    Render(DevicePixelSize(size(), ratio));
    m_backImage.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(0, 0, m_backImage);
}

void TPreviewForm::keyPressEvent(QKeyEvent* event)
{
    // Escape closes; every other key is swallowed so that Enter does not end
    // the preview as a dialog's default key would.
    if (event->key() == Qt::Key_Escape)
        reject();
    event->accept();
}

} // namespace pictura::manager
