// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Packagetarget.h"

class QCheckBox;

namespace pictura::manager {

// What the self-executable dialog collects.
struct MakeExeConfig {
    // On entry the album's name (the proposed file name); after OK the full
    // path of the target file.
    std::string path;
    // Empty unless set in the password dialog.
    std::string password;
    std::string hint;
    // "Need password when open" was checked at OK.
    bool askPassword = false;
    // "Include background music" was checked at OK.
    bool includeMusic = false;
};

// The "Make execute file" dialog: file name and folder of a self-running
// album, whether it carries the album's music and whether it asks for a
// password when opened.
class TExeCfgDlg : public TPackageTargetDlg {
    Q_OBJECT
public:
    TExeCfgDlg(MakeExeConfig& config, bool hasMusic, QWidget* owner = nullptr);

    void cbNeedPassClick();
    void btnOKClick();

    QCheckBox* cbIncludeMusic;
    QCheckBox* cbNeedPass;

private:
    MakeExeConfig& m_config;
};

} // namespace pictura::manager
