#include "Scrcfg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "StringTable.h"

namespace pictura::manager {

TScrCfgDlg::TScrCfgDlg(MakeScrConfig& config, bool hasMusic, QWidget* owner)
    : QDialog(owner), m_config(config), m_chooseFolder(ChooseFolderDialog)
{
    setObjectName(QStringLiteral("ScrCfgDlg"));
    setWindowTitle(QStringLiteral("Make screen saver"));
    setFixedSize(353, 197);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* Label1 = new QLabel(QStringLiteral("File name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 12, 321, 16);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(16, 30, 321, 21);
    Label1->setBuddy(EditName);

    auto* Label2 = new QLabel(QStringLiteral("Saved path:"), this);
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

    cbMakeCurrent = new QCheckBox(QStringLiteral("Set as current screen saver"), this);
    cbMakeCurrent->setObjectName(QStringLiteral("cbMakeCurrent"));
    cbMakeCurrent->setGeometry(16, 110, 321, 17);
    cbIncludeMusic = new QCheckBox(QStringLiteral("Include background music"), this);
    cbIncludeMusic->setObjectName(QStringLiteral("cbIncludeMusic"));
    cbIncludeMusic->setGeometry(16, 132, 321, 17);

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
    setTabOrder(btnBrowse, cbMakeCurrent);
    setTabOrder(cbMakeCurrent, cbIncludeMusic);
    setTabOrder(cbIncludeMusic, btnOK);
    setTabOrder(btnOK, btnCancel);

    EditPath->setText(DefaultSaverFolder());
    EditName->setText(QString::fromStdString(m_config.path));
    cbMakeCurrent->setChecked(true);
    cbIncludeMusic->setEnabled(hasMusic);

    connect(btnBrowse, &QToolButton::clicked, this, &TScrCfgDlg::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &TScrCfgDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TScrCfgDlg::btnCancelClick);
    EditName->selectAll();
    EditName->setFocus();
}

void TScrCfgDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditName->selectAll();
    EditName->setFocus();
}

void TScrCfgDlg::btnBrowseClick()
{
    const QString folder = m_chooseFolder(this, QString::fromUtf8(LoadStr(str::SelectDirectory)), EditPath->text());
    if (!folder.isEmpty())
        EditPath->setText(folder);
}

void TScrCfgDlg::btnOKClick()
{
    // The proposed folder lies under the user's data folder, which may not
    // exist yet; a folder the user typed is created one level only.
    const bool proposed = EditPath->text() == DefaultSaverFolder();
    std::optional<std::string> target
        = TakeTargetPath(this, EditPath, EditName, QStringLiteral(".scr"), proposed);
    if (!target)
        return;
    m_config.path = *target;
    m_config.includeMusic = cbIncludeMusic->isChecked();
    m_config.makeCurrent = cbMakeCurrent->isChecked();
    accept();
}

void TScrCfgDlg::btnCancelClick()
{
    reject();
}

} // namespace pictura::manager
