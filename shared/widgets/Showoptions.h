// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include "Showvalues.h"

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QVBoxLayout;

namespace pictura::platform {
class RegistryKey;
}

namespace pictura {

// The captions of the show options, in the language of the program.
struct ShowOptionsTexts {
    QString scale, actualSize, fullScreen, fitVisible;
    QString action, animateSwitch, playMusic, showComment, loopPlay;
    QString delay, delayMin, delayMax;
};

// The stubs' captions (the viewer and the screen saver), from their text
// table.
ShowOptionsTexts StubShowOptionsTexts();

// The show options every options dialog offers, laid out as one panel: the
// scale (GroupBox1: rbActualSize, rbFullScreen, rbFitVisible) beside the
// actions (GroupBox2: cbAnimateSwitch, cbPlayMusic, cbShowComment and, where
// the program offers it, cbLoopPlay), and under both the switch delay
// (GroupBox3: DelayTrackBar from 1 to 30 seconds with StaticText1,
// labelCurrent and StaticText2).
class ShowOptionsPanel : public QWidget {
    Q_OBJECT
public:
    // `withLoop`: the loop check box is offered (a screen saver always loops).
    ShowOptionsPanel(const ShowOptionsTexts& texts, bool withLoop, QWidget* parent = nullptr);

    // Shows the values: the track bar keeps the delay within its range, and
    // the number under it follows only a move, so a delay of 1 leaves it
    // empty.
    void setValues(const ShowValues& values);
    // The values as the controls show them, AutoRotate and (without the loop
    // check box) LoopPlay taken from `base`.
    ShowValues values(const ShowValues& base) const;

    QGroupBox* GroupBox1;
    QRadioButton* rbActualSize;
    QRadioButton* rbFullScreen;
    QRadioButton* rbFitVisible;
    QGroupBox* GroupBox2;
    QCheckBox* cbAnimateSwitch;
    QCheckBox* cbPlayMusic;
    QCheckBox* cbShowComment;
    QCheckBox* cbLoopPlay = nullptr;
    QGroupBox* GroupBox3;
    QSlider* DelayTrackBar;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* labelCurrent;
};

// The form of a stub's options dialog (the viewer's and the screen saver's):
// the panel with OK (btnOK, the default) and Cancel (btnCancel) beside its
// lower end, and the turning check box (cbAutoRotate) under them, in the
// stubs' texts and the dialog's font. The caller adds any further rows to
// `layout`, gives it to the dialog and connects the buttons.
struct StubOptionsForm {
    ShowOptionsPanel* panel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* cbAutoRotate = nullptr;
    QVBoxLayout* layout = nullptr;

    // Shows the values on the panel and the turning check box.
    void setValues(const ShowValues& values) const;
    // The values as the controls show them (see ShowOptionsPanel::values),
    // the turning included.
    ShowValues values(const ShowValues& base) const;
};
StubOptionsForm BuildStubOptionsForm(QDialog* dialog, bool withLoop);

// Writes the values to the key (WriteShowValues). A store that refuses is
// told in an error box with `title` over `dialog`, and false returned, so
// the dialog stays open.
bool StoreShowValues(QWidget* dialog, const QString& title, platform::RegistryKey& key,
                     const ShowValues& values);

} // namespace pictura
