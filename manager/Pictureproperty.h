// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "Loadimage.h"
#include "Pictureproperties.h"

class QLabel;
class QPushButton;

namespace pictura::manager {

// A picture's properties, read only: name, size, file length and time,
// folder, author and comment. A file that cannot be opened leaves the file
// length and time empty.
class TPictureProper : public QDialog {
    Q_OBJECT
public:
    TPictureProper(const ListItemData& item, QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListItemData m_item;
    PicturePropertyValues m_values;
    QLabel* labelPath;
    QPushButton* Button1;
};

} // namespace pictura::manager
