// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaPlayer.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "Error.h"

namespace pictura::platform {

namespace {

// SDL2_mixer, loaded by the first player that opens music rather than at
// the program's start: the library pulls in FluidSynth and the sound
// servers' clients, about as many libraries again as Qt Widgets, which
// every start would pay for even when no music is ever played.
struct Sdl {
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_RWFromFile) RWFromFile = nullptr;
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_LoadMUSType_RW) LoadMUSType_RW = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
};

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <typename F>
void resolve(void* library, F& function, const char* name, std::string& missing)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function && missing.empty())
        missing = name;
}

// The library's functions; loaded on the first call, never unloaded (its
// threads may outlive a player). Throws pictura::Error when the library or
// one of its functions is missing.
const Sdl& sdl()
{
    static std::mutex lock;
    static Sdl functions;
    static bool loaded = false;
    std::lock_guard guard(lock);
    if (loaded)
        return functions;
    void* library = ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        throw Error("No music can be played: the sound library could not be loaded.\nDetail: "
                    + std::string(error ? error : kMixerLibrary));
    }
    Sdl f;
    std::string missing;
    // The SDL functions come from libSDL2, which the mixer library needs.
    resolve(library, f.SetHint, "SDL_SetHint", missing);
    resolve(library, f.InitSubSystem, "SDL_InitSubSystem", missing);
    resolve(library, f.QuitSubSystem, "SDL_QuitSubSystem", missing);
    resolve(library, f.GetError, "SDL_GetError", missing);
    resolve(library, f.RWFromFile, "SDL_RWFromFile", missing);
    resolve(library, f.Init, "Mix_Init", missing);
    resolve(library, f.Quit, "Mix_Quit", missing);
    resolve(library, f.OpenAudio, "Mix_OpenAudio", missing);
    resolve(library, f.CloseAudio, "Mix_CloseAudio", missing);
    resolve(library, f.LoadMUSType_RW, "Mix_LoadMUSType_RW", missing);
    resolve(library, f.FreeMusic, "Mix_FreeMusic", missing);
    resolve(library, f.PlayMusic, "Mix_PlayMusic", missing);
    resolve(library, f.HaltMusic, "Mix_HaltMusic", missing);
    resolve(library, f.PlayingMusic, "Mix_PlayingMusic", missing);
    if (!missing.empty()) {
        ::dlclose(library);
        throw Error("No music can be played: the sound library could not be loaded.\nDetail: "
                    + std::string(kMixerLibrary) + " lacks " + missing);
    }
    functions = f;
    loaded = true;
    return functions;
}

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
    const char* text = sdl().GetError();
    return text && *text ? std::string(text) : std::string("unknown error");
}

void acquireAudio()
{
    const Sdl& f = sdl();
    std::lock_guard lock(g_audioMutex);
    if (g_audioUsers == 0) {
        // SDL would otherwise take over SIGINT and SIGTERM and turn them into
        // quit events that nobody reads: the program could then no longer be
        // ended by its session or by kill.
        f.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (f.InitSubSystem(SDL_INIT_AUDIO) != 0)
            throw Error(failure("No music can be played: the audio device could not be opened.",
                                std::string(f.GetError())));
        f.Init(MIX_INIT_MP3 | MIX_INIT_MID);
        if (f.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            const std::string reason = sdlError();
            f.Quit();
            f.QuitSubSystem(SDL_INIT_AUDIO);
            throw Error(failure("No music can be played: the audio device could not be opened.", reason));
        }
    }
    ++g_audioUsers;
}

void releaseAudio()
{
    std::lock_guard lock(g_audioMutex);
    if (g_audioUsers > 0 && --g_audioUsers == 0) {
        const Sdl& f = sdl();
        f.CloseAudio();
        f.Quit();
        f.QuitSubSystem(SDL_INIT_AUDIO);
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
    const Sdl& f = sdl();
    SDL_RWops* source = f.RWFromFile(file.c_str(), "rb");
    Mix_Music* music = source ? f.LoadMUSType_RW(source, type, 1) : nullptr;
    if (!music) {
        const std::string reason = source ? sdlError() : std::string(f.GetError());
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
    if (sdl().PlayMusic(m_music->music, repeat ? -1 : 1) != 0)
        throw Error(musicFailure(m_music->file, "could not be played", sdlError()));
    g_owner = this;
}

void SdlMediaPlayer::stop()
{
    if (m_music && g_owner == this) {
        sdl().HaltMusic();
        g_owner = nullptr;
    }
}

void SdlMediaPlayer::close()
{
    if (!m_music)
        return;
    stop();
    sdl().FreeMusic(m_music->music);
    m_music.reset();
    releaseAudio();
}

bool SdlMediaPlayer::playing() const
{
    return m_music && g_owner == this && sdl().PlayingMusic() != 0;
}

bool SdlMediaPlayer::isOpen() const
{
    return m_music != nullptr;
}

} // namespace pictura::platform
