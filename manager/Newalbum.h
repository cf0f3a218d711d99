// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QDialog>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace pictura::platform {
class MediaPlayer;
}

namespace pictura::manager {

// The "New album" dialog: name, comment and background music (with a
// preview). On OK it fills the caller's zeroed 1024-byte album-data buffer
// (name at 0, at most 63 bytes; music at 256, at most 255; comment at 512, at
// most 255); the caller hands the buffer to the catalogue. The preview never
// outlives the dialog: OK and Cancel stop it.
class TNewAlbumDlg : public QDialog {
    Q_OBJECT
public:
    // `albumData` must stay valid while the dialog lives. Without a player
    // the dialog uses its own SDL player.
    TNewAlbumDlg(char* albumData, platform::MediaPlayer* player = nullptr, QWidget* owner = nullptr);
    ~TNewAlbumDlg() override;

    bool playing() const { return m_playing; }

    void btnBrowseClick();
    void leMusicFileChange();
    void btnPlayClick();
    void btnStopClick();
    void btnClearClick();
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildMusicChooser();
    void stopPreview();

    char* m_albumData;
    std::unique_ptr<platform::MediaPlayer> m_ownPlayer;
    platform::MediaPlayer* m_player;
    bool m_playing = false;

    QLineEdit* EditName;
    QPlainTextEdit* MemoComment;
    QLineEdit* leMusicFile;
    QToolButton* btnBrowse;
    QPushButton* btnClear;
    QPushButton* btnPlay;
    QPushButton* btnStop;
    QPushButton* btnCancel;
    QPushButton* btnOk;
    QFileDialog* SelectMusicDialog;
};

} // namespace pictura::manager
