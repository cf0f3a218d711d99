#include "Passdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "MessageBox.h"
#include "StringTable.h"

namespace pictura::manager {

namespace {

constexpr int kPasswordBytes = 20;
constexpr int kHintBytes = 79;

// Refuses any text longer than the field holds in UTF-8.
class Utf8LengthValidator : public QValidator {
public:
    Utf8LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}

    State validate(QString& input, int&) const override
    {
        return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

void limitUtf8Bytes(QLineEdit* edit, int maxBytes)
{
    edit->setMaxLength(maxBytes);
    edit->setValidator(new Utf8LengthValidator(maxBytes, edit));
}

TPasswdDlg::TPasswdDlg(std::string& password, std::string& hint, QWidget* owner)
    : QDialog(owner), m_password(password), m_hint(hint)
{
    setObjectName(QStringLiteral("PasswdDlg"));
    setWindowTitle(QStringLiteral("Password"));
    setFixedSize(337, 236);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    QLabel* Label2 = makeLabel(this, "Label2", QStringLiteral("Password:"), QRect(16, 16, 116, 16));
    PassEdit1 = makeEdit(this, "PassEdit1", QRect(136, 14, 185, 21));
    QLabel* Label1 = makeLabel(this, "Label1", QStringLiteral("Retype password:"), QRect(16, 46, 116, 16));
    PassEdit2 = makeEdit(this, "PassEdit2", QRect(136, 44, 185, 21));
    QLabel* Label3 = makeLabel(this, "Label3", QStringLiteral("Password tips:"), QRect(16, 76, 116, 16));
    PromptEdit = makeEdit(this, "PromptEdit", QRect(136, 74, 185, 21));
    Label2->setBuddy(PassEdit1);
    Label1->setBuddy(PassEdit2);
    Label3->setBuddy(PromptEdit);
    for (QLineEdit* edit : {PassEdit1, PassEdit2}) {
        edit->setEchoMode(QLineEdit::Password);
        limitUtf8Bytes(edit, kPasswordBytes);
    }
    limitUtf8Bytes(PromptEdit, kHintBytes);

    QLabel* Label4 = makeLabel(this, "Label4",
                               QStringLiteral("NOTE: You can't open the self-execute file if you forget password"),
                               QRect(16, 108, 305, 34));
    QLabel* Label5 = makeLabel(this, "Label5",
                               QStringLiteral("Password tips may help you to remember your password."),
                               QRect(16, 146, 305, 34));
    for (QLabel* note : {Label4, Label5}) {
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(168, 196, 73, 25);
    btnCancel->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(248, 196, 73, 25);
    btnOK->setDefault(true);

    setTabOrder(PassEdit1, PassEdit2);
    setTabOrder(PassEdit2, PromptEdit);
    setTabOrder(PromptEdit, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &TPasswdDlg::btnOKClick);
    PassEdit1->setFocus();
}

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
    platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)), QString::fromUtf8(LoadStr(message)),
                         platform::MsgIcon::Information);
    PassEdit1->setFocus();
    PassEdit1->selectAll();
}

} // namespace pictura::manager
