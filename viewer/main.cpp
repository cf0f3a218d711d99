// runshow: the self-running album viewer. A package is a copy of this
// program with an album appended; every run shows the album of its own file.
#include <exception>

#include <QApplication>
#include <QFileInfo>

#include "Answerfile.h"
#include "Commstr.h"
#include "Main.h"
#include "MessageBox.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    using namespace pictura;
    // The title of every message is the program file's name without its
    // extension.
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(title);
    InstallStubTranslation();
    try {
        viewer::AnswerFile answers;
        viewer::TExeMainForm window;
        if (!window.ready())
            return 0;
        answers.watch(window);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        platform::MessageBox(nullptr, title, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return 1;
    }
}
