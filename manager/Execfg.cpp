#include "Execfg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "Passdlg.h"
#include "StringTable.h"

namespace pictura::manager {

TExeCfgDlg::TExeCfgDlg(MakeExeConfig& config, bool hasMusic, QWidget* owner)
    : QDialog(owner), m_config(config), m_chooseFolder(ChooseFolderDialog)
{
    setObjectName(QStringLiteral("ExeCfgDlg"));
    setWindowTitle(QStringLiteral("Make execute file"));
    setFixedSize(353, 197);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* Label3 = new QLabel(QStringLiteral("Self-executable file name:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(16, 12, 321, 16);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(16, 30, 321, 21);
    Label3->setBuddy(EditName);

    auto* Label2 = new QLabel(QStringLiteral("Save path:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 60, 296, 16);
    EditPath = new QLineEdit(this);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setGeometry(16, 78, 296, 21);
    Label2->setBuddy(EditPath);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setGeometry(316, 78, 21, 21);
    btnBrowse->setAutoRaise(true);
    btnBrowse->setIcon(QIcon(QStringLiteral(":/icons/folderopen.svg")));
    btnBrowse->setToolTip(QStringLiteral("Browse"));

    cbIncludeMusic = new QCheckBox(QStringLiteral("Include background music"), this);
    cbIncludeMusic->setObjectName(QStringLiteral("cbIncludeMusic"));
    cbIncludeMusic->setGeometry(16, 110, 321, 17);
    cbNeedPass = new QCheckBox(QStringLiteral("Need password when open"), this);
    cbNeedPass->setObjectName(QStringLiteral("cbNeedPass"));
    cbNeedPass->setGeometry(16, 132, 321, 17);
    cbNeedPass->setToolTip(QStringLiteral("Check to set password to protect self-execute file"));

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(184, 160, 73, 25);
    btnCancel->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(264, 160, 73, 25);
    btnOK->setDefault(true);

    setTabOrder(EditName, EditPath);
    setTabOrder(EditPath, btnBrowse);
    setTabOrder(btnBrowse, cbIncludeMusic);
    setTabOrder(cbIncludeMusic, cbNeedPass);
    setTabOrder(cbNeedPass, btnOK);
    setTabOrder(btnOK, btnCancel);

    EditName->setText(QString::fromStdString(m_config.path));
    EditPath->setText(DefaultExeFolder());
    cbIncludeMusic->setEnabled(hasMusic);

    connect(btnBrowse, &QToolButton::clicked, this, &TExeCfgDlg::btnBrowseClick);
    connect(cbNeedPass, &QCheckBox::clicked, this, &TExeCfgDlg::cbNeedPassClick);
    connect(btnOK, &QPushButton::clicked, this, &TExeCfgDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TExeCfgDlg::btnCancelClick);
    EditName->selectAll();
    EditName->setFocus();
}

void TExeCfgDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditName->selectAll();
    EditName->setFocus();
}

void TExeCfgDlg::btnBrowseClick()
{
    const QString folder = m_chooseFolder(this, QString::fromUtf8(LoadStr(str::SelectDirectory)), EditPath->text());
    if (!folder.isEmpty())
        EditPath->setText(folder);
}

void TExeCfgDlg::cbNeedPassClick()
{
    if (cbNeedPass->isChecked()) {
        TPasswdDlg password(m_config.password, m_config.hint, this);
        if (password.exec() != QDialog::Accepted)
            cbNeedPass->setChecked(false);
    }
    // A password entered before stays in the config when the box is
    // unchecked: it is stored scrambled but not asked for.
    m_config.askPassword = cbNeedPass->isChecked();
}

void TExeCfgDlg::btnOKClick()
{
    std::optional<std::string> target = TakeTargetPath(this, EditPath, EditName, QStringLiteral(".exe"));
    if (!target)
        return;
    m_config.path = *target;
    m_config.includeMusic = cbIncludeMusic->isChecked();
    m_config.askPassword = cbNeedPass->isChecked();
    accept();
}

void TExeCfgDlg::btnCancelClick()
{
    reject();
}

} // namespace pictura::manager
