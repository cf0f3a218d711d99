// SPDX-License-Identifier: GPL-3.0-or-later
#include "Execonfig.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QPushButton>

#include "Commstr.h"
#include "Formbuilder.h"
#include "Orientation.h"
#include "RegistryKey.h"
#include "Showoptions.h"
#include "Viewerui.h"

namespace pictura::viewer {

TExeConfigDlg::TExeConfigDlg(platform::RegistryKey& key, QWidget* owner) : QDialog(owner), m_key(key)
{
    setObjectName(QStringLiteral("ExeConfigDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);
    setWindowTitle(CommStr(CommStrId::OptionsCaption));

    // m_form holds the built controls that FormCreate and btnOKClick read and fill.
    m_form = BuildStubOptionsForm(this, true);

    connect(m_form.btnOK, &QPushButton::clicked, this, &TExeConfigDlg::btnOKClick);
    connect(m_form.btnCancel, &QPushButton::clicked, this, &TExeConfigDlg::btnCancelClick);

    FormCreate();
    form::fixSize(this, m_form.layout, QSize(346, 244));
}

void TExeConfigDlg::FormCreate()
{
    // The loaded settings are kept as the base that values() starts from when OK builds the
    // settings to store.
    m_settings = LoadSettings(m_key);
    // The track bar keeps the position within its range; the label follows
    // only an actual move, so a stored 1 leaves it empty.
    m_form.setValues(m_settings);
}

void TExeConfigDlg::btnOKClick()
{
    const ViewerSettings s = m_form.values(m_settings);
    // A refused store keeps the dialog open and leaves m_settings and the turning as they were.
    if (!StoreShowValues(this, ApplicationTitle(), m_key, s))
        return;
    m_settings = s;
    // The turning is applied only after the store has succeeded, so the pictures shown next follow
    // what was saved.
    SetAutoRotate(s.AutoRotate != 0);
    accept();
}

void TExeConfigDlg::btnCancelClick()
{
    reject();
}

void TExeConfigDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog only after the base class has handled the show.
    form::centre(this);
}

} // namespace pictura::viewer
