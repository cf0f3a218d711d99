#include "Newdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "Dialogtext.h"
#include "MessageBox.h"
#include "StringTable.h"

namespace pictura::manager {

TNewDirDlg::TNewDirDlg(char* albumData, QWidget* owner) : QDialog(owner), m_albumData(albumData)
{
    setObjectName(QStringLiteral("NewDirDlg"));
    setWindowTitle(QStringLiteral("New folder"));
    setFixedSize(307, 120);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(QStringLiteral("Folder name:    "), this);
    label->move(16, 14);
    label->adjustSize();
    leDirName = new QLineEdit(this);
    leDirName->setObjectName(QStringLiteral("leDirName"));
    leDirName->setGeometry(16, 32, 273, 21);
    leDirName->setMaxLength(255);
    label->setBuddy(leDirName);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(144, 80, 65, 23);
    btnCancel->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(224, 80, 67, 23);
    btnOK->setDefault(true);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &TNewDirDlg::btnOKClick);
    leDirName->setFocus();
}

void TNewDirDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    leDirName->setFocus();
}

void TNewDirDlg::btnOKClick()
{
    if (leDirName->text().isEmpty()) {
        platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)),
                             QString::fromUtf8(LoadStr(str::InputFolderName)), platform::MsgIcon::Information);
        leDirName->setFocus();
        return;
    }
    writeBufferField(m_albumData + kBufferNameOffset, kBufferNameSize, 255, leDirName->text().toStdString());
    accept();
}

} // namespace pictura::manager
