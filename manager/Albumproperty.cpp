// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albumproperty.h"

#include <ctime>

#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Albumdb.h"
#include "Caption.h"
#include "Captiontext.h"
#include "Dialogtext.h"
#include "Error.h"
#include "Formbuilder.h"
#include "StringTable.h"

namespace pictura::manager {

QString albumTimeText(std::int32_t time)
{
    const std::time_t seconds = time;
    std::tm local{};
    // localtime_r fails on a time it cannot convert, and the text is then empty; tm_year counts
    // from 1900 and tm_mon from 0, hence the additions below.
    if (!localtime_r(&seconds, &local))
        return {};
    return QString::asprintf("%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour, local.tm_min, local.tm_sec);
}

TAlbumProper::TAlbumProper(AlbumDB& db, std::int32_t albumId, QWidget* owner)
    : QDialog(owner), m_db(db), m_albumId(albumId)
{
    setObjectName(QStringLiteral("AlbumProper"));
    // A fixed-size dialog whose title bar offers only the system menu and the close box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    labelName = form::valueLabel(this, "labelName");
    labelMusic = form::valueLabel(this, "labelMusic");
    labelCount = form::valueLabel(this, "labelCount");
    labelTime = form::valueLabel(this, "labelTime");
    QFormLayout* rows = form::captionForm();
    rows->addRow(tr("Album name:"), labelName);
    rows->addRow(tr("Background music:"), labelMusic);
    rows->addRow(tr("Picture count:"), labelCount);
    rows->addRow(tr("Create time:"), labelTime);
    auto* commentLabel = new QLabel(tr("Comment:"), this);
    memoComment = form::named(new QPlainTextEdit(this), "memoComment");
    form::memoLines(memoComment, 6);
    // The comment can be edited here: a framed box that Tab reaches, unlike
    // the flat text of the picture's properties.
    memoComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds the comment to 256 as limitMemoLength counts it.
    limitMemoLength(memoComment, 256);
    btnOK = form::button(this, "btnOK", tr("OK"), form::Press::Default);
    form::fixSize(this, form::propertySheet(this, rows, commentLabel, memoComment, btnOK), QSize(361, 324));

    AlbumRecord record;
    // When the album is not found, the title is the bare prefix and every field stays empty.
    if (m_db.GetAlbumRecord(m_albumId, record)) {
        setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)) + QString::fromUtf8(record.name.c_str()));
        labelName->setText(QString::fromUtf8(record.name.c_str()));
        labelName->setToolTip(labelName->text());
        labelMusic->setText(QString::fromUtf8(record.music.c_str()));
        labelMusic->setToolTip(labelMusic->text());
        labelCount->setText(QString::asprintf("%d", record.pictureCount));
        labelTime->setText(albumTimeText(record.created));
        // shownText turns the stored comment into the text edited here; btnOKClick stores it back
        // through memoToStored.
        memoComment->setPlainText(shownText(record.comment));
    } else {
        setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)));
    }

    // Connected only after the comment was loaded, so filling the box does not count as an edit;
    // the flag is then cleared again.
    connect(memoComment, &QPlainTextEdit::textChanged, this, &TAlbumProper::memoCommentChange);
    connect(btnOK, &QPushButton::clicked, this, &TAlbumProper::btnOKClick);
    m_modified = false;
}

void TAlbumProper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred after the base class has shown the dialog, when its size is settled.
    form::centre(this);
}

void TAlbumProper::memoCommentChange()
{
    m_modified = true;
}

void TAlbumProper::keyPressEvent(QKeyEvent* event)
{
    // OK is also the cancel button: Esc asks like OK does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc with any modifier is left to QDialog's own handling.
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAlbumProper::btnOKClick()
{
    if (m_modified) {
        // Asks only when the comment changed since the dialog opened, with Yes as the default
        // answer.
        const auto answer = ShowMessage(this, QString::fromUtf8(LoadStr(str::CommentModified)),
                                        platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                        platform::MsgResult::Yes);
        if (answer == platform::MsgResult::Yes) {
            try {
                m_db.SetAlbumComment(m_albumId, memoToStored(memoComment->toPlainText()));
            } catch (const Error& error) {
                ShowMessage(this, QString::fromUtf8(error.what()), platform::MsgIcon::Error);
            }
        }
    }
    // Every path ends here, so answering No also closes the dialog and drops the edit.
    accept();
}

} // namespace pictura::manager
