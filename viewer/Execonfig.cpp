#include "Execonfig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "Commstr.h"
#include "Error.h"
#include "MessageBox.h"
#include "Orientation.h"
#include "RegistryKey.h"
#include "Viewerui.h"

namespace pictura::viewer {

TExeConfigDlg::TExeConfigDlg(platform::RegistryKey& key, QWidget* owner) : QDialog(owner), m_key(key)
{
    setObjectName(QStringLiteral("ExeConfigDlg"));
    setFixedSize(346, 244);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    GroupBox1 = named(new QGroupBox(this), "GroupBox1", 8, 8, 105, 121);
    rbActualSize = named(new QRadioButton(GroupBox1), "rbActualSize", 8, 24, 92, 17);
    rbFullScreen = named(new QRadioButton(GroupBox1), "rbFullScreen", 8, 48, 92, 17);
    rbFitVisible = named(new QRadioButton(GroupBox1), "rbFitVisible", 8, 72, 92, 17);
    GroupBox2 = named(new QGroupBox(this), "GroupBox2", 128, 8, 105, 121);
    cbAnimateSwitch = named(new QCheckBox(GroupBox2), "cbAnimateSwitch", 8, 24, 92, 17);
    cbPlayMusic = named(new QCheckBox(GroupBox2), "cbPlayMusic", 8, 48, 92, 17);
    cbShowComment = named(new QCheckBox(GroupBox2), "cbShowComment", 8, 72, 92, 17);
    cbLoopPlay = named(new QCheckBox(GroupBox2), "cbLoopPlay", 8, 96, 92, 17);
    GroupBox3 = named(new QGroupBox(this), "GroupBox3", 8, 137, 225, 74);
    DelayTrackBar = named(new QSlider(Qt::Horizontal, GroupBox3), "DelayTrackBar", 8, 22, 209, 29);
    DelayTrackBar->setRange(1, 30);
    DelayTrackBar->setSingleStep(1);
    DelayTrackBar->setPageStep(1);
    DelayTrackBar->setTickInterval(1);
    DelayTrackBar->setTickPosition(QSlider::TicksBelow);
    DelayTrackBar->setValue(1);
    StaticText1 = named(new QLabel(GroupBox3), "StaticText1", 13, 54, 40, 14);
    StaticText2 = named(new QLabel(GroupBox3), "StaticText2", 183, 54, 36, 14);
    labelCurrent = named(new QLabel(GroupBox3), "labelCurrent", 104, 56, 24, 14);
    cbAutoRotate = named(new QCheckBox(this), "cbAutoRotate", 16, 218, 320, 17);
    btnOK = named(new QPushButton(this), "btnOK", 256, 144, 75, 25);
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(this), "btnCancel", 256, 184, 75, 25);

    connect(DelayTrackBar, &QSlider::valueChanged, this, &TExeConfigDlg::DelayTrackBarChange);
    connect(btnOK, &QPushButton::clicked, this, &TExeConfigDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TExeConfigDlg::btnCancelClick);

    FormCreate();
}

void TExeConfigDlg::FormCreate()
{
    m_settings = LoadSettings(m_key);
    switch (m_settings.ShowPictureType) {
    case 0:
        rbActualSize->setChecked(true);
        break;
    case 1:
        rbFullScreen->setChecked(true);
        break;
    default:
        rbFitVisible->setChecked(true);
        break;
    }
    cbAnimateSwitch->setChecked(m_settings.AnimateSwitch != 0);
    cbPlayMusic->setChecked(m_settings.PlayMusic != 0);
    cbShowComment->setChecked(m_settings.ShowComment != 0);
    cbLoopPlay->setChecked(m_settings.LoopPlay != 0);
    cbAutoRotate->setChecked(m_settings.AutoRotate != 0);
    // The track bar keeps the position within its range; the label follows
    // only an actual move, so a stored 1 leaves it empty.
    DelayTrackBar->setValue(m_settings.PlayDelayTime);

    ApplyStubFont(this);
    setWindowTitle(CommStr(CommStrId::OptionsCaption));
    GroupBox1->setTitle(CommStr(CommStrId::GroupScale));
    rbActualSize->setText(CommStr(CommStrId::ScaleActualSize));
    rbFullScreen->setText(CommStr(CommStrId::ScaleFullScreen));
    rbFitVisible->setText(CommStr(CommStrId::ScaleFitVisible));
    GroupBox2->setTitle(CommStr(CommStrId::GroupAction));
    cbAnimateSwitch->setText(CommStr(CommStrId::ActionAnimateSwitch));
    cbPlayMusic->setText(CommStr(CommStrId::ActionPlayMusic));
    cbShowComment->setText(CommStr(CommStrId::ActionShowComment));
    cbLoopPlay->setText(CommStr(CommStrId::ActionLoopPlay));
    cbAutoRotate->setText(CommStr(CommStrId::ActionAutoRotate));
    GroupBox3->setTitle(CommStr(CommStrId::GroupDelay));
    StaticText1->setText(CommStr(CommStrId::DelayMin));
    StaticText2->setText(CommStr(CommStrId::DelayMax));
    btnOK->setText(CommStr(CommStrId::Ok));
    btnCancel->setText(CommStr(CommStrId::Cancel));
}

void TExeConfigDlg::DelayTrackBarChange(int position)
{
    labelCurrent->setText(QString::asprintf("%d", position));
}

void TExeConfigDlg::btnOKClick()
{
    ViewerSettings s = m_settings;
    s.AnimateSwitch = cbAnimateSwitch->isChecked() ? 1 : 0;
    s.PlayMusic = cbPlayMusic->isChecked() ? 1 : 0;
    s.ShowComment = cbShowComment->isChecked() ? 1 : 0;
    s.LoopPlay = cbLoopPlay->isChecked() ? 1 : 0;
    s.AutoRotate = cbAutoRotate->isChecked() ? 1 : 0;
    s.PlayDelayTime = DelayTrackBar->value();
    s.ShowPictureType = rbActualSize->isChecked() ? 0 : rbFullScreen->isChecked() ? 1 : 2;
    try {
        SaveSettings(m_key, s);
    } catch (const Error& e) {
        platform::MessageBox(this, ApplicationTitle(), QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return;
    }
    m_settings = s;
    SetAutoRotate(s.AutoRotate != 0);
    accept();
}

void TExeConfigDlg::btnCancelClick()
{
    reject();
}

void TExeConfigDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreDialog(this);
}

} // namespace pictura::viewer
