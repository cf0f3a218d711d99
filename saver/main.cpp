// saveshow: the screen-saver stub. A screen saver is a copy of this program
// with an album appended; it plays the album of its own file.
#include <QApplication>

#include "Commstr.h"
#include "Packagereader.h"
#include "Saverapp.h"
#include "Stubnote.h"

PICTURA_STUB_NOTE(PICTURA_SAVESHOW_MARKER);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("saveshow"));
    pictura::InstallStubTranslation();
    return pictura::saver::RunSaverProgram(QApplication::arguments().mid(1),
                                           [] { return pictura::OpenOwnPackage(); });
}
