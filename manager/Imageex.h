// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include <QBrush>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "Loadimage.h"

namespace pictura::manager {

// A light preview: one picture file scaled down to fit (never enlarged),
// centred, or the text "No picture". Reports the picture's file name and
// full size.
class TImageEx : public QWidget {
    Q_OBJECT
public:
    explicit TImageEx(QWidget* parent = nullptr);

    // Shows a picture file; an empty path clears the control. Throws the
    // decoder's error for a picture that cannot be decoded, leaving file
    // name, size and picture as they were.
    void LoadFromFile(const std::string& path);
    void ClearPicture();

    // "w x h x 32b" while a picture is shown, else empty.
    QString GetPictureInfo() const;
    const QString& fileName() const { return m_fileName; }
    bool loaded() const { return m_loaded; }
    // Where the picture was last drawn, in client coordinates.
    QRect drawRect() const { return m_drawRect; }

    const QBrush& Brush() const { return m_brush; }
    void SetBrush(const QBrush& brush);

    // The decoder that reads a file and reports its full size (the fast
    // thumbnail path by default).
    void setDecoder(PictureDecoder decoder) { m_decoder = std::move(decoder); }

    // Where a bitmap of the given size is drawn in a client area.
    static QRect placement(QSize client, QSize bitmap);

signals:
    void OnPictureChange();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetFileName(const std::string& path);
    void PictureChange() { emit OnPictureChange(); }

    bool m_loaded = false;
    QString m_fileName;
    QImage m_bitmap;
    QRect m_drawRect;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    QBrush m_brush{Qt::white};
    PictureDecoder m_decoder;
};

} // namespace pictura::manager
