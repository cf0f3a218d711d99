// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QListWidget>

#include "Loadimage.h"

namespace pictura::manager {

// The main window's picture list: a thumbnail in a frame per picture, drawn
// by the list itself (the view's own icons and captions are not used), the
// data of every item, and the loader thread that makes the thumbnails in
// list order and tells the window as each is made.
class PictureList : public QListWidget {
public:
    PictureList(std::shared_ptr<LoaderShared> shared, ThumbnailMaker maker, QWidget* parent);
    ~PictureList() override;

    // The data of a list item (nullptr for none).
    static ListItemRef itemData(const QListWidgetItem* item);

    // Appends a picture to the list and to the loader's items.
    void addPicture(ListItemRef data);
    // Removes an item. A running loader stops while the list changes and then
    // makes the rest (it skips the thumbnails it has made).
    void removePicture(QListWidgetItem* item);
    // Stops the loader and empties the list.
    void clearPictures();

    // Makes the thumbnails of the listed pictures, side x side logical
    // pixels at most, in the list's device pixels so that they are sharp on
    // a scaled screen.
    void startLoader(int side);
    void stopLoader();

    // Cells for thumbnails of side x side logical pixels.
    void setThumbnailSide(int side);
    // The loader made the thumbnail of the picture in this row.
    void thumbnailMade(int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<LoaderShared> m_shared;
    ThumbnailMaker m_maker;
    int m_side = 0;          // the cell's image side
    int m_loaderSide = 0;    // the thumbnails' side the loader makes
    bool m_loaderRunning = false;
};

} // namespace pictura::manager
