// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaPlayer.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "Error.h"

namespace pictura::platform {

namespace {

// The audio device is shared by every player of the process.
std::mutex g_audioMutex;
int g_audioUsers = 0;
// The player whose music SDL_mixer is playing now.
const void* g_owner = nullptr;

// A failure in words, with the sound library's own text as its detail.
std::string failure(const std::string& what, const std::string& detail)
{
    return what + "\nDetail: " + detail;
}

std::string musicFailure(const std::filesystem::path& file, const char* what, const std::string& detail)
{
    return failure("The music file \"" + file.string() + "\" " + what + ".", detail);
}

std::string sdlError()
{
    const char* text = Mix_GetError();
    return text && *text ? std::string(text) : std::string("unknown error");
}

void acquireAudio()
{
    std::lock_guard lock(g_audioMutex);
    if (g_audioUsers == 0) {
        // SDL would otherwise take over SIGINT and SIGTERM and turn them into
        // quit events that nobody reads: the program could then no longer be
        // ended by its session or by kill.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            throw Error(failure("No music can be played: the audio device could not be opened.",
                                std::string(SDL_GetError())));
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            const std::string reason = sdlError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            throw Error(failure("No music can be played: the audio device could not be opened.", reason));
        }
    }
    ++g_audioUsers;
}

void releaseAudio()
{
    std::lock_guard lock(g_audioMutex);
    if (g_audioUsers > 0 && --g_audioUsers == 0) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::string lowerExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace

bool isSupportedMusicFile(const std::filesystem::path& file)
{
    const std::string ext = lowerExtension(file);
    return ext == ".mp3" || ext == ".wav" || ext == ".mid" || ext == ".midi";
}

struct SdlMediaPlayer::Music {
    Mix_Music* music = nullptr;
    std::filesystem::path file;
};

SdlMediaPlayer::SdlMediaPlayer() = default;

SdlMediaPlayer::~SdlMediaPlayer()
{
    close();
}

void SdlMediaPlayer::open(const std::filesystem::path& file)
{
    close();
    if (!isSupportedMusicFile(file))
        throw Error("The music file \"" + file.string() + "\" cannot be played: only MP3, WAV and MIDI files can.");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw Error(musicFailure(file, "could not be opened", "file not found"));

    acquireAudio();
    // Decide the decoder by extension, as the kind of file was chosen above.
    const std::string ext = lowerExtension(file);
    const Mix_MusicType type = ext == ".mp3" ? MUS_MP3 : ext == ".wav" ? MUS_WAV : MUS_MID;
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    Mix_Music* music = source ? Mix_LoadMUSType_RW(source, type, 1) : nullptr;
    if (!music) {
        const std::string reason = source ? sdlError() : std::string(SDL_GetError());
        releaseAudio();
        throw Error(musicFailure(file, "could not be opened", reason));
    }
    m_music = std::make_unique<Music>();
    m_music->music = music;
    m_music->file = file;
}

void SdlMediaPlayer::play(bool repeat)
{
    if (!m_music)
        throw Error("No music file is open");
    if (Mix_PlayMusic(m_music->music, repeat ? -1 : 1) != 0)
        throw Error(musicFailure(m_music->file, "could not be played", sdlError()));
    g_owner = this;
}

void SdlMediaPlayer::stop()
{
    if (m_music && g_owner == this) {
        Mix_HaltMusic();
        g_owner = nullptr;
    }
}

void SdlMediaPlayer::close()
{
    if (!m_music)
        return;
    stop();
    Mix_FreeMusic(m_music->music);
    m_music.reset();
    releaseAudio();
}

bool SdlMediaPlayer::playing() const
{
    return m_music && g_owner == this && Mix_PlayingMusic() != 0;
}

bool SdlMediaPlayer::isOpen() const
{
    return m_music != nullptr;
}

} // namespace pictura::platform
