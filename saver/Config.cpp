/*
 * Backs the screen saver's options dialog, whose settings are the shared show values kept under
 * the saver's key. On creation the dialog fills its form from the key. OK builds the settings from
 * the form's panel plus the auto-rotate box and writes them back, and a refused write keeps the
 * dialog open. The home-page link appears only when the address is not empty. It opens through the
 * given opener, or through the desktop's default handler when no opener was given.
 */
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
#include "Error.h"
#include "Formbuilder.h"
#include "MessageBox.h"
#include "RegistryKey.h"
#include "Showoptions.h"

namespace pictura::saver {

namespace {

void openWithDesktop(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace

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

    const StubOptionsForm parts = BuildStubOptionsForm(this, false);
    m_panel = parts.panel;
    btnOK = parts.btnOK;
    btnCancel = parts.btnCancel;
    cbAutoRotate = parts.cbAutoRotate;
    HomePage = MakeLinkLabel(this, "HomePage", QString::fromUtf8(kHomePageUrl));
    // The link and its separator rule are shown and laid out only when the home-page address is
    // not empty.
    HomePage->setVisible(*kHomePageUrl != '\0');
    HomePage->installEventFilter(this);

    if (*kHomePageUrl != '\0') {
        parts.layout->addWidget(form::rule(this, "Bevel1"));
        parts.layout->addWidget(HomePage);
    }

    connect(btnOK, &QPushButton::clicked, this, &TConfigDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TConfigDlg::btnCancelClick);

    FormCreate();
    form::fixSize(this, parts.layout, QSize(348, 272));
    form::centre(this, form::CentreOn::Screen);
}

void TConfigDlg::FormCreate()
{
    // Reading also writes the defaults into a key that holds none of them. m_settings keeps what
    // was read and is passed back to the panel when the settings are collected.
    m_settings = ReadSaverSettings(m_key);
    m_panel->setValues(m_settings);
    cbAutoRotate->setChecked(m_settings.AutoRotate != 0);
}

SaverSettings TConfigDlg::currentSettings() const
{
    SaverSettings s = m_panel->values(m_settings);
    s.AutoRotate = cbAutoRotate->isChecked() ? 1 : 0;
    return s;
}

void TConfigDlg::btnOKClick()
{
    const SaverSettings s = currentSettings();
    try {
        WriteSaverSettings(m_key, s);
    } catch (const Error& e) {
        platform::MessageBox(this, windowTitle(), QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return;
    }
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
    if (watched == HomePage && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        HomePageClick();
        // Consumes the release so the label does nothing else with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pictura::saver
