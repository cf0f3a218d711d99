// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pictura::manager {

// The "New folder" dialog. On OK it writes the name (at most 255 bytes) into
// the name field of the caller's zeroed 1024-byte album-data buffer.
class TNewDirDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNewDirDlg(char* albumData, QWidget* owner = nullptr);

    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    char* m_albumData;
    QLineEdit* leDirName;
    QPushButton* btnCancel;
    QPushButton* btnOK;
};

} // namespace pictura::manager
