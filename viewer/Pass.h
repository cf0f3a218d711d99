// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "Packageformat.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pictura::viewer {

// Asks for the password of a protected album and shows its hint. OK closes
// the dialog (Accepted) only for the right password, letter case counting;
// a wrong one is reported, the field is cleared and the user may try again
// as often as they like. Cancel or Escape closes it with Rejected.
// The entered text is never kept beyond the field, logged or shown.
class TPassDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPassDlg(const PackageHeader& header, QWidget* owner = nullptr);

    void OKClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PackageHeader m_header;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Prompt;
    QLabel* Label3;
    QLineEdit* editPass;
    QPushButton* OK;
    QPushButton* Cancel;
};

} // namespace pictura::viewer
