// SPDX-License-Identifier: GPL-3.0-or-later
#include "Execfg.h"

#include <QCheckBox>
#include <QPushButton>

#include "Passdlg.h"

namespace pictura::manager {

// The base dialog gets the proposed file name from config.path and the default self-executable
// folder. The config is held by reference, so every choice made here lands directly in the
// caller's record.
TExeCfgDlg::TExeCfgDlg(MakeExeConfig& config, bool hasMusic, QWidget* owner)
    : TPackageTargetDlg(owner, QStringLiteral("ExeCfgDlg"), tr("Make execute file"),
                        QStringLiteral("Label3"), tr("Self-executable file name:"),
                        tr("Save path:"), QString::fromStdString(config.path), DefaultExeFolder()),
      m_config(config)
{
    cbIncludeMusic = addCheckBox(tr("Include background music"), QStringLiteral("cbIncludeMusic"));
    cbNeedPass = addCheckBox(tr("Need password when open"), QStringLiteral("cbNeedPass"));
    cbNeedPass->setToolTip(tr("Check to set password to protect self-execute file"));
    addButtons(cbIncludeMusic, cbNeedPass);

    // Without album music the box stays disabled but is still read at OK, so includeMusic keeps
    // the box's initial state.
    cbIncludeMusic->setEnabled(hasMusic);

    connect(cbNeedPass, &QCheckBox::clicked, this, &TExeCfgDlg::cbNeedPassClick);
    connect(btnOK, &QPushButton::clicked, this, &TExeCfgDlg::btnOKClick);
}

void TExeCfgDlg::cbNeedPassClick()
{
    // Only checking the box opens the password dialog. Unchecking it just clears askPassword
    // below.
    if (cbNeedPass->isChecked()) {
        TPasswdDlg password(m_config.password, m_config.hint, this);
        // Cancelling the password dialog unchecks the box again, so askPassword ends false.
        if (password.exec() != QDialog::Accepted)
            cbNeedPass->setChecked(false);
    }
    // A password entered before stays in the config when the box is
    // unchecked: it is stored scrambled but not asked for.
    m_config.askPassword = cbNeedPass->isChecked();
}

void TExeCfgDlg::btnOKClick()
{
    // When TakeTargetPath gives no path, the dialog stays open and the config is left as it was.
    std::optional<std::string> target = TakeTargetPath(this, EditPath, EditName, QStringLiteral(".exe"));
    if (!target)
        return;
    m_config.path = *target;
    m_config.includeMusic = cbIncludeMusic->isChecked();
    // This is read again at OK, so the box's final state decides and not the last click.
    m_config.askPassword = cbNeedPass->isChecked();
    accept();
}

} // namespace pictura::manager
