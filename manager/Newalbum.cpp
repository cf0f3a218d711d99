#include "Newalbum.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include "Dialogtext.h"
#include "Error.h"
#include "MediaPlayer.h"
#include "MessageBox.h"
#include "StringTable.h"

namespace pictura::manager {

namespace {

QFrame* makePanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TNewAlbumDlg::TNewAlbumDlg(char* albumData, platform::MediaPlayer* player, QWidget* owner)
    : QDialog(owner), m_albumData(albumData), m_player(player)
{
    if (!m_player) {
        m_ownPlayer = std::make_unique<platform::SdlMediaPlayer>();
        m_player = m_ownPlayer.get();
    }
    setObjectName(QStringLiteral("NewAlbumDlg"));
    setWindowTitle(QStringLiteral("New album"));
    setFixedSize(391, 242);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    QFrame* Panel2 = makePanel(this, "Panel2", QRect(8, 8, 297, 129));
    makeLabel(Panel2, QStringLiteral("Album name:"), 8, 6);
    EditName = new QLineEdit(Panel2);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(8, 24, 281, 21);
    EditName->setMaxLength(63);
    makeLabel(Panel2, QStringLiteral("Comment:"), 8, 48, "Label1");
    MemoComment = new QPlainTextEdit(Panel2);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    MemoComment->setGeometry(8, 64, 281, 57);
    MemoComment->setTabChangesFocus(true);
    limitMemoLength(MemoComment, 255);

    QFrame* Panel1 = makePanel(this, "Panel1", QRect(8, 144, 297, 89));
    makeLabel(Panel1, QStringLiteral("Background music     "), 8, 6);
    leMusicFile = new QLineEdit(Panel1);
    leMusicFile->setObjectName(QStringLiteral("leMusicFile"));
    leMusicFile->setGeometry(8, 24, 258, 21);
    leMusicFile->setMaxLength(255);
    btnBrowse = new QToolButton(Panel1);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setGeometry(269, 24, 21, 21);
    btnBrowse->setAutoRaise(true);
    btnBrowse->setIcon(QIcon(QStringLiteral(":/icons/music.svg")));
    btnBrowse->setToolTip(QStringLiteral("Select music file"));
    btnClear = new QPushButton(QStringLiteral("Clear"), Panel1);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setGeometry(8, 58, 57, 23);
    btnClear->setEnabled(false);
    btnClear->setAutoDefault(false);
    btnPlay = new QPushButton(QStringLiteral("Play"), Panel1);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
    btnPlay->setGeometry(80, 58, 57, 23);
    btnPlay->setEnabled(false);
    btnPlay->setAutoDefault(false);
    btnStop = new QPushButton(QStringLiteral("Stop"), Panel1);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setGeometry(80, 58, 57, 23);
    btnStop->setVisible(false);
    btnStop->setAutoDefault(false);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(312, 176, 67, 23);
    btnCancel->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(312, 208, 67, 23);
    btnOk->setDefault(true);

    SelectMusicDialog = new QFileDialog(this, QStringLiteral("Select music file:"));
    SelectMusicDialog->setObjectName(QStringLiteral("SelectMusicDialog"));
    SelectMusicDialog->setOption(QFileDialog::DontUseNativeDialog);
    SelectMusicDialog->setFileMode(QFileDialog::ExistingFile);
    SelectMusicDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Masks match without regard to letter case (camera and player files
    // often carry upper-case extensions).
    SelectMusicDialog->setNameFilters({
        QStringLiteral("All suport files (*.mp3 *.wav *.mid)"),
        QStringLiteral("Mp3 files(*.mp3) (*.mp3)"),
        QStringLiteral("Wav files(*.wav) (*.wav)"),
        QStringLiteral("Midi files(*.mid) (*.mid)"),
    });
    SelectMusicDialog->setOption(QFileDialog::HideNameFilterDetails);
    // Details, with the size, type and date columns as wide as their texts.
    SelectMusicDialog->setViewMode(QFileDialog::Detail);
    if (auto* view = SelectMusicDialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < view->header()->count(); ++column)
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    SelectMusicDialog->resize(SelectMusicDialog->sizeHint().expandedTo(
        QSize(SelectMusicDialog->fontMetrics().averageCharWidth() * 100, SelectMusicDialog->fontMetrics().height() * 28)));

    setTabOrder(EditName, MemoComment);
    setTabOrder(MemoComment, leMusicFile);
    setTabOrder(leMusicFile, btnClear);
    setTabOrder(btnClear, btnPlay);
    setTabOrder(btnPlay, btnCancel);
    setTabOrder(btnCancel, btnOk);

    // The buffer comes zeroed for a new album; whatever it holds is shown.
    EditName->setText(QString::fromUtf8(readBufferField(m_albumData + kBufferNameOffset, kBufferNameSize).c_str()));
    MemoComment->setPlainText(storedToMemo(readBufferField(m_albumData + kBufferCommentOffset, kBufferCommentSize)));

    connect(btnBrowse, &QToolButton::clicked, this, &TNewAlbumDlg::btnBrowseClick);
    connect(leMusicFile, &QLineEdit::textChanged, this, &TNewAlbumDlg::leMusicFileChange);
    connect(btnPlay, &QPushButton::clicked, this, &TNewAlbumDlg::btnPlayClick);
    connect(btnStop, &QPushButton::clicked, this, &TNewAlbumDlg::btnStopClick);
    connect(btnClear, &QPushButton::clicked, this, &TNewAlbumDlg::btnClearClick);
    connect(btnOk, &QPushButton::clicked, this, &TNewAlbumDlg::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TNewAlbumDlg::btnCancelClick);

    EditName->setFocus();
}

TNewAlbumDlg::~TNewAlbumDlg()
{
    stopPreview();
}

void TNewAlbumDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.center() - rect().center());
    }
    EditName->setFocus();
}

