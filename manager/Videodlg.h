// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "Make video" dialog (target file and how the show is rendered) and the
// progress dialog that renders the video on a worker thread.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <QDialog>
#include <QSize>

#include "Makevideo.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pictura::video {
class VideoMaker;
}

namespace pictura::manager {

// What the video dialog collects.
struct MakeVideoConfig {
    std::filesystem::path target;  // on entry the proposed file
    video::VideoOptions options;
};

// The proposed target for an album: "<album name>.mp4" in the user's videos
// folder, or in the home folder when there is none.
std::filesystem::path DefaultVideoTarget(const std::string& albumName);

class TVideoCfgDlg : public QDialog {
    Q_OBJECT
public:
    // screenSize: the primary screen's size in pixels, offered as a frame
    // size. hasMusic: the album has music (else the music box is off).
    TVideoCfgDlg(MakeVideoConfig& config, bool hasMusic, QSize screenSize, QWidget* owner = nullptr);

    void btnBrowseClick();
    void btnOKClick();

    QLineEdit* leFile;
    QPushButton* btnBrowse;
    QComboBox* cbFrameSize;
    QComboBox* cbFps;
    QDoubleSpinBox* seSeconds;
    QComboBox* cbTransition;
    QDoubleSpinBox* seTransitionSeconds;
    QComboBox* cbScaleType;
    QComboBox* cbQuality;
    QCheckBox* cbCaptions;
    QCheckBox* cbMusic;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void buildTiming(const video::VideoOptions& o);
    void layOutForm(QHBoxLayout* fileRow);

    MakeVideoConfig& m_config;
    std::vector<QSize> m_sizes;
    std::vector<video::FrameRate> m_rates;
};

// Renders the video with the video plugin's maker while it is open: the
// picture being rendered, the time left and Cancel. It closes itself when the work ends; result() and
// failure() then tell how.
class TVideoProgressDlg : public QDialog {
    Q_OBJECT
public:
    TVideoProgressDlg(const video::VideoMaker& maker, video::VideoAlbum album, MakeVideoConfig config,
                      QWidget* owner = nullptr);
    ~TVideoProgressDlg() override;

    // Starts the work when shown; returns when it has ended.
    int exec() override;
    void btnCancelClick();

    const video::VideoResult& result() const { return m_result; }
    // Empty when the video was made or cancelled.
    const QString& failure() const { return m_failure; }

    QLabel* lblPicture;
    QLabel* lblTimeLeft;
    QProgressBar* pbFrames;
    QPushButton* btnCancel;

protected:
    void reject() override;

private:
    void showProgress(int picture, int pictures, qint64 frame, qint64 frames);
    void finished();

    const video::VideoMaker& m_maker;
    video::VideoAlbum m_album;
    MakeVideoConfig m_config;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    qint64 m_elapsedMs = 0;  // since the start, at the last progress report
    qint64 m_lastShown = -1;
    video::VideoResult m_result;
    QString m_failure;
    class QThread* m_worker = nullptr;
};

} // namespace pictura::manager
