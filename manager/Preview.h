// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The comment editor's full-screen preview: the picture as the show would
// place it, always on black, with its caption when the show draws captions.
// Only the Escape key closes it.

#include <QDialog>
#include <QImage>

#include "Loadimage.h"

namespace pictura::manager {

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    // Decodes the picture once; a picture that cannot be decoded is reported
    // here, and the preview then shows only the caption on black.
    TPreviewForm(ListItemData& item, QWidget* owner);

    // The off-screen canvas as the last paint left it.
    const QImage& BackImage() const { return m_backImage; }

    // Composes the canvas at the given size (what a paint shows).
    void Render(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormResize();

    ListItemData& m_item;
    QImage m_picture;
    QImage m_backImage;
};

} // namespace pictura::manager
