// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's "Make video..." command: the current album's show as an
// MP4 or WebM file.
#include "Appmessage.h"
#include "Mainform.h"

#include <algorithm>
#include <exception>
#include <string>

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include "Albumdb.h"
#include "Albumini.h"
#include "Shell.h"
#include "Slideshow.h"
#include "Videodlg.h"
#include "Videoplugin.h"

namespace pictura::manager {

namespace {

// The primary screen's size in device pixels: its logical size times the device pixel ratio, so
// 1440 × 900 at a ratio of 2 gives 2880 × 1800. With no screen it returns an invalid QSize, and
// the dialog then offers no screen-sized frame.
QSize screenPixels()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize();
    return screen->size() * screen->devicePixelRatio();
}

// The dialog's first choices: the show's own settings.
video::VideoOptions optionsFromSettings()
{
    video::VideoOptions options;
    // playDelayMs gives milliseconds and the options want seconds, so 2500 becomes 2.5.
    options.secondsPerPicture = playDelayMs(Settings.PlayDelayTime) / 1000.0;
    options.captions = Settings.ShowComment;
    // Clamped to the three scale types the video dialog offers.
    options.scaleType = std::clamp(Settings.ShowPictureType, 0, 2);
    options.effect = Settings.AnimateSwitch ? video::kRandomEffect : video::kNoEffect;
    options.music = Settings.PlayMusic;
    return options;
}

} // namespace

void TMainFrm::menuMakevideoClick()
{
    const NodeEntry* node = m_db.CurrentNode();
    // Only an album can become a video; any other node, or no current node, does nothing.
    if (!node || !node->isAlbum())
        return;
    // The video libraries are loaded now, not at the program's start; when
    // they cannot be, the user learns it before choosing anything.
    const video::VideoMaker* maker = nullptr;
    try {
        maker = &video::loadVideoPlugin(m_programFolder);
    } catch (const video::VideoPluginError& e) {
        showError(tr("%1 cannot make videos: %2")
                      .arg(QStringLiteral(PICTURA_PRODUCT_NAME), QString::fromStdString(e.reason())));
        return;
    }
    video::VideoAlbum album;
    try {
        // A failure to read the album is shown and ends the command before the dialog opens.
        album = video::LoadVideoAlbum(m_db, node->id);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }

    MakeVideoConfig config;
    config.target = DefaultVideoTarget(album.name);
    config.options = optionsFromSettings();
    // The current time in milliseconds, cut to its low 32 bits, so videos made at different
    // moments get different seeds.
    config.options.seed = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
    // The dialog writes the user's choices back into config only when OK is accepted; its music
    // box is enabled only when the album has music.
    TVideoCfgDlg dialog(config, !album.music.empty(), screenPixels(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // btnOKClick has made the chosen target absolute, so its parent path is the folder offered at
    // the end.
    const std::filesystem::path target = config.target;
    TVideoProgressDlg progress(*maker, std::move(album), config, this);
    progress.exec();
    // A failure is reported with its own message and nothing more; a cancelled video shows nothing
    // at all.
    if (!progress.failure().isEmpty()) {
        ShowMessage(this, progress.failure(), platform::MsgIcon::Error);
        return;
    }
    if (progress.result().cancelled)
        return;
    QString text = tr("The video was made:\n%1").arg(QString::fromStdString(target.string()));
    // Each problem reported with a finished video gets its own paragraph under the file name.
    for (const std::string& problem : progress.result().problems)
        text += QStringLiteral("\n\n") + QString::fromUtf8(problem);
    text += tr("\n\nOpen the folder that holds it?");
    if (ShowMessage(this, text, platform::MsgIcon::Information, platform::MsgButtons::YesNo, platform::MsgResult::No)
        == platform::MsgResult::Yes)
        platform::shellOpen(target.parent_path());
}

} // namespace pictura::manager
