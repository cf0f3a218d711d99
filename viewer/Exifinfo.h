// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace pictura::viewer {

// A picture's EXIF rows, label and value, in a read-only grid. A picture
// without EXIF data (or a file that is not a readable JPEG) shows an empty
// grid.
class TExifInfoForm : public QDialog {
    Q_OBJECT
public:
    // path: the picture's temporary copy, named as in the package.
    explicit TExifInfoForm(const QString& path, QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* ExifInfo_ListView;
    QPushButton* btnOK;
};

} // namespace pictura::viewer
