#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include <QApplication>

#include "Commstr.h"
#include "MediaPlayer.h"
#include "MessageBox.h"
#include "Packagereader.h"
#include "RegistryKey.h"
#include "Saverapp.h"
#include "ScreenSaverServices.h"

using namespace pictura;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("saveshow"));
    QApplication::setQuitOnLastWindowClosed(false);
    InstallStubTranslation();
    try {
        platform::quitOnTerminationRequest();
        std::optional<std::string> xscreensaverWindow;
        if (const char* value = std::getenv("XSCREENSAVER_WINDOW"))
            xscreensaverWindow = value;
        const saver::SaverCommand command =
            saver::ParseSaverCommandLine(QApplication::arguments().mid(1), xscreensaverWindow);
        platform::IniRegistryKey settingsKey(saver::kSaverSettingsKey);
        platform::SdlMediaPlayer player;
        platform::SystemScreenSaverServices services;
        saver::SaverEnvironment environment{settingsKey, player, services, [] { return OpenOwnPackage(); },
                                            kSaveshowPayloadOffset};
        return saver::RunSaver(command, environment);
    } catch (...) {
        platform::MessageBox(nullptr, CommStr(CommStrId::AlbumTitle),
                             saver::UnhandledErrorText(std::current_exception()), platform::MsgIcon::Error);
        return 1;
    }
}