void TNewAlbumDlg::btnBrowseClick()
{
    // Start where the album's music lies, else in the home folder.
    const QFileInfo music(leMusicFile->text());
    if (!leMusicFile->text().isEmpty() && music.absoluteDir().exists()) {
        SelectMusicDialog->setDirectory(music.absolutePath());
        if (music.isFile())
            SelectMusicDialog->selectFile(music.fileName());
    } else {
        SelectMusicDialog->setDirectory(QDir::homePath());
    }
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
    btnStop->setVisible(true);
    btnPlay->setVisible(false);
    btnClear->setEnabled(false);
    btnBrowse->setEnabled(false);
    try {
        m_player->open(std::filesystem::path(file.toStdString()));
        m_player->play();
        m_playing = true;
    } catch (const Error& error) {
        m_playing = false;
        platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)), QString::fromUtf8(error.what()),
                             platform::MsgIcon::Error);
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
    if (EditName->text().isEmpty()) {
        platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)),
                             QString::fromUtf8(LoadStr(str::InputFileName)), platform::MsgIcon::Information);
        EditName->setFocus();
        return;
    }
    stopPreview();
    writeBufferField(m_albumData + kBufferNameOffset, kBufferNameSize, 63, EditName->text().toStdString());
    writeBufferField(m_albumData + kBufferCommentOffset, kBufferCommentSize, 255,
                     memoToStored(MemoComment->toPlainText()));
    writeBufferField(m_albumData + kBufferMusicOffset, kBufferMusicSize, 255, leMusicFile->text().toStdString());
    accept();
}

void TNewAlbumDlg::btnCancelClick()
{
    reject();
}

void TNewAlbumDlg::reject()
{
    // Cancel, Esc and the close box all end the preview.
    stopPreview();
    QDialog::reject();
}

void TNewAlbumDlg::stopPreview()
{
    if (!m_playing)
        return;
    m_player->stop();
    m_player->close();
    m_playing = false;
}

} // namespace pictura::manager
