// SPDX-License-Identifier: GPL-3.0-or-later
#include "Config.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Aboutbox.h"
#include "Commstr.h"
#include "Formbuilder.h"
#include "RegistryKey.h"
#include "Showoptions.h"

namespace pictura::saver {

namespace {

// The opener used when the dialog is given none.
void openWithDesktop(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace

// The defaults are those of a value-initialised ShowValues.
SaverSettings DefaultSaverSettings()
{
    return ShowValues{};
}

SaverSettings ReadSaverSettings(platform::RegistryKey& key)
{
    return ReadShowValues(key);
}

void WriteSaverSettings(platform::RegistryKey& key, const SaverSettings& s)
{
    WriteShowValues(key, s);
}

TConfigDlg::TConfigDlg(QWidget* owner, platform::RegistryKey& key, UrlOpener opener)
    : QDialog(owner)
    , m_key(key)
    , m_opener(opener ? std::move(opener) : UrlOpener(openWithDesktop))
{
    setObjectName(QStringLiteral("ConfigDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // The stubs' font before the texts, so that the layout measures them in it.
    setFont(StubFont());
    setWindowTitle(CommStr(CommStrId::SaverOptionsCaption));

    m_form = BuildStubOptionsForm(this, false);
    HomePage = MakeLinkLabel(this, "HomePage", QString::fromUtf8(kHomePageUrl));
    // An empty kHomePageUrl hides the link, and neither the rule nor the label is added to the
    // layout.
    HomePage->setVisible(*kHomePageUrl != '\0');
    // The filter turns a left-button release on the label into HomePageClick().
    HomePage->installEventFilter(this);

    if (*kHomePageUrl != '\0') {
        m_form.layout->addWidget(form::rule(this, "Bevel1"));
        m_form.layout->addWidget(HomePage);
    }

    connect(m_form.btnOK, &QPushButton::clicked, this, &TConfigDlg::btnOKClick);
    connect(m_form.btnCancel, &QPushButton::clicked, this, &TConfigDlg::btnCancelClick);

    FormCreate();
    form::fixSize(this, m_form.layout, QSize(348, 272));
    form::centre(this, form::CentreOn::Screen);
}

void TConfigDlg::FormCreate()
{
    // m_settings keeps the stored values as the base that values() receives when the form is read
    // back.
    m_settings = ReadSaverSettings(m_key);
    m_form.setValues(m_settings);
}

SaverSettings TConfigDlg::currentSettings() const
{
    return m_form.values(m_settings);
}

void TConfigDlg::btnOKClick()
{
    const SaverSettings s = currentSettings();
    // When storing fails the dialog stays open with m_settings unchanged, so the user can try
    // again or cancel.
    if (!StoreShowValues(this, windowTitle(), m_key, s))
        return;
    m_settings = s;
    accept();
}

void TConfigDlg::btnCancelClick()
{
    reject();
}

void TConfigDlg::HomePageClick()
{
    m_opener(QString::fromUtf8(kHomePageUrl));
}

bool TConfigDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the link is consumed; every other event goes on to QDialog.
    if (watched == HomePage && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        HomePageClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pictura::saver
