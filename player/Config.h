// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screen saver's show settings, kept per user under one key that every
// screen-saver package shares, and the options dialog that edits them.

#include <cstdint>
#include <functional>

#include <QDialog>

#include "Commstr.h"
#include "Showoptions.h"
#include "Showvalues.h"

class QLabel;

namespace pictura::platform {
class RegistryKey;
}

namespace pictura::saver {

inline constexpr const char* kSaverSettingsKey = "SOFTWARE\\VellumoScrnSaver";
// Where the options dialog's home-page link leads.
inline constexpr const char* kHomePageUrl = kHomePageAddress;

// The show settings. LoopPlay is kept for other programs: the saver always
// loops.
using SaverSettings = ShowValues;

// The defaults of a missing value: delay 10, fit visible, no loop play,
// music, comments, animated switches and turned pictures on.
SaverSettings DefaultSaverSettings();
// Each stored value, or its default when it is missing; a key holding none
// of them is created with the defaults.
SaverSettings ReadSaverSettings(platform::RegistryKey& key);
// Writes all values. Throws pictura::Error when the store refuses.
void WriteSaverSettings(platform::RegistryKey& key, const SaverSettings& settings);

// The options dialog: scale mode, animated switches, music, comments and the
// switch delay, and turning pictures as the camera held them. OK writes all
// settings (LoopPlay as it was read);
// Cancel and closing store nothing.
class TConfigDlg : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QString&)>;

    // Without an opener the desktop's browser opens the home page.
    explicit TConfigDlg(QWidget* owner, platform::RegistryKey& key, UrlOpener opener = {});

    void btnOKClick();
    void btnCancelClick();
    void HomePageClick();
    // The dialog's view of the settings now (what OK would store).
    SaverSettings currentSettings() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();

    platform::RegistryKey& m_key;
    UrlOpener m_opener;
    SaverSettings m_settings;

    StubOptionsForm m_form;
    QLabel* HomePage;
};

} // namespace pictura::saver
