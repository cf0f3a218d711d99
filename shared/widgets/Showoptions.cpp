// SPDX-License-Identifier: GPL-3.0-or-later
#include "Showoptions.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "Commstr.h"
#include "Error.h"
#include "Formbuilder.h"
#include "MessageBox.h"
#include "RegistryKey.h"

namespace pictura {

using form::named;

// The braces fill ShowOptionsTexts by position, so these twelve captions must stay in the struct's
// member order (scale, actualSize, fullScreen, fitVisible, action ... delayMax); reordering either
// list swaps captions with no compile error.
ShowOptionsTexts StubShowOptionsTexts()
{
    return {CommStr(CommStrId::GroupScale),      CommStr(CommStrId::ScaleActualSize),
            CommStr(CommStrId::ScaleFullScreen), CommStr(CommStrId::ScaleFitVisible),
            CommStr(CommStrId::GroupAction),     CommStr(CommStrId::ActionAnimateSwitch),
            CommStr(CommStrId::ActionPlayMusic), CommStr(CommStrId::ActionShowComment),
            CommStr(CommStrId::ActionLoopPlay),  CommStr(CommStrId::GroupDelay),
            CommStr(CommStrId::DelayMin),        CommStr(CommStrId::DelayMax)};
}

ShowOptionsPanel::ShowOptionsPanel(const ShowOptionsTexts& texts, bool withLoop, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ShowOptions"));

    auto* scale = new QVBoxLayout;
    rbActualSize = named(new QRadioButton(texts.actualSize, this), "rbActualSize");
    rbFullScreen = named(new QRadioButton(texts.fullScreen, this), "rbFullScreen");
    rbFitVisible = named(new QRadioButton(texts.fitVisible, this), "rbFitVisible");
    for (QWidget* w : {rbActualSize, rbFullScreen, rbFitVisible})
        scale->addWidget(w);
    scale->addStretch(1);
    GroupBox1 = form::groupBox(this, "GroupBox1", texts.scale, scale);

    auto* action = new QVBoxLayout;
    cbAnimateSwitch = named(new QCheckBox(texts.animateSwitch, this), "cbAnimateSwitch");
    cbPlayMusic = named(new QCheckBox(texts.playMusic, this), "cbPlayMusic");
    cbShowComment = named(new QCheckBox(texts.showComment, this), "cbShowComment");
    for (QWidget* w : {cbAnimateSwitch, cbPlayMusic, cbShowComment})
        action->addWidget(w);
    // Without withLoop cbLoopPlay stays nullptr, and setValues and values test it before touching
    // the box.
    if (withLoop) {
        cbLoopPlay = named(new QCheckBox(texts.loopPlay, this), "cbLoopPlay");
        action->addWidget(cbLoopPlay);
    }
    action->addStretch(1);
    GroupBox2 = form::groupBox(this, "GroupBox2", texts.action, action);

    DelayTrackBar = named(new QSlider(Qt::Horizontal, this), "DelayTrackBar");
    // The delay moves in whole seconds from 1 to 30; single and page steps of 1 make both the
    // arrow keys and clicks on the groove move one second at a time.
    DelayTrackBar->setRange(1, 30);
    DelayTrackBar->setSingleStep(1);
    DelayTrackBar->setPageStep(1);
    DelayTrackBar->setTickInterval(1);
    DelayTrackBar->setTickPosition(QSlider::TicksBelow);
    // The value is set before the valueChanged connection at the end of the constructor exists, so
    // labelCurrent starts without text.
    DelayTrackBar->setValue(1);
    StaticText1 = named(new QLabel(texts.delayMin, this), "StaticText1");
    StaticText2 = named(new QLabel(texts.delayMax, this), "StaticText2");
    labelCurrent = named(new QLabel(this), "labelCurrent");
    labelCurrent->setAlignment(Qt::AlignCenter);
    // Reserves the width of "30", the longest number in the range, so the centred label keeps its
    // size as the delay changes.
    labelCurrent->setMinimumWidth(labelCurrent->fontMetrics().horizontalAdvance(QStringLiteral("30")));
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(StaticText1);
    scaleRow->addStretch(1);
    scaleRow->addWidget(labelCurrent);
    scaleRow->addStretch(1);
    scaleRow->addWidget(StaticText2);
    auto* delay = new QVBoxLayout;
    delay->addWidget(DelayTrackBar);
    delay->addLayout(scaleRow);
    GroupBox3 = form::groupBox(this, "GroupBox3", texts.delay, delay);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox3, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // valueChanged fires only on a real change, so setting the value the slider already holds
    // leaves the label as it is.
    connect(DelayTrackBar, &QSlider::valueChanged, this,
            [this](int position) { labelCurrent->setText(QString::number(position)); });
}

void ShowOptionsPanel::setValues(const ShowValues& values)
{
    // Types 0 and 1 pick their own buttons; every other value, negative ones included, checks
    // rbFitVisible, which values() reads back as 2, so a stored 5 returns as 2.
    if (values.ShowPictureType == 0)
        rbActualSize->setChecked(true);
    else if (values.ShowPictureType == 1)
        rbFullScreen->setChecked(true);
    else
        rbFitVisible->setChecked(true);
    cbAnimateSwitch->setChecked(values.AnimateSwitch != 0);
    cbPlayMusic->setChecked(values.PlayMusic != 0);
    cbShowComment->setChecked(values.ShowComment != 0);
    if (cbLoopPlay)
        cbLoopPlay->setChecked(values.LoopPlay != 0);
    // QSlider clamps to its 1–30 range: a stored 0 shows as 1, a stored 45 as 30, and values()
    // then returns the clamped number.
    DelayTrackBar->setValue(values.PlayDelayTime);
}

ShowValues ShowOptionsPanel::values(const ShowValues& base) const
{
    // Copying base keeps every field that no control on the panel sets.
    ShowValues v = base;
    v.PlayDelayTime = DelayTrackBar->value();
    v.ShowPictureType = rbActualSize->isChecked() ? 0 : rbFullScreen->isChecked() ? 1 : 2;
    v.AnimateSwitch = cbAnimateSwitch->isChecked() ? 1 : 0;
    v.PlayMusic = cbPlayMusic->isChecked() ? 1 : 0;
    v.ShowComment = cbShowComment->isChecked() ? 1 : 0;
    if (cbLoopPlay)
        v.LoopPlay = cbLoopPlay->isChecked() ? 1 : 0;
    return v;
}

void StubOptionsForm::setValues(const ShowValues& values) const
{
    panel->setValues(values);
    cbAutoRotate->setChecked(values.AutoRotate != 0);
}

ShowValues StubOptionsForm::values(const ShowValues& base) const
{
    // The panel fills its own fields first; AutoRotate comes from the check box that sits on the
    // dialog rather than on the panel.
    ShowValues values = panel->values(base);
    values.AutoRotate = cbAutoRotate->isChecked() ? 1 : 0;
    return values;
}

StubOptionsForm BuildStubOptionsForm(QDialog* dialog, bool withLoop)
{
    StubOptionsForm parts;
    // Every widget gets the dialog as parent, which deletes them; parts.layout has no parent until
    // the caller installs it on the dialog.
    parts.panel = new ShowOptionsPanel(StubShowOptionsTexts(), withLoop, dialog);
    parts.btnOK = form::button(dialog, "btnOK", CommStr(CommStrId::Ok), form::Press::Default);
    parts.btnCancel = named(new QPushButton(CommStr(CommStrId::Cancel), dialog), "btnCancel");
    parts.cbAutoRotate = named(new QCheckBox(CommStr(CommStrId::ActionAutoRotate), dialog), "cbAutoRotate");
    auto* top = new QHBoxLayout;
    // Stretch 1 gives any extra width to the panel, while the button column keeps its own width at
    // the row's bottom.
    top->addWidget(parts.panel, 1);
    top->addLayout(form::buttonColumn({parts.btnOK, parts.btnCancel}, Qt::AlignBottom));
    parts.layout = new QVBoxLayout;
    parts.layout->addLayout(top);
    parts.layout->addWidget(parts.cbAutoRotate);
    return parts;
}

bool StoreShowValues(QWidget* dialog, const QString& title, platform::RegistryKey& key,
                     const ShowValues& values)
{
    // Only Error is caught and shown in a message box; any other exception passes on to the
    // caller.
    try {
        WriteShowValues(key, values);
    } catch (const Error& e) {
        platform::MessageBox(dialog, title, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace pictura
