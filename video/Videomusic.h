#pragma once

// The album's music as an endless stream of samples for a video: MP3 and
// WAV decoded with libavformat, MIDI rendered offline with FluidSynth. A
// stream starts again from the beginning whenever the music ends, so it
// covers a video of any length.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace pictura::video {

// Every music stream gives 48 kHz stereo, interleaved 32-bit float samples.
inline constexpr int kMusicRate = 48000;
inline constexpr int kMusicChannels = 2;

class MusicStream {
public:
    virtual ~MusicStream() = default;
    // Fills `frames` stereo frames (2 * frames floats) and never runs dry:
    // the music repeats, and a file with no sound in it gives silence.
    virtual void read(float* interleaved, std::size_t frames) = 0;
};

// Opens the music file, by extension: ".mid" and ".midi" through FluidSynth
// with the system's default General MIDI sound font, everything else through
// libavformat. Throws pictura::Error naming the file when it cannot be read
// or holds no sound stream.
std::unique_ptr<MusicStream> openMusicStream(const std::filesystem::path& file);

// The sound font MIDI music is played with: the default that FluidSynth is
// built with, which is also the one the show's music player uses.
std::filesystem::path midiSoundFont();

// Fades the end of a stream out: the gain is 1 until fadeSeconds before
// totalFrames and falls linearly to 0 at totalFrames. firstFrame is the
// stream position of the first of `frames` interleaved stereo frames.
void applyFadeOut(float* interleaved, std::size_t frames, long long firstFrame,
                  long long totalFrames, double fadeSeconds = 2.0);

} // namespace pictura::video
