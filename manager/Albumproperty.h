// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pictura {
class AlbumDB;
}

namespace pictura::manager {

// An album's properties: name, music, picture count, creation time, and its
// comment, which can be edited. OK (also Enter and Esc) asks whether to save
// a changed comment and stores it through the catalogue; the title bar's
// close box leaves without asking or storing.
class TAlbumProper : public QDialog {
    Q_OBJECT
public:
    // Reads the album record at once; catalogue errors propagate to the
    // caller (pictura::Error).
    TAlbumProper(AlbumDB& db, std::int32_t albumId, QWidget* owner = nullptr);

    bool modified() const { return m_modified; }

    void memoCommentChange();
    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    AlbumDB& m_db;
    std::int32_t m_albumId;
    bool m_modified = false;

    QLabel* labelName;
    QLabel* labelMusic;
    QLabel* labelCount;
    QLabel* labelTime;
    QPlainTextEdit* memoComment;
    QPushButton* btnOK;
};

// "%d-%02d-%02d %02d:%02d:%02d" of a time (seconds since 1970) in local time.
QString albumTimeText(std::int32_t time);

} // namespace pictura::manager
