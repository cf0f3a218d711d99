// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The album's music as an endless stream of samples for a video: MP3 and
// WAV decoded with libavformat, MIDI rendered offline with FluidSynth. A
// stream starts again from the beginning whenever the music ends, so it
// covers a video of any length.

#include <atomic>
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
// libavformat. Every file is tried when it is opened: throws pictura::Error
// naming the file when it cannot be read, holds no sound stream, gives no
// samples from its start, or (MIDI) plays no note or no sound in its first
// 20 seconds when it ends sooner. A stream whose pass gives no sound ends in
// silence instead of starting again.
// The trial stops, throwing, as soon as cancel (when given) is set.
std::unique_ptr<MusicStream> openMusicStream(const std::filesystem::path& file,
                                             const std::atomic<bool>* cancel = nullptr);

// What a standard MIDI file's bytes hold, read without playing them.
enum class MidiCheck { NotMidi, NoNotes, HasNotes };
// NotMidi unless the bytes start with a MIDI header; HasNotes when some
// track (one cut off by the end of the bytes is read as far as it goes)
// strikes a note. Never reads past size.
MidiCheck checkMidiNotes(const unsigned char* data, std::size_t size);

// The sound font MIDI music is played with: the default that FluidSynth is
// built with, which is also the one the show's music player uses.
std::filesystem::path midiSoundFont();

// Fades the end of a stream out: the gain is 1 until fadeSeconds before
// totalFrames and falls linearly to 0 at totalFrames. firstFrame is the
// stream position of the first of `frames` interleaved stereo frames.
void applyFadeOut(float* interleaved, std::size_t frames, long long firstFrame,
                  long long totalFrames, double fadeSeconds = 2.0);

} // namespace pictura::video
