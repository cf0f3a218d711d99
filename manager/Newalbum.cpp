// SPDX-License-Identifier: GPL-3.0-or-later
#include "Newalbum.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QToolButton>
#include <QTreeView>

#include "Appmessage.h"
#include "Caption.h"
#include "Captiontext.h"
#include "Dialogtext.h"
#include "Error.h"
#include "Formbuilder.h"
#include "MediaPlayer.h"
#include "StringTable.h"

namespace pictura::manager {

// The dialog fills its fields from the album buffer and writes them back only when OK is pressed.
// When no player is passed, it makes its own player. Its music preview runs through that player.
TNewAlbumDlg::TNewAlbumDlg(char* albumData, platform::MediaPlayer* player, QWidget* owner)
    : QDialog(owner), m_albumData(albumData), m_player(player)
{
    // The dialog's own player sits in m_ownPlayer, so it lives exactly as long as the dialog. From
    // here on, m_player points to a player in either case, and the rest of the code never checks
    // it for null.
    if (!m_player) {
        m_ownPlayer = std::make_unique<platform::SdlMediaPlayer>();
        m_player = m_ownPlayer.get();
    }
    setObjectName(QStringLiteral("NewAlbumDlg"));
    setWindowTitle(tr("New album"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* nameLabel = new QLabel(tr("Album name:"), this);
    EditName = form::named(new QLineEdit(this), "EditName");
    // 63 is the same limit that btnOkClick passes to writeBufferField for the name, so anything
    // typed here fits the name field.
    EditName->setMaxLength(63);
    nameLabel->setBuddy(EditName);
    auto* Label1 = form::named(new QLabel(tr("Comment:"), this), "Label1");
    MemoComment = form::named(new QPlainTextEdit(this), "MemoComment");
    form::memoLines(MemoComment, 3);
    MemoComment->setTabChangesFocus(true);
    // The comment is limited to 255, the same limit used when btnOkClick writes the comment field.
    limitMemoLength(MemoComment, 255);
    Label1->setBuddy(MemoComment);
    auto* album = new QVBoxLayout;
    album->addWidget(nameLabel);
    album->addWidget(EditName);
    album->addWidget(Label1);
    album->addWidget(MemoComment, 1);

    auto* musicLabel = new QLabel(tr("Background music     "), this);
    leMusicFile = form::named(new QLineEdit(this), "leMusicFile");
    leMusicFile->setMaxLength(255);
    musicLabel->setBuddy(leMusicFile);
    btnBrowse = form::named(new QToolButton(this), "btnBrowse");
    btnBrowse->setAutoRaise(true);
    btnBrowse->setIcon(QIcon(QStringLiteral(":/icons/music.svg")));
    btnBrowse->setToolTip(tr("Select music file"));
    btnBrowse->setAccessibleName(btnBrowse->toolTip());
    btnClear = form::button(this, "btnClear", tr("Clear"));
    // Clear and Play start disabled because the music field starts empty. leMusicFileChange and
    // btnBrowseClick enable them once the field holds a path.
    btnClear->setEnabled(false);
    btnPlay = form::button(this, "btnPlay", tr("Play"));
    btnPlay->setEnabled(false);
    // Stop takes Play's place while the preview plays.
    btnStop = form::button(this, "btnStop", tr("Stop"));
    btnStop->setVisible(false);
    auto* file = new QHBoxLayout;
    file->addWidget(leMusicFile, 1);
    file->addWidget(btnBrowse);
    auto* preview = form::buttonRow({btnClear, btnPlay, btnStop}, Qt::AlignLeft);
    auto* music = new QVBoxLayout;
    music->addWidget(musicLabel);
    music->addLayout(file);
    music->addLayout(preview);

    btnCancel = form::button(this, "btnCancel", tr("Cancel"));
    btnOk = form::button(this, "btnOk", tr("OK"), form::Press::Default);

    auto* panels = new QVBoxLayout;
    panels->addWidget(form::framed(this, "Panel2", QFrame::Panel | QFrame::Raised, album), 1);
    panels->addWidget(form::framed(this, "Panel1", QFrame::Panel | QFrame::Raised, music));
    auto* layout = new QHBoxLayout;
    layout->addLayout(panels, 1);
    layout->addLayout(form::buttonColumn({btnCancel, btnOk}, Qt::AlignBottom));

    // The chooser is built once and reused by each Browse click, so its size, filters and column
    // setup carry over between uses.
    buildMusicChooser();

    setTabOrder(EditName, MemoComment);
    setTabOrder(MemoComment, leMusicFile);
    setTabOrder(leMusicFile, btnClear);
    setTabOrder(btnClear, btnPlay);
    setTabOrder(btnPlay, btnCancel);
    setTabOrder(btnCancel, btnOk);
    // The tab chain leaves out btnBrowse and btnStop.
    form::fixSize(this, layout, QSize(391, 242));

    // The buffer comes zeroed for a new album; whatever it holds is shown.
    EditName->setText(QString::fromUtf8(readBufferField(m_albumData + kBufferNameOffset, kBufferNameSize).c_str()));
    // Only the name and comment are read back from the buffer. The music field starts empty
    // whatever the buffer holds.
    MemoComment->setPlainText(shownText(readBufferField(m_albumData + kBufferCommentOffset, kBufferCommentSize)));

    connect(btnBrowse, &QToolButton::clicked, this, &TNewAlbumDlg::btnBrowseClick);
    connect(leMusicFile, &QLineEdit::textChanged, this, &TNewAlbumDlg::leMusicFileChange);
    connect(btnPlay, &QPushButton::clicked, this, &TNewAlbumDlg::btnPlayClick);
    connect(btnStop, &QPushButton::clicked, this, &TNewAlbumDlg::btnStopClick);
    connect(btnClear, &QPushButton::clicked, this, &TNewAlbumDlg::btnClearClick);
    connect(btnOk, &QPushButton::clicked, this, &TNewAlbumDlg::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TNewAlbumDlg::btnCancelClick);

    EditName->setFocus();
}

// The chooser of the music file: its masks, and details with the size, type
// and date columns as wide as their texts.
void TNewAlbumDlg::buildMusicChooser()
{
    SelectMusicDialog = new QFileDialog(this, tr("Select music file:"));
    SelectMusicDialog->setObjectName(QStringLiteral("SelectMusicDialog"));
    SelectMusicDialog->setOption(QFileDialog::DontUseNativeDialog);
    SelectMusicDialog->setFileMode(QFileDialog::ExistingFile);
    SelectMusicDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Masks match without regard to letter case (camera and player files
    // often carry upper-case extensions).
    SelectMusicDialog->setNameFilters({
        tr("All supported files (*.mp3 *.wav *.mid)"),
        tr("Mp3 files(*.mp3) (*.mp3)"),
        tr("Wav files(*.wav) (*.wav)"),
        tr("Midi files(*.mid) (*.mid)"),
    });
    SelectMusicDialog->setOption(QFileDialog::HideNameFilterDetails);
    // Details, with the size, type and date columns as wide as their texts.
    SelectMusicDialog->setViewMode(QFileDialog::Detail);
    // The "treeView" child can be found only because DontUseNativeDialog was set above. Without
    // that child, the columns keep their default sizing and the block is skipped.
    if (auto* view = SelectMusicDialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < view->header()->count(); ++column)
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The chooser opens at least 100 average characters wide and 28 lines high. For example, a
    // 7-pixel average width and 16-pixel line height give at least 700 by 448 pixels.
    SelectMusicDialog->resize(SelectMusicDialog->sizeHint().expandedTo(
        QSize(SelectMusicDialog->fontMetrics().averageCharWidth() * 100, SelectMusicDialog->fontMetrics().height() * 28)));
}

// The preview stops in the destructor body, before members such as m_ownPlayer are destroyed. So a
// player the dialog made itself is stopped and closed before it goes away.
TNewAlbumDlg::~TNewAlbumDlg()
{
    stopPreview();
}

// The dialog is centred on the screen each time it is shown, and focus returns to the name field.
void TNewAlbumDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form::centre(this, form::CentreOn::Screen);
    EditName->setFocus();
}

void TNewAlbumDlg::btnBrowseClick()
{
    // Start where the album's music lies, else in the home folder.
    const QFileInfo music(leMusicFile->text());
    // If the field holds "/music/a.mp3" and /music exists, the chooser opens in /music with a.mp3
    // selected if it is a file. If the folder is missing or the field is empty, it opens in the
    // home folder.
    if (!leMusicFile->text().isEmpty() && music.absoluteDir().exists()) {
        SelectMusicDialog->setDirectory(music.absolutePath());
        if (music.isFile())
            SelectMusicDialog->selectFile(music.fileName());
    } else {
        SelectMusicDialog->setDirectory(QDir::homePath());
    }
    // Cancelling, or accepting with no file, leaves the field and the buttons as they were.
    if (SelectMusicDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = SelectMusicDialog->selectedFiles();
    if (files.isEmpty())
        return;
    leMusicFile->setText(files.first());
    btnPlay->setEnabled(true);
    btnClear->setEnabled(true);
}

void TNewAlbumDlg::leMusicFileChange()
{
    // A preview that is playing goes on; only the buttons return.
    btnStop->setVisible(false);
    btnPlay->setVisible(true);
    btnBrowse->setEnabled(true);
    const bool hasText = !leMusicFile->text().isEmpty();
    btnPlay->setEnabled(hasText);
    btnClear->setEnabled(hasText);
}

void TNewAlbumDlg::btnPlayClick()
{
    const QString file = leMusicFile->text();
    if (file.isEmpty())
        return;
    // The buttons switch to the playing state before opening the file. The catch below switches
    // them back if opening or playing throws.
    btnStop->setVisible(true);
    btnPlay->setVisible(false);
    btnClear->setEnabled(false);
    btnBrowse->setEnabled(false);
    try {
        m_player->open(std::filesystem::path(file.toStdString()));
        m_player->play();
        // m_playing is set only after play succeeds. This way stopPreview never stops or closes a
        // player whose open or play failed.
        m_playing = true;
    } catch (const Error& error) {
        m_playing = false;
        ShowMessage(this, QString::fromUtf8(error.what()), platform::MsgIcon::Error);
        btnStop->setVisible(false);
        btnPlay->setVisible(true);
        btnClear->setEnabled(true);
        btnBrowse->setEnabled(true);
    }
}

void TNewAlbumDlg::btnStopClick()
{
    stopPreview();
    btnStop->setVisible(false);
    btnPlay->setVisible(true);
    btnClear->setEnabled(true);
    btnBrowse->setEnabled(true);
}

void TNewAlbumDlg::btnClearClick()
{
    leMusicFile->clear();
    btnPlay->setEnabled(false);
    btnClear->setEnabled(false);
}

void TNewAlbumDlg::btnOkClick()
{
    // With an empty name, the dialog stays open and nothing is written to the buffer.
    if (EditName->text().isEmpty()) {
        ShowMessage(this, QString::fromUtf8(LoadStr(str::InputFileName)), platform::MsgIcon::Information);
        EditName->setFocus();
        return;
    }
    // The preview stops before the dialog is accepted, so no music keeps playing once it closes.
    stopPreview();
    // Each field is written with the same limit its editor enforces: 63 for the name, 255 for the
    // comment and the music path.
    writeBufferField(m_albumData + kBufferNameOffset, kBufferNameSize, 63, EditName->text().toStdString());
    writeBufferField(m_albumData + kBufferCommentOffset, kBufferCommentSize, 255,
                     memoToStored(MemoComment->toPlainText()));
    // The music path is written even when empty, which clears that field in the buffer.
    writeBufferField(m_albumData + kBufferMusicOffset, kBufferMusicSize, 255, leMusicFile->text().toStdString());
    accept();
}

void TNewAlbumDlg::btnCancelClick()
{
    reject();
}

// Esc and the close box reach reject directly without going through btnCancelClick. Stopping the
// preview here therefore covers every way of dismissing the dialog.
void TNewAlbumDlg::reject()
{
    // Cancel, Esc and the close box all end the preview.
    stopPreview();
    QDialog::reject();
}

// Stop, OK, reject and the destructor all call this. The m_playing guard makes every call after
// the first, or a call with nothing playing, do nothing.
void TNewAlbumDlg::stopPreview()
{
    if (!m_playing)
        return;
    // The player is stopped and then closed, so the next Play opens the file again from the start.
    m_player->stop();
    m_player->close();
    m_playing = false;
}

} // namespace pictura::manager
