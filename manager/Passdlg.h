// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pictura::manager {

// The "Password" dialog of a self-running album: the password typed twice
// and a tip. On OK it stores password and tip into the caller's strings;
// Cancel leaves them as they were. The password is only ever echoed as "*".
class TPasswdDlg : public QDialog {
    Q_OBJECT
public:
    TPasswdDlg(std::string& password, std::string& hint, QWidget* owner = nullptr);

    void btnOKClick();

    QLineEdit* PassEdit1;
    QLineEdit* PassEdit2;
    QLineEdit* PromptEdit;
    QPushButton* btnCancel;
    QPushButton* btnOK;

private:
    void refuse(int message);

    std::string& m_password;
    std::string& m_hint;
};

// Limits what a line edit accepts to `maxBytes` bytes of UTF-8, the room of
// the package's fixed field, so that a text is stored whole or not at all.
void limitUtf8Bytes(QLineEdit* edit, int maxBytes);

} // namespace pictura::manager
