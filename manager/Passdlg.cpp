// SPDX-License-Identifier: GPL-3.0-or-later
#include "Passdlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Formbuilder.h"
#include "StringTable.h"

namespace pictura::manager {

namespace {

// Byte limits given to limitUtf8Bytes: the first for both password edits, the second for the tip
// edit.
constexpr int kPasswordBytes = 20;
constexpr int kHintBytes = 79;

// Refuses any text longer than the field holds in UTF-8.
class Utf8LengthValidator : public QValidator {
public:
    // The validator is parented to the line edit, so it is deleted together with the edit.
    Utf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}

    State validate(QString& input, int&) const override
    {
        // Counts UTF-8 bytes, not characters. Ten "é" take 20 bytes and pass a limit of 20, but an
        // eleventh makes 22 bytes and returns Invalid. QLineEdit then refuses the keystroke or
        // paste and keeps the previous text.
        return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};

} // namespace

void limitUtf8Bytes(QLineEdit* edit, int maxBytes)
{
    // setMaxLength counts UTF-16 units. Each unit costs at least one UTF-8 byte, so this cap never
    // refuses text the validator would accept.
    edit->setMaxLength(maxBytes);
    edit->setValidator(new Utf8LengthValidator(maxBytes, edit));
}

// The dialog keeps references to the caller's strings, so both must outlive it.
TPasswdDlg::TPasswdDlg(std::string& password, std::string& hint, QWidget* owner)
    : QDialog(owner), m_password(password), m_hint(hint)
{
    setObjectName(QStringLiteral("PasswdDlg"));
    setWindowTitle(tr("Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    PassEdit1 = form::named(new QLineEdit(this), "PassEdit1");
    PassEdit2 = form::named(new QLineEdit(this), "PassEdit2");
    PromptEdit = form::named(new QLineEdit(this), "PromptEdit");
    for (QLineEdit* edit : {PassEdit1, PassEdit2}) {
        edit->setEchoMode(QLineEdit::Password);
        limitUtf8Bytes(edit, kPasswordBytes);
    }
    limitUtf8Bytes(PromptEdit, kHintBytes);
    QFormLayout* rows = form::captionForm();
    // Each row is the label's object name, then its caption text and the edit it labels.
    const std::pair<const char*, std::pair<QString, QLineEdit*>> fields[] = {
        {"Label2", {tr("Password:"), PassEdit1}},
        {"Label1", {tr("Retype password:"), PassEdit2}},
        {"Label3", {tr("Password tips:"), PromptEdit}},
    };
    for (const auto& [name, field] : fields) {
        auto* caption = form::named(new QLabel(field.first, this), name);
        // The buddy ties each caption to its edit.
        caption->setBuddy(field.second);
        rows->addRow(caption, field.second);
    }

    auto* Label4 = form::named(
        new QLabel(tr("NOTE: You can't open the self-execute file if you forget password"), this), "Label4");
    auto* Label5 = form::named(
        new QLabel(tr("Password tips may help you to remember your password."), this), "Label5");
    for (QLabel* note : {Label4, Label5}) {
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    btnCancel = form::button(this, "btnCancel", tr("Cancel"));
    btnOK = form::button(this, "btnOK", tr("OK"), form::Press::Default);

    auto* layout = new QVBoxLayout;
    layout->addLayout(rows);
    // Half a text line of space separates the fields from the two notes.
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(Label4);
    layout->addWidget(Label5);
    layout->addStretch(1);
    layout->addLayout(form::buttonRow({btnCancel, btnOK}));
    form::fixSize(this, layout, QSize(337, 236));

    // Tab moves through the three fields, then OK, then Cancel, although Cancel is added to the
    // button row first.
    setTabOrder(PassEdit1, PassEdit2);
    setTabOrder(PassEdit2, PromptEdit);
    setTabOrder(PromptEdit, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK does not accept directly: btnOKClick checks the fields first.
    connect(btnOK, &QPushButton::clicked, this, &TPasswdDlg::btnOKClick);
    PassEdit1->setFocus();
}

// The checks run in order: an empty password first, then a mismatch with the retyped one. Only
// when both pass are the caller's strings written, as UTF-8. An empty tip is allowed.
void TPasswdDlg::btnOKClick()
{
    const QString password = PassEdit1->text();
    if (password.isEmpty()) {
        refuse(str::PasswordEmpty);
        return;
    }
    if (password != PassEdit2->text()) {
        refuse(str::PasswordMismatch);
        return;
    }
    m_password = password.toStdString();
    m_hint = PromptEdit->text().toStdString();
    accept();
}

void TPasswdDlg::refuse(int message)
{
    // After the message, focus returns to the first password with its text selected, so typing
    // replaces it; the retype field keeps its text.
    ShowMessage(this, QString::fromUtf8(LoadStr(message)), platform::MsgIcon::Information);
    PassEdit1->setFocus();
    PassEdit1->selectAll();
}

} // namespace pictura::manager
