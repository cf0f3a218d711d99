#include "Pass.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Commstr.h"
#include "MessageBox.h"
#include "Viewerui.h"

namespace pictura::viewer {

TPassDlg::TPassDlg(const PackageHeader& header, QWidget* owner) : QDialog(owner), m_header(header)
{
    setObjectName(QStringLiteral("PassDlg"));
    setFixedSize(297, 153);
    // No system menu and no close box: the prompt ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = named(new QLabel(this), "Label1", 8, 12, 281, 16);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = named(new QLabel(this), "Label2", 16, 40, 64, 16);
    Prompt = named(new QLabel(this), "Prompt", 84, 40, 205, 32);
    Prompt->setTextFormat(Qt::PlainText);
    Prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Prompt->setWordWrap(true);
    Label3 = named(new QLabel(this), "Label3", 16, 84, 64, 16);
    editPass = named(new QLineEdit(this), "editPass", 84, 80, 193, 22);
    editPass->setMaxLength(20);
    editPass->setEchoMode(QLineEdit::Password);
    editPass->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    OK = named(new QPushButton(this), "OK", 64, 116, 75, 25);
    OK->setDefault(true);
    OK->setAutoDefault(true);
    Cancel = named(new QPushButton(this), "Cancel", 158, 116, 75, 25);
    Cancel->setAutoDefault(false);
    connect(OK, &QPushButton::clicked, this, &TPassDlg::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &TPassDlg::CancelClick);

    Prompt->setText(QString::fromUtf8(m_header.hint.c_str()));
    ApplyStubFont(this);
    setWindowTitle(CommStr(CommStrId::PassCaption));
    Cancel->setText(CommStr(CommStrId::Cancel));
    OK->setText(CommStr(CommStrId::Ok));
    Label1->setText(CommStr(CommStrId::PassProtected));
    Label2->setText(CommStr(CommStrId::PassHint));
    Label3->setText(CommStr(CommStrId::PassEnter));
    fitPrompt();
    editPass->setFocus();
}

void TPassDlg::fitPrompt()
{
    // A hint may hold 79 characters: grow the dialog downwards until all of
    // it shows.
    const int needed = Prompt->heightForWidth(Prompt->width());
    const int extra = std::max(0, needed - Prompt->height());
    if (extra == 0)
        return;
    Prompt->resize(Prompt->width(), needed);
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(editPass),
                       static_cast<QWidget*>(OK), static_cast<QWidget*>(Cancel)})
        w->move(w->x(), w->y() + extra);
    setFixedSize(width(), height() + extra);
}

void TPassDlg::OKClick()
{
    if (CheckPackagePassword(m_header, editPass->text().toUtf8().toStdString())) {
        editPass->clear();
        accept();
        return;
    }
    platform::MessageBox(this, ApplicationTitle(), CommStr(CommStrId::PassInvalid), platform::MsgIcon::None);
    editPass->clear();
    editPass->setFocus();
}

void TPassDlg::CancelClick()
{
    editPass->clear();
    reject();
}

void TPassDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreDialog(this, CentreOn::Screen);
    editPass->setFocus();
}

} // namespace pictura::viewer
