#include "Albumproperty.h"

#include <ctime>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Albumdb.h"
#include "Dialogtext.h"
#include "Error.h"
#include "MessageBox.h"
#include "StringTable.h"

namespace pictura::manager {

QString albumTimeText(std::int32_t time)
{
    const std::time_t seconds = time;
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return {};
    return QString::asprintf("%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour, local.tm_min, local.tm_sec);
}

namespace {

QLabel* caption(QWidget* parent, const QString& text, int y)
{
    auto* label = new QLabel(text, parent);
    fitCaption(label, 20, 113, y);
    return label;
}

QLabel* value(QWidget* parent, const char* name, int y)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(118, y, 222, 16);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TAlbumProper::TAlbumProper(AlbumDB& db, std::int32_t albumId, QWidget* owner)
    : QDialog(owner), m_db(db), m_albumId(albumId)
{
    setObjectName(QStringLiteral("AlbumProper"));
    setFixedSize(361, 324);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(16, 8, 329, 273);
    caption(this, QStringLiteral("Album name:"), 13);
    caption(this, QStringLiteral("Background music:"), 30);
    caption(this, QStringLiteral("Picture count:"), 47);
    caption(this, QStringLiteral("Create time:"), 64);
    labelName = value(this, "labelName", 13);
    labelMusic = value(this, "labelMusic", 30);
    labelCount = value(this, "labelCount", 47);
    labelTime = value(this, "labelTime", 64);
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    commentLabel->move(24, 82);
    commentLabel->adjustSize();
    memoComment = new QPlainTextEdit(this);
    memoComment->setObjectName(QStringLiteral("memoComment"));
    memoComment->setGeometry(24, 96, 313, 177);
    makeFlatMemo(memoComment);
    limitMemoLength(memoComment, 256);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(136, 290, 75, 23);
    btnOK->setDefault(true);

    AlbumRecord record;
    if (m_db.GetAlbumRecord(m_albumId, record)) {
        setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)) + QString::fromUtf8(record.name.c_str()));
        labelName->setText(QString::fromUtf8(record.name.c_str()));
        labelMusic->setText(QString::fromUtf8(record.music.c_str()));
        labelMusic->setToolTip(labelMusic->text());
        labelCount->setText(QString::asprintf("%d", record.pictureCount));
        labelTime->setText(albumTimeText(record.created));
        memoComment->setPlainText(storedToMemo(record.comment));
    } else {
        setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)));
    }

    connect(memoComment, &QPlainTextEdit::textChanged, this, &TAlbumProper::memoCommentChange);
    connect(btnOK, &QPushButton::clicked, this, &TAlbumProper::btnOKClick);
    m_modified = false;
}

void TAlbumProper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

void TAlbumProper::memoCommentChange()
{
    m_modified = true;
}

void TAlbumProper::keyPressEvent(QKeyEvent* event)
{
    // OK is also the cancel button: Esc asks like OK does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAlbumProper::btnOKClick()
{
    if (m_modified) {
        const auto answer = platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)),
                                                 QString::fromUtf8(LoadStr(str::CommentModified)),
                                                 platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                                 platform::MsgResult::Yes);
        if (answer == platform::MsgResult::Yes) {
            try {
                m_db.SetAlbumComment(m_albumId, memoToStored(memoComment->toPlainText()));
            } catch (const Error& error) {
                platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)),
                                     QString::fromUtf8(error.what()), platform::MsgIcon::Error);
            }
        }
    }
    accept();
}

} // namespace pictura::manager
