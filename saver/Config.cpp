#include "Config.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QUrl>

#include "Aboutbox.h"
#include "Commstr.h"
#include "Error.h"
#include "MessageBox.h"
#include "RegistryKey.h"
#include "Showvalues.h"

namespace pictura::saver {

namespace {

void openWithDesktop(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

template <typename T>
T* named(T* widget, const char* name, int x, int y, int w = -1, int h = -1)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (w > 0 && h > 0)
        widget->setGeometry(x, y, w, h);
    else {
        widget->adjustSize();
        widget->move(x, y);
    }
    return widget;
}

} // namespace

SaverSettings DefaultSaverSettings()
{
    SaverSettings s;
    s.PlayDelayTime = 10;
    s.ShowPictureType = 2;
    s.LoopPlay = 0;
    s.PlayMusic = 1;
    s.ShowComment = 1;
    s.AnimateSwitch = 1;
    s.AutoRotate = 1;
    return s;
}

SaverSettings ReadSaverSettings(platform::RegistryKey& key)
{
    return ReadShowValues(key, DefaultSaverSettings());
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
    setWindowTitle(QStringLiteral("Screen saver options "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(348, 272);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Scale"), this), "GroupBox1", 8, 8, 105, 97);
    rbActualSize = named(new QRadioButton(QStringLiteral("Original size"), GroupBox1), "rbActualSize", 8, 24);
    rbFullScreen = named(new QRadioButton(QStringLiteral("Full screen"), GroupBox1), "rbFullScreen", 8, 48);
    rbFitVisible = named(new QRadioButton(QStringLiteral("Fit visible"), GroupBox1), "rbFitVisible", 8, 72);

    GroupBox2 = named(new QGroupBox(QStringLiteral("Action"), this), "GroupBox2", 128, 8, 105, 97);
    cbAnimateSwitch = named(new QCheckBox(QStringLiteral("Animate switch"), GroupBox2), "cbAnimateSwitch", 8, 24);
    cbPlayMusic = named(new QCheckBox(QStringLiteral("Play music"), GroupBox2), "cbPlayMusic", 8, 48);
    cbShowComment = named(new QCheckBox(QStringLiteral("Show comment"), GroupBox2), "cbShowComment", 8, 72);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Switch delay"), this), "GroupBox3", 8, 110, 225, 75);
    DelayTrackBar = named(new QSlider(Qt::Horizontal, GroupBox3), "DelayTrackBar", 8, 22, 209, 29);
    DelayTrackBar->setRange(1, 30);
    DelayTrackBar->setTickInterval(1);
    DelayTrackBar->setTickPosition(QSlider::TicksBelow);
    DelayTrackBar->setSingleStep(1);
    DelayTrackBar->setPageStep(1);
    DelayTrackBar->setValue(1);
    StaticText1 = named(new QLabel(QStringLiteral("1 Sec"), GroupBox3), "StaticText1", 13, 54);
    StaticText2 = named(new QLabel(QStringLiteral("30 Sec"), GroupBox3), "StaticText2", 185, 54);
    labelCurrent = named(new QLabel(GroupBox3), "labelCurrent", 104, 56, 40, 14);

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK", 256, 120, 75, 25);
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel", 256, 160, 75, 25);

    cbAutoRotate = named(new QCheckBox(this), "cbAutoRotate", 16, 192);

    auto* bevel = named(new QFrame(this), "Bevel1", 8, 214, 321, 9);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    HomePage = MakeLinkLabel(this, "HomePage", QStringLiteral("HomePage"), 8, 223);
    HomePage->installEventFilter(this);

    connect(DelayTrackBar, &QSlider::valueChanged, this, &TConfigDlg::DelayTrackBarChange);
    connect(btnOK, &QPushButton::clicked, this, &TConfigDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TConfigDlg::btnCancelClick);

    FormCreate();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TConfigDlg::FormCreate()
{
    m_settings = ReadSaverSettings(m_key);
    if (m_settings.ShowPictureType == 0)
        rbActualSize->setChecked(true);
    else if (m_settings.ShowPictureType == 1)
        rbFullScreen->setChecked(true);
    else
        rbFitVisible->setChecked(true);
    cbAnimateSwitch->setChecked(m_settings.AnimateSwitch != 0);
    cbPlayMusic->setChecked(m_settings.PlayMusic != 0);
    cbShowComment->setChecked(m_settings.ShowComment != 0);
    cbAutoRotate->setChecked(m_settings.AutoRotate != 0);
    HomePage->setText(QString::fromUtf8(kHomePageUrl));
    HomePage->adjustSize();
    HomePage->setVisible(*kHomePageUrl != '\0');
    // The track bar starts at 1 and clamps the stored delay; the label
    // follows every change of its position.
    DelayTrackBar->setValue(m_settings.PlayDelayTime);
    applyChineseTexts();
}

void TConfigDlg::applyChineseTexts()
{
    setFont(StubFont());
    setWindowTitle(CommStr(CommStrId::SaverOptionsCaption));
    GroupBox1->setTitle(CommStr(CommStrId::GroupScale));
    rbActualSize->setText(CommStr(CommStrId::ScaleActualSize));
    rbFullScreen->setText(CommStr(CommStrId::ScaleFullScreen));
    rbFitVisible->setText(CommStr(CommStrId::ScaleFitVisible));
    GroupBox2->setTitle(CommStr(CommStrId::GroupAction));
    cbAnimateSwitch->setText(CommStr(CommStrId::ActionAnimateSwitch));
    cbPlayMusic->setText(CommStr(CommStrId::ActionPlayMusic));
    cbShowComment->setText(CommStr(CommStrId::ActionShowComment));
    cbAutoRotate->setText(CommStr(CommStrId::ActionAutoRotate));
    GroupBox3->setTitle(CommStr(CommStrId::GroupDelay));
    StaticText1->setText(CommStr(CommStrId::DelayMin));
    StaticText2->setText(CommStr(CommStrId::DelayMax));
    btnOK->setText(CommStr(CommStrId::Ok));
    btnCancel->setText(CommStr(CommStrId::Cancel));
    for (QWidget* w : {static_cast<QWidget*>(rbActualSize), static_cast<QWidget*>(rbFullScreen),
                       static_cast<QWidget*>(rbFitVisible), static_cast<QWidget*>(cbAnimateSwitch),
                       static_cast<QWidget*>(cbPlayMusic), static_cast<QWidget*>(cbShowComment), static_cast<QWidget*>(cbAutoRotate),
                       static_cast<QWidget*>(StaticText1), static_cast<QWidget*>(StaticText2),
                       static_cast<QWidget*>(HomePage)})
        w->adjustSize();
}

void TConfigDlg::DelayTrackBarChange(int position)
{
    labelCurrent->setText(QString::asprintf("%d", position));
}

SaverSettings TConfigDlg::currentSettings() const
{
    SaverSettings s = m_settings;
    s.AnimateSwitch = cbAnimateSwitch->isChecked() ? 1 : 0;
    s.PlayMusic = cbPlayMusic->isChecked() ? 1 : 0;
    s.ShowComment = cbShowComment->isChecked() ? 1 : 0;
    s.AutoRotate = cbAutoRotate->isChecked() ? 1 : 0;
    s.PlayDelayTime = DelayTrackBar->value();
    s.ShowPictureType = rbActualSize->isChecked() ? 0 : rbFullScreen->isChecked() ? 1 : 2;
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
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pictura::saver
