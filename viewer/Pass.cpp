// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pass.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Commstr.h"
#include "Formbuilder.h"
#include "MessageBox.h"
#include "Viewerui.h"

namespace pictura::viewer {

using form::named;

// The header is copied into m_header: its hint fills the Prompt label here, and OKClick later
// checks the typed password against it.
TPassDlg::TPassDlg(const PackageHeader& header, QWidget* owner) : QDialog(owner), m_header(header)
{
    setObjectName(QStringLiteral("PassDlg"));
    // No system menu and no close box: the prompt ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    ApplyStubFont(this);
    setWindowTitle(CommStr(CommStrId::PassCaption));

    Label1 = named(new QLabel(CommStr(CommStrId::PassProtected), this), "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = named(new QLabel(CommStr(CommStrId::PassHint), this), "Label2");
    // A hint may hold 79 characters: it wraps, and the dialog grows
    // downwards until all of it shows.
    Prompt = named(new QLabel(QString::fromUtf8(m_header.hint.c_str()), this), "Prompt");
    // Plain text keeps Qt from reading a stored hint as rich text, so any markup in it shows as
    // typed.
    Prompt->setTextFormat(Qt::PlainText);
    Prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Prompt->setWordWrap(true);
    Label3 = named(new QLabel(CommStr(CommStrId::PassEnter), this), "Label3");
    editPass = named(new QLineEdit(this), "editPass");
    // The field takes at most 20 characters; longer typing or pasting is cut there.
    editPass->setMaxLength(20);
    editPass->setEchoMode(QLineEdit::Password);
    // These hints ask input methods not to show, predict or remember the typed password.
    editPass->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    // The buddy makes Label3's mnemonic move focus into the password field.
    Label3->setBuddy(editPass);
    // As the default button, OK is pressed when Enter is hit in the field.
    OK = form::button(this, "OK", CommStr(CommStrId::Ok), form::Press::Default);
    Cancel = form::button(this, "Cancel", CommStr(CommStrId::Cancel));
    connect(OK, &QPushButton::clicked, this, &TPassDlg::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &TPassDlg::CancelClick);

    QFormLayout* rows = form::captionForm();
    rows->addRow(Label2, Prompt);
    rows->addRow(Label3, editPass);
    auto* layout = new QVBoxLayout;
    layout->addWidget(Label1);
    layout->addLayout(rows);
    layout->addStretch(1);
    layout->addLayout(form::buttonRow({OK, Cancel}, Qt::AlignHCenter));
    // The prompt's width stays as drawn however long the hint is.
    Prompt->setFixedWidth(Prompt->fontMetrics().averageCharWidth() * 34);
    form::fixSize(this, layout, QSize(297, 153));
    editPass->setFocus();
}

void TPassDlg::OKClick()
{
    // The password is compared as UTF-8 bytes. On a match the field is emptied before accept(), so
    // the text does not stay in the widget.
    if (CheckPackagePassword(m_header, editPass->text().toUtf8().toStdString())) {
        editPass->clear();
        accept();
        return;
    }
    // On a wrong password the dialog stays open: the message is shown, then the field is emptied
    // and refocused for another try.
    platform::MessageBox(this, ApplicationTitle(), CommStr(CommStrId::PassInvalid), platform::MsgIcon::None);
    editPass->clear();
    editPass->setFocus();
}

void TPassDlg::CancelClick()
{
    // The field is emptied on Cancel too, so no typed text remains once the dialog closes.
    editPass->clear();
    reject();
}

void TPassDlg::showEvent(QShowEvent* event)
{
    // The base handler runs first. The dialog is then centred on the screen, and focus is set
    // again so the field has it when the dialog appears.
    QDialog::showEvent(event);
    form::centre(this, form::CentreOn::Screen);
    editPass->setFocus();
}

} // namespace pictura::viewer
