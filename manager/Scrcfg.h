// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Packagetarget.h"

class QCheckBox;

namespace pictura::manager {

// What the screen-saver dialog collects.
struct MakeScrConfig {
    // On entry the album's name (the proposed file name); after OK the full
    // path of the target file.
    std::string path;
    // "Include background music" was checked at OK.
    bool includeMusic = false;
    // "Set as current screen saver" was checked at OK.
    bool makeCurrent = false;
};

// The "Make screen saver" dialog: file name and folder of a screen saver,
// whether it carries the album's music and whether it becomes the desktop's
// current screen saver. The folder starts as the user's screen-saver folder
// (see DefaultSaverFolder), which is created with its parents when needed.
class TScrCfgDlg : public TPackageTargetDlg {
    Q_OBJECT
public:
    TScrCfgDlg(MakeScrConfig& config, bool hasMusic, QWidget* owner = nullptr);

    void btnOKClick();

    QCheckBox* cbMakeCurrent;
    QCheckBox* cbIncludeMusic;

private:
    MakeScrConfig& m_config;
};

} // namespace pictura::manager
