// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>

namespace pictura::platform {

// Plays one background music file (MP3, WAV or MIDI; the kind is chosen from
// the file's extension). Forms receive a player at construction, so tests can
// hand in their own. Failures throw pictura::Error with a text for the user;
// a machine without an audio device gets such an error from open(), and the
// caller reports it and goes on without music.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Loads the file, closing what was open before. Throws pictura::Error
    // when the kind is not supported, the file cannot be read or decoded, or
    // no audio device can be opened.
    virtual void open(const std::filesystem::path& file) = 0;
    // Starts the opened music from its beginning; `repeat` plays it again
    // whenever it ends. Throws pictura::Error when nothing is open or the
    // output refuses.
    virtual void play(bool repeat = false) = 0;
    // Stops playing; the file stays open. Does nothing when not playing.
    virtual void stop() = 0;
    // Stops and releases the file.
    virtual void close() = 0;
    // True while the music is sounding (false again after its end, unless
    // repeating).
    virtual bool playing() const = 0;
    virtual bool isOpen() const = 0;
};

// The player over SDL2_mixer. The audio device is opened by the first open()
// of any player and released when the last player closes. Only one music
// plays at a time: starting one player stops another's music.
class SdlMediaPlayer : public MediaPlayer {
public:
    SdlMediaPlayer();
    ~SdlMediaPlayer() override;
    SdlMediaPlayer(const SdlMediaPlayer&) = delete;
    SdlMediaPlayer& operator=(const SdlMediaPlayer&) = delete;

    void open(const std::filesystem::path& file) override;
    void play(bool repeat = false) override;
    void stop() override;
    void close() override;
    bool playing() const override;
    bool isOpen() const override;

private:
    struct Music;
    std::unique_ptr<Music> m_music;
};

// The music kinds a player accepts, from the extension (any letter case):
// ".mp3", ".wav", ".mid" and ".midi".
bool isSupportedMusicFile(const std::filesystem::path& file);

} // namespace pictura::platform
