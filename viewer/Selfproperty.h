// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include "Caption.h"
#include "Pictureproperties.h"

class QLabel;
class QPushButton;

namespace pictura::viewer {

// A picture's properties, read only: its name, its size, the length and
// write time of the file given (the temporary copy the main window wrote),
// its author and comment. File length and time stay empty when the file
// cannot be opened for reading.
class TPictureProper : public QDialog {
    Q_OBJECT
public:
    // path: the picture's temporary copy, named as in the package.
    // sizeText: "width x height" of the full picture.
    TPictureProper(const QString& path, const QString& sizeText, const CaptionBlock& caption,
                   QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label6;
    PicturePropertyValues m_values;
    QPushButton* btnOK;
};

} // namespace pictura::viewer
