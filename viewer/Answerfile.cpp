// SPDX-License-Identifier: GPL-3.0-or-later
#include "Answerfile.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "Main.h"
#include "MessageBox.h"

namespace pictura::viewer {

namespace {

// Each line is flushed at once, so a test reading the pipe sees it in order even when the program
// quits right after.
void print(const char* kind, const QString& text)
{
    const QByteArray line = QByteArray(kind) + ": " + text.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

AnswerFile::AnswerFile()
{
    const char* name = std::getenv("RUNSHOW_ANSWERS");
    // An unset or empty variable leaves m_active false, and the destructor and watch() then do
    // nothing.
    if (!name || !*name)
        return;
    // The run stays active even when the file cannot be opened: with no answers, every prompt is
    // then cancelled.
    m_active = true;
    QFile file(QString::fromLocal8Bit(name));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = QString::fromUtf8(file.readAll());
        m_answers = text.split(QLatin1Char('\n'));
        // A final newline leaves an empty last piece, which is dropped so it is not typed as a
        // password: "a\nb\n" gives ["a", "b"].
        if (!m_answers.isEmpty() && m_answers.back().isEmpty())
            m_answers.removeLast();
    }
    platform::setMessageHandler([](const platform::MessageRequest& request) {
        print("message", request.text);
        return request.defaultButton;
    });
    // An application-wide filter sees the Show event of every object, so the prompt is found
    // wherever it is created.
    qApp->installEventFilter(this);
}

AnswerFile::~AnswerFile()
{
    if (!m_active)
        return;
    qApp->removeEventFilter(this);
    platform::setMessageHandler({});
}

void AnswerFile::watch(TExeMainForm& window)
{
    if (!m_active)
        return;
    // The guard makes a report that runs after the window is gone do nothing.
    QPointer<TExeMainForm> target(&window);
    auto report = [target] {
        if (!target)
            return;
        for (int i = 0; i < target->itemCount(); ++i)
            print("listed", QString::fromUtf8(target->itemData(i)->name.c_str()));
        QCoreApplication::quit();
    };
    // Whether the loader has already finished or finishes later, the report runs from the event
    // loop and not during the signal.
    if (window.loaderDone())
        QTimer::singleShot(0, &window, report);
    else
        QObject::connect(&window, &TExeMainForm::loaderFinished, &window, report, Qt::QueuedConnection);
}

bool AnswerFile::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("PassDlg")) {
        if (auto* prompt = qobject_cast<QDialog*>(watched)) {
            QPointer<QDialog> guarded(prompt);
            // The answer waits for a zero timer, so the dialog is fully shown before it is typed
            // in.
            QTimer::singleShot(0, this, [this, guarded] { answerPrompt(guarded); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void AnswerFile::answerPrompt(QDialog* prompt)
{
    if (!prompt || !prompt->isVisible())
        return;
    auto* edit = prompt->findChild<QLineEdit*>(QStringLiteral("editPass"));
    auto* ok = prompt->findChild<QPushButton*>(QStringLiteral("OK"));
    auto* cancel = prompt->findChild<QPushButton*>(QStringLiteral("Cancel"));
    // With no answers left, or without the edit or OK button, the prompt is cancelled.
    if (m_answers.isEmpty() || !edit || !ok) {
        print("prompt", QStringLiteral("cancelled"));
        if (cancel)
            cancel->click();
        else
            prompt->reject();
        return;
    }
    const QString answer = m_answers.takeFirst();
    print("prompt", QStringLiteral("answered"));
    edit->setFocus();
    edit->insert(answer);
    ok->click();
    QPointer<QDialog> guarded(prompt);
    // Checks the prompt again after OK: if it is still visible (a wrong password), the next answer
    // is typed; once it closes, the loop ends.
    QTimer::singleShot(0, this, [this, guarded] { answerPrompt(guarded); });
}

} // namespace pictura::viewer
