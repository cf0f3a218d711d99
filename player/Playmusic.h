// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The saver's hidden main window: it owns the open package, the settings the
// show runs with and the package's background music.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Config.h"
#include "Packageformat.h"

namespace pictura {
class PackageStream;
}

namespace pictura::platform {
class MediaPlayer;
class RegistryKey;
}

namespace pictura::saver {

// The hidden main window takes WM_OPENALBUM and WM_PLAYMUSIC as
// WindowMessages, posted or sent.

class TPlayMusicForm : public QWidget {
    Q_OBJECT
public:
    using PackageOpener = std::function<std::unique_ptr<PackageStream>()>;

    // openPackage opens the saver's own program file (tests hand in bytes);
    // payloadOffset is where its payload starts.
    TPlayMusicForm(platform::RegistryKey& settingsKey, platform::MediaPlayer& MediaPlayer1,
                   PackageOpener openPackage, std::int64_t payloadOffset);
    // Stops the music and removes the extracted music file.
    ~TPlayMusicForm() override;

    // WM_OPENALBUM: opens the package, reads its header, skips the music
    // and reads the settings. When the package cannot be opened nothing
    // else happens: the settings stay unread (their defaults) and there are
    // no pictures.
    void OpenAlbum();
    // WM_PLAYMUSIC: 1 starts the music (when "PlayMusic" is on), anything
    // else stops it. A failure is shown in a message box that does not wait;
    // the show goes on.
    void PlayMusic(int wParam);
    // The window a music error box belongs to (the show window): the box
    // stays above it, a full-screen one included. Without one the box
    // belongs to the active window.
    void setBoxOwner(QWidget* owner) { m_boxOwner = owner; }
    // The show window has gone: the package is closed.
    void ClosePackage();
    // Stops the player, releases the music file and removes it.
    void FormClose();

    PackageStream* package() const { return m_package.get(); }
    const PackageHeader& header() const { return m_header; }
    const SaverSettings& settings() const { return m_settings; }
    // Settings changed while the show runs (its options, from the player).
    void setSettings(const SaverSettings& settings) { m_settings = settings; }
    const std::string& musicPath() const { return m_musicPath; }
    bool playing() const { return m_playing; }

protected:
    bool event(QEvent* event) override;

private:
    platform::RegistryKey& m_settingsKey;
    platform::MediaPlayer& MediaPlayer1;
    PackageOpener m_openPackage;
    std::int64_t m_payloadOffset;
    std::unique_ptr<PackageStream> m_package;
    PackageHeader m_header;
    SaverSettings m_settings;
    std::string m_musicPath;
    bool m_playing = false;
    QPointer<QWidget> m_boxOwner;
};

} // namespace pictura::saver
