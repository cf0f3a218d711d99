// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albummusic.h"

#include "MediaPlayer.h"

namespace pictura::manager {

AlbumMusic::AlbumMusic() : m_player(std::make_unique<platform::SdlMediaPlayer>()) {}

AlbumMusic::~AlbumMusic() = default;

void AlbumMusic::play(const std::filesystem::path& file)
{
    // The flag is cleared before opening, so if open or play throws, playing() reports false and
    // stop() leaves the player alone.
    m_playing = false;
    m_player->open(file);
    m_player->play(true);
    m_playing = true;
}

void AlbumMusic::stop()
{
    if (m_playing)
        m_player->stop();
    m_playing = false;
}

} // namespace pictura::manager
