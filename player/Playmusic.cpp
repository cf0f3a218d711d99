// SPDX-License-Identifier: GPL-3.0-or-later
#include "Playmusic.h"

#include <exception>
#include <system_error>

#include <QApplication>

#include "Commstr.h"
#include "MediaPlayer.h"
#include "MessageBox.h"
#include "Packagereader.h"
#include "Paths.h"
#include "RegistryKey.h"
#include "Slideshow.h"

namespace pictura::saver {

TPlayMusicForm::TPlayMusicForm(platform::RegistryKey& settingsKey, platform::MediaPlayer& player,
                               PackageOpener openPackage, std::int64_t payloadOffset)
    : QWidget(nullptr)
    , m_settingsKey(settingsKey)
    , MediaPlayer1(player)
    , m_openPackage(std::move(openPackage))
    , m_payloadOffset(payloadOffset)
{
    setObjectName(QStringLiteral("PlayMusicForm"));
}

TPlayMusicForm::~TPlayMusicForm()
{
    // The destructor calls FormClose, so the player stops and the extracted music file is removed
    // on every path out. A second call finds m_playing false and m_musicPath empty, so it stops
    // nothing and removes no file again.
    FormClose();
}

bool TPlayMusicForm::event(QEvent* event)
{
    const int type = static_cast<int>(event->type());
    // Both messages arrive as custom event types and return true, so QWidget::event never sees
    // them.
    if (type == WM_OPENALBUM) {
        OpenAlbum();
        return true;
    }
    if (type == WM_PLAYMUSIC) {
        // A WM_PLAYMUSIC event that is not a WindowMessage counts as wParam 0, which stops the
        // music.
        const auto* message = dynamic_cast<WindowMessage*>(event);
        PlayMusic(message ? message->wParam() : 0);
        return true;
    }
    return QWidget::event(event);
}

void TPlayMusicForm::OpenAlbum()
{
    // With no opener, or when it yields null, m_package stays null and the settings keep their
    // defaults. PlayMusic then returns before it tries anything.
    m_package = m_openPackage ? m_openPackage() : nullptr;
    if (!m_package)
        return;
    // A program file without a payload stands at its end afterwards and
    // shows no picture.
    RewindPayload(*m_package, m_payloadOffset, m_header);
    m_settings = ReadSaverSettings(m_settingsKey);
}

void TPlayMusicForm::PlayMusic(int wParam)
{
    if (wParam != 1) {
        if (m_playing)
            MediaPlayer1.stop();
        m_playing = false;
        return;
    }
    // It is cleared before the attempt, so a start that throws leaves playing() false.
    m_playing = false;
    if (m_settings.PlayMusic == 0 || !m_package)
        return;
    try {
        const std::string path = ExtractPackageMusic(*m_package, m_payloadOffset, m_header);
        // An empty path means the package carries no music: nothing plays and no file is recorded
        // for removal.
        if (path.empty())
            return;
        m_musicPath = path;
        MediaPlayer1.open(path);
        MediaPlayer1.play(false);
        m_playing = true;
    } catch (const std::exception& e) {
        // The box must not hold the saver: it waits for nobody, and input on
        // it ends the saver as input anywhere does (see the show window).
        QWidget* owner = m_boxOwner ? m_boxOwner.data() : QApplication::activeWindow();
        if (QWidget* box = platform::ShowMessageBox(owner, CommStr(CommStrId::AlbumTitle),
                                                    QString::fromUtf8(e.what()), platform::MsgIcon::Error)) {
            // Mouse tracking makes plain movement over the box and its children deliver MouseMove
            // events. The show window's application-wide event filter takes those as input on the
            // saver.
            box->setMouseTracking(true);
            for (QWidget* child : box->findChildren<QWidget*>())
                child->setMouseTracking(true);
        }
    }
}

void TPlayMusicForm::ClosePackage()
{
    // Only the stream is freed here; the header and settings stay, and stopping the music and
    // removing its file are left to FormClose.
    m_package.reset();
}

void TPlayMusicForm::FormClose()
{
    if (m_playing)
        MediaPlayer1.stop();
    m_playing = false;
    MediaPlayer1.close();
    if (!m_musicPath.empty()) {
        platform::removePrivateTempFile(m_musicPath);
        m_musicPath.clear();
    }
}

} // namespace pictura::saver
