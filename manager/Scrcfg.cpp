// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scrcfg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace pictura::manager {

TScrCfgDlg::TScrCfgDlg(MakeScrConfig& config, bool hasMusic, QWidget* owner)
    : TPackageTargetDlg(owner, QStringLiteral("ScrCfgDlg"), tr("Make screen saver"),
                        QStringLiteral("Label1"), tr("File name:"), tr("Saved path:"),
                        QString::fromStdString(config.path), DefaultSaverFolder()),
      m_config(config)
{
    cbMakeCurrent = addCheckBox(tr("Set as current screen saver"), QStringLiteral("cbMakeCurrent"));
    cbIncludeMusic = addCheckBox(tr("Include background music"), QStringLiteral("cbIncludeMusic"));
    addButtons(cbMakeCurrent, cbIncludeMusic);

    cbMakeCurrent->setChecked(true);
    cbIncludeMusic->setEnabled(hasMusic);

    connect(btnOK, &QPushButton::clicked, this, &TScrCfgDlg::btnOKClick);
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

} // namespace pictura::manager
