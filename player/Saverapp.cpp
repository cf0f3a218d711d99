// SPDX-License-Identifier: GPL-3.0-or-later
#include "Saverapp.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>

#include "Commstr.h"
#include "Config.h"
#include "Error.h"
#include "MediaPlayer.h"
#include "MessageBox.h"
#include "Orientation.h"
#include "Packagepicture.h"
#include "RegistryKey.h"
#include "Playmusic.h"
#include "ScreenSaverServices.h"
#include "ShowWindow.h"

namespace pictura::saver {

namespace {

int runShow(const SaverCommand& command, SaverEnvironment& env, TPlayMusicForm& form)
{
    SaverShowOptions options;
    // Each mode fills in its SaverShowOptions. Preview and XScreenSaver end with code 0 when they
    // have no window to draw into.
    switch (command.mode) {
    case SaverMode::Preview:
        options.kind = SaverShowKind::Preview;
        options.parentWindow = command.window;
        if (command.window == 0)
            return 0;
        break;
    case SaverMode::XScreenSaver:
        options.kind = SaverShowKind::XScreenSaver;
        // With -root the show draws into the root window; otherwise it uses the id taken from the
        // command line or the environment.
        options.parentWindow = command.root ? platform::rootWindow() : command.window;
        if (options.parentWindow == 0)
            return 0;
        break;
    case SaverMode::Play:
        options.kind = SaverShowKind::FullScreen;
        options.played = true;
        // Only a played show can open its options. After OK the stored settings are read back, so
        // the show runs with what the dialog wrote. The music changes only when PlayMusic flipped
        // (off to on sends PlayMusic(1)), and LoopPlay is forced on whatever was stored.
        options.openOptions = [&env, &form](QWidget* parent) -> std::optional<ShowSettings> {
            TConfigDlg dialog(parent, env.settingsKey);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            const SaverSettings stored = ReadSaverSettings(env.settingsKey);
            const bool music = stored.PlayMusic != 0;
            const bool musicBefore = form.settings().PlayMusic != 0;
            form.setSettings(stored);
            if (music != musicBefore)
                form.PlayMusic(music ? 1 : 0);
            SetAutoRotate(stored.AutoRotate != 0);
            ShowSettings settings = ToShowSettings(stored);
            settings.LoopPlay = true;
            return settings;
        };
        break;
    default:
        options.kind = SaverShowKind::FullScreen;
        break;
    }

    // The main window opens the package and reads the settings before the
    // show window exists.
    WindowMessage open(WM_OPENALBUM, 0);
    // sendEvent delivers at once, so form.package() and form.settings() are ready when the picture
    // source and the show settings are built below.
    QCoreApplication::sendEvent(&form, &open);

    // Music plays in the full-screen saver and in XScreenSaver's full-size
    // window, never in a preview.
    bool music = options.kind == SaverShowKind::FullScreen;
    // XScreenSaver's window gets music only when it covers the primary screen. For example, a
    // 3840x2160 device-pixel parent at ratio 2 is 1920x1080 logical, which plays on a 1920x1080
    // screen; its smaller settings preview stays silent.
    if (options.kind == SaverShowKind::XScreenSaver) {
        const std::optional<QSize> size = platform::foreignWindowSize(options.parentWindow);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize logical = size && screen ? LogicalSize(*size, screen->devicePixelRatio()) : QSize();
        music = screen && logical.width() >= screen->geometry().width()
                && logical.height() >= screen->geometry().height();
    }
    options.musicTarget = music ? &form : nullptr;
    options.onDestroyed = [&form] {
        form.ClosePackage();
        // Queued behind the request to stop the music.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };

    auto source = std::make_unique<PackagePictureSource>(form.package(), env.payloadOffset, true);
    // Turning pictures is set from the stored setting before the window and its first picture
    // exist.
    SetAutoRotate(form.settings().AutoRotate != 0);
    // The stored delay, scale mode, comments and animation; a saver always loops.
    ShowSettings settings = ToShowSettings(form.settings());
    settings.LoopPlay = true;
    SaverShowWindow* window = SaverShowWindow::create(std::move(source), settings,
                                                      env.services, std::move(options));
    // When the parent window is gone, has no size or cannot be wrapped, no window exists and the
    // run ends quietly with code 0.
    if (!window)
        return 0;
    // From here on, music error boxes stay above the show window.
    form.setBoxOwner(window);
    // The QPointer turns null when the window is deleted during the loop, so the check after exec
    // never touches a freed window.
    QPointer<SaverShowWindow> alive(window);
    // A show the player plays is not the desktop's saver.
    const bool fullScreen = window->kind() == SaverShowKind::FullScreen && command.mode != SaverMode::Play;
    if (fullScreen)
        env.services.setScreenSaverRunning(true);
    // The loop runs until onDestroyed queues exit(0) or a termination request ends it.
    const int code = QApplication::exec();
    if (fullScreen)
        env.services.setScreenSaverRunning(false);
    // Ended from outside (a termination request): the window goes now.
    if (alive)
        alive->destroyWindow();
    // Deferred deletions run first, then the form's own posted WindowMessages (such as the stop
    // request). Only after both does FormClose release the player.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(&form);
    form.FormClose();
    return code;
}

} // namespace

int RunSaver(const SaverCommand& command, SaverEnvironment& env)
{
    // The form is built in every mode, so its destructor runs FormClose on each return path.
    TPlayMusicForm form(env.settingsKey, env.player, env.openPackage, env.payloadOffset);
    switch (command.mode) {
    case SaverMode::Options: {
        // The dialog stores the settings itself on OK, so its result is not needed here.
        TConfigDlg dialog(nullptr, env.settingsKey);
        dialog.exec();
        return 0;
    }
    case SaverMode::ChangePassword:
        env.services.changePassword(command.window);
        return 0;
    case SaverMode::Nothing:
        return 0;
    case SaverMode::Preview:
    case SaverMode::Show:
    case SaverMode::XScreenSaver:
    case SaverMode::Play:
        return runShow(command, env, form);
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

int RunSaverProgram(const QStringList& args, std::function<std::unique_ptr<PackageStream>()> openPackage,
                    bool opened)
{
    // The program must not quit when a window closes: a show ends through onDestroyed queueing
    // exit(0).
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        platform::quitOnTerminationRequest();
        std::optional<std::string> xscreensaverWindow;
        if (const char* value = std::getenv("XSCREENSAVER_WINDOW"))
            xscreensaverWindow = value;
        SaverCommand command = ParseSaverCommandLine(args, xscreensaverWindow);
        // A package the player opened with no arguments parses as Options, the default mode, and
        // plays its show instead.
        if (opened && args.isEmpty() && command.mode == SaverMode::Options)
            command.mode = SaverMode::Play;
        platform::IniRegistryKey settingsKey(kSaverSettingsKey);
        // A settings file that cannot be read leaves the defaults. The
        // options dialog says why; a running show only notes it, as a box
        // would end the show.
        if (const std::optional<std::string> problem = settingsKey.problem()) {
            if (command.mode == SaverMode::Options)
                platform::MessageBox(nullptr, CommStr(CommStrId::AlbumTitle), QString::fromStdString(*problem),
                                     platform::MsgIcon::Warning);
            else
                std::fprintf(stderr, "saveshow: %s\n", problem->c_str());
        }
        // The player, services and settings key live on this frame, so the references in the
        // environment stay valid for all of RunSaver.
        platform::SdlMediaPlayer player;
        platform::SystemScreenSaverServices services;
        SaverEnvironment environment{settingsKey, player, services, std::move(openPackage),
                                     kSaveshowPayloadOffset};
        return RunSaver(command, environment);
    } catch (...) {
        // Any exception, including one not derived from std::exception, is shown here and gives
        // exit code 1.
        platform::MessageBox(nullptr, CommStr(CommStrId::AlbumTitle), UnhandledErrorText(std::current_exception()),
                             platform::MsgIcon::Error);
        return 1;
    }
}

QString UnhandledErrorText(std::exception_ptr error)
{
    // Rethrowing is the only way to reach the exception's text. A null pointer, a non-standard
    // exception or an empty what() all give the fallback.
    const QString fallback = CommStr(CommStrId::SaverUnhandledError);
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        return text.isEmpty() ? fallback : text;
    } catch (...) {
    }
    return fallback;
}

} // namespace pictura::saver
