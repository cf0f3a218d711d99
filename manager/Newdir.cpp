// SPDX-License-Identifier: GPL-3.0-or-later
#include "Newdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Dialogtext.h"
#include "Formbuilder.h"
#include "StringTable.h"

namespace pictura::manager {

// The name is written only when the user confirms; Cancel and the close box leave the caller's
// buffer as it was passed in.
TNewDirDlg::TNewDirDlg(char* albumData, QWidget* owner) : QDialog(owner), m_albumData(albumData)
{
    setObjectName(QStringLiteral("NewDirDlg"));
    setWindowTitle(tr("New folder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(tr("Folder name:    "), this);
    leDirName = form::named(new QLineEdit(this), "leDirName");
    // The limit counts characters, while the name is stored as UTF-8, where a character beyond
    // ASCII takes more than one byte.
    leDirName->setMaxLength(255);
    label->setBuddy(leDirName);
    btnCancel = form::button(this, "btnCancel", tr("Cancel"));
    btnOK = form::button(this, "btnOK", tr("OK"), form::Press::Default);

    auto* layout = new QVBoxLayout;
    layout->addWidget(label);
    layout->addWidget(leDirName);
    layout->addStretch(1);
    layout->addLayout(form::buttonRow({btnCancel, btnOK}));
    form::fixSize(this, layout, QSize(307, 120));

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &TNewDirDlg::btnOKClick);
    leDirName->setFocus();
}

void TNewDirDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring comes after the base handler so the dialog already has its fixed size when it is
    // placed.
    form::centre(this, form::CentreOn::Screen);
    leDirName->setFocus();
}

void TNewDirDlg::btnOKClick()
{
    // Only a wholly empty text is refused; a name of spaces passes.
    if (leDirName->text().isEmpty()) {
        ShowMessage(this, QString::fromUtf8(LoadStr(str::InputFolderName)), platform::MsgIcon::Information);
        leDirName->setFocus();
        return;
    }
    // The field is written before accept(), so a caller that checks for Accepted after the dialog
    // closes finds the name in the buffer.
    writeBufferField(m_albumData + kBufferNameOffset, kBufferNameSize, 255, leDirName->text().toStdString());
    accept();
}

} // namespace pictura::manager
