// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scripted run of the viewer for automatic tests of the real program:
// the file named by RUNSHOW_ANSWERS holds one answer per line. Each answer
// is typed into the password prompt and confirmed, as a user would; when
// the answers run out the prompt is cancelled. Message boxes are written to
// standard output ("message: <text>") and answered with their default
// button. When the thumbnail loader has ended, the listed picture names are
// written ("listed: <name>") and the program ends.
//
// Nothing changes for a user: without the variable none of this is active,
// and the password is checked by the prompt as always.

#include <QObject>
#include <QStringList>

class QDialog;

namespace pictura::viewer {

class TExeMainForm;

class AnswerFile : public QObject {
public:
    // Reads the answers and starts watching for the prompt; does nothing
    // (active() false) when the variable is unset.
    AnswerFile();
    ~AnswerFile() override;

    bool active() const { return m_active; }
    // Reports the window's list when its loader ends, then quits.
    void watch(TExeMainForm& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answerPrompt(QDialog* prompt);

    bool m_active = false;
    QStringList m_answers;
};

} // namespace pictura::viewer
