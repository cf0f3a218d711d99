// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "Selfreg.h"
#include "Showoptions.h"

namespace pictura::platform {
class RegistryKey;
}

namespace pictura::viewer {

// The viewer's options: scale mode, animation, music, captions, loop play,
// the switch delay and turning pictures as the camera held them. Shows the
// settings stored in the key; OK writes them all back and applies the
// turning to the pictures shown from then on, Cancel (or closing) writes nothing.
class TExeConfigDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExeConfigDlg(platform::RegistryKey& key, QWidget* owner = nullptr);

    // Stores the controls' values. A store that refuses is reported in a
    // message box and the dialog stays open.
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    platform::RegistryKey& m_key;
    ViewerSettings m_settings;
    StubOptionsForm m_form;
};

} // namespace pictura::viewer
