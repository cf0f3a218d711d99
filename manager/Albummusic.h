// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>

namespace pictura::platform {
class MediaPlayer;
}

namespace pictura::manager {

// The music of the album whose slide show plays: one file, played over and
// over from the show's start until the show asks it to stop.
class AlbumMusic {
public:
    AlbumMusic();
    ~AlbumMusic();
    AlbumMusic(const AlbumMusic&) = delete;
    AlbumMusic& operator=(const AlbumMusic&) = delete;

    // Plays the file repeatedly; throws what the player throws (the music is
    // then not playing).
    void play(const std::filesystem::path& file);
    // Stops the music when it plays.
    void stop();
    bool playing() const { return m_playing; }
    platform::MediaPlayer& player() { return *m_player; }

private:
    std::unique_ptr<platform::MediaPlayer> m_player;
    bool m_playing = false;
};

} // namespace pictura::manager
