// SPDX-License-Identifier: GPL-3.0-or-later
#include "Videomusic.h"

// Standard library
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// Third party
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <fluidsynth.h>

// Project
#include "Error.h"
#include "Videoutil.h"

namespace pictura::video {

namespace {

// Throws with the file name and the reason; every constructor check below ends here, and it never
// returns.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& reason)
{
    throw Error("Cannot read the music \"" + file.string() + "\": " + reason);
}

bool isMidiName(const std::filesystem::path& file)
{
    const std::string ext = lowerExtension(file);
    return ext == ".mid" || ext == ".midi";
}

// ---------------------------------------------------------------------------
// Music files FFmpeg reads (MP3, WAV, ...)

class DecodedMusic : public MusicStream {
public:
    explicit DecodedMusic(const std::filesystem::path& file) : m_file(file)
    {
        quietFfmpeg();
        int rc = avformat_open_input(&m_format, file.c_str(), nullptr, nullptr);
        if (rc < 0)
            fail(file, averror(rc));
        if ((rc = avformat_find_stream_info(m_format, nullptr)) < 0)
            fail(file, averror(rc));
        const AVCodec* codec = nullptr;
        // This picks the file's best audio stream and sets codec to the decoder for it. A negative
        // index means the file has no audio stream.
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            fail(file, "no sound in the file");
        m_codec = avcodec_alloc_context3(codec);
        if (!m_codec)
            fail(file, "out of memory");
        avcodec_parameters_to_context(m_codec, m_format->streams[m_stream]->codecpar);
        if ((rc = avcodec_open2(m_codec, codec, nullptr)) < 0)
            fail(file, averror(rc));
        // When the channel order is unspecified, the default layout for that channel count is put
        // in its place, so the resampler can map the channels to stereo.
        if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&m_codec->ch_layout, m_codec->ch_layout.nb_channels);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // The output is packed (interleaved) float stereo at kMusicRate, the layout read() copies
        // out kMusicChannels floats per frame.
        rc = swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_FLT, kMusicRate,
                                 &m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate, 0,
                                 nullptr);
        if (rc < 0 || swr_init(m_resampler) < 0)
            fail(file, "its sound cannot be converted");
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_packet || !m_frame)
            fail(file, "out of memory");
        // The file must give sound from the start: one that gives none would
        // only ever be silence.
        if (!decodeMore())
            fail(file, "no sound could be decoded from it");
    }

    ~DecodedMusic() override
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        swr_free(&m_resampler);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }

    // Always fills exactly `frames` frames. It copies what m_buffer still holds, decodes more when
    // it runs out, and at the end of the file rewinds and plays from the start again.
    void read(float* out, std::size_t frames) override
    {
        std::size_t done = 0;
        int emptyLoops = 0;
        while (done < frames) {
            // m_pos counts frames while m_buffer holds floats, hence the division by
            // kMusicChannels.
            if (m_pos < m_buffer.size() / kMusicChannels) {
                const std::size_t n = std::min(frames - done, m_buffer.size() / kMusicChannels - m_pos);
                std::memcpy(out + done * kMusicChannels, m_buffer.data() + m_pos * kMusicChannels,
                            n * kMusicChannels * sizeof(float));
                done += n;
                m_pos += n;
                continue;
            }
            if (decodeMore()) {
                emptyLoops = 0;
                continue;
            }
            // The end of the music: start again, unless whole passes give
            // nothing (a file without samples), which leaves silence.
            if (++emptyLoops > 2 || !rewind()) {
                std::fill(out + done * kMusicChannels, out + frames * kMusicChannels, 0.0f);
                return;
            }
        }
    }

private:
    // Decodes the next samples into m_buffer; false at the end of the file.
    bool decodeMore()
    {
        // convert() fills m_buffer afresh, so the samples already handed out are dropped here.
        m_buffer.clear();
        m_pos = 0;
        while (true) {
            // Decoded frames are taken first; only when the decoder answers EAGAIN (it wants
            // input) is another packet read.
            int rc = avcodec_receive_frame(m_codec, m_frame);
            if (rc == 0) {
                convert(m_frame);
                av_frame_unref(m_frame);
                // A decoded frame can give no output yet while the resampler holds samples back,
                // so decoding goes on until some come out.
                if (!m_buffer.empty())
                    return true;
                continue;
            }
            // The decoder is fully drained after the flush; only the samples held in the resampler
            // are left.
            if (rc == AVERROR_EOF)
                return drainResampler();
            if (rc != AVERROR(EAGAIN))
                return false;
            // Once the flush packet has been sent, no more packets are read, so the resampler is
            // drained instead.
            if (m_flushed)
                return drainResampler();
            rc = av_read_frame(m_format, m_packet);
            // When av_read_frame fails (the end of the file, or an error), a null packet puts the
            // decoder into draining mode, and the loop then collects its last frames.
            if (rc < 0) {
                avcodec_send_packet(m_codec, nullptr);
                m_flushed = true;
                continue;
            }
            // Packets from other streams (video, a second audio track) are ignored.
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_codec, m_packet);  // damaged packets are stepped over
            av_packet_unref(m_packet);
        }
    }

    // Flushes the samples the resampler holds back because of its delay; returns true only if any
    // came out.
    bool drainResampler()
    {
        convert(nullptr);
        return !m_buffer.empty();
    }

    void convert(const AVFrame* frame)
    {
        const int inSamples = frame ? frame->nb_samples : 0;
        // An upper bound on the output for inSamples of input plus whatever the resampler has
        // buffered.
        const int capacity = swr_get_out_samples(m_resampler, inSamples);
        if (capacity <= 0)
            return;
        m_buffer.resize(static_cast<std::size_t>(capacity) * kMusicChannels);
        auto* outData = reinterpret_cast<uint8_t*>(m_buffer.data());
        const int got = swr_convert(m_resampler, &outData, capacity,
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                    inSamples);
        // A negative result (a conversion error) leaves the buffer empty, which callers take as no
        // sound.
        m_buffer.resize(static_cast<std::size_t>(std::max(got, 0)) * kMusicChannels);
    }

    // Seeks to the start, trying avformat_seek_file when av_seek_frame fails. The decoder is
    // flushed so no frames from before the seek come out, and m_flushed is cleared so packets are
    // read again.
    bool rewind()
    {
        if (av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BACKWARD) < 0
            && avformat_seek_file(m_format, -1, INT64_MIN, 0, 0, 0) < 0)
            return false;
        avcodec_flush_buffers(m_codec);
        m_flushed = false;
        return true;
    }

    std::filesystem::path m_file;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    bool m_flushed = false;
    std::vector<float> m_buffer;  // converted samples not yet handed out
    std::size_t m_pos = 0;        // frames of m_buffer already handed out
};

// ---------------------------------------------------------------------------
// MIDI through FluidSynth

void quietFluidSynth()
{
    // call_once sets the log handlers a single time even when streams are opened from several
    // threads. A null function for each level leaves FluidSynth with no handler, so nothing is
    // printed.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// A MIDI file is read whole; real ones are a few hundred kilobytes.
constexpr std::uintmax_t kMaxMidiBytes = 16u << 20;
// How much of the first pass is rendered to hear that the file sounds at
// all: a tune that is still silent after this long starts late, not never.
constexpr std::size_t kSoundCheckFrames = 20 * kMusicRate;
// The block size render() is called with, both in read() and in the constructor's sound check.
constexpr std::size_t kBlockFrames = 4096;

// The size is checked before anything is read. A short read shrinks the result to the bytes
// actually read, and an empty file gives an empty vector, which checkMidiNotes rejects as NotMidi.
std::vector<unsigned char> readMidiBytes(const std::filesystem::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        fail(file, ec.message());
    if (size > kMaxMidiBytes)
        fail(file, "the MIDI file is too large");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        fail(file, std::strerror(errno));
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

} // namespace

// Walks the file's chunks and parses each MTrk track's events (running status, meta, sysex and
// channel messages). It returns HasNotes at the first note-on with a non-zero velocity; a note-on
// with velocity 0 means note-off in MIDI.
MidiCheck checkMidiNotes(const unsigned char* data, std::size_t size)
{
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16)
             | (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    };
    // 14 bytes are the header chunk's 8-byte tag and length plus its 6-byte body.
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || be32(4) < 6)
        return MidiCheck::NotMidi;
    // The first chunk after the header. With the usual header length of 6 this is offset 14.
    std::size_t at = 8 + be32(4);
    if (at > size)
        return MidiCheck::NotMidi;
    // Each track chunk; a track cut off by the end of the file is read as
    // far as it goes, as players do.
    while (at + 8 <= size) {
        const bool isTrack = std::memcmp(data + at, "MTrk", 4) == 0;
        // A track's end is clamped to the file, so a cut-off track is read up to the end of the
        // file.
        const std::size_t end = std::min<std::size_t>(size, at + 8 + std::size_t{be32(at + 4)});
        std::size_t p = at + 8;
        unsigned char status = 0;
        // Reads a variable-length number, 7 bits per byte, with at most 4 bytes; for example 0x81
        // 0x00 gives 128. Returning `end` makes the `p += ...` steps below land past the track's
        // end.
        auto readLength = [&](std::size_t& q) -> std::size_t {
            std::size_t value = 0;
            for (int i = 0; i < 4 && q < end; ++i) {
                const unsigned char b = data[q++];
                value = (value << 7) | (b & 0x7F);
                if (!(b & 0x80))
                    return value;
            }
            return end;  // malformed: ends the track
        };
        while (isTrack && p < end) {
            readLength(p);  // delta time
            if (p >= end)
                break;
            unsigned char byte = data[p];
            // A byte with the top bit set is a new status. Otherwise the previous channel status
            // is reused; without one, the track can't be read further.
            if (byte & 0x80) {
                status = byte;
                ++p;
            } else if (status == 0 || status >= 0xF0) {
                break;  // data byte without a running status
            }
            if (status == 0xFF) {
                // Skips the meta event's type byte, then its length and data.
                if (++p > end)  // the meta event's type
                    break;
                p += readLength(p);
                // After a meta or sysex event, the next data byte has no running status to reuse.
                status = 0;
            } else if (status == 0xF0 || status == 0xF7) {
                p += readLength(p);
                status = 0;
            } else {
                const int kind = status & 0xF0;
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other
                // channel messages carry two.
                const std::size_t dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                if (p + dataBytes > end)
                    break;
                // data[p] is the key and data[p + 1] the velocity.
                if (kind == 0x90 && data[p + 1] != 0)
                    return MidiCheck::HasNotes;
                p += dataBytes;
            }
        }
        // The walk stops when the declared chunk reaches or passes the end of the file.
        if (at + 8 + std::size_t{be32(at + 4)} >= size)
            break;
        // Chunks of any other kind are skipped by their declared length.
        at += 8 + be32(at + 4);
    }
    return MidiCheck::NoNotes;
}

namespace {

// The music of a MIDI file, played once through and again from the start
// (the player's own looping is not used: a file the player cannot play
// would have it start over without end).
class MidiMusic : public MusicStream {
public:
    MidiMusic(const std::filesystem::path& file, const std::atomic<bool>* cancel)
        : m_bytes(readMidiBytes(file))
    {
        quietFluidSynth();
        switch (checkMidiNotes(m_bytes.data(), m_bytes.size())) {
        case MidiCheck::NotMidi:
            // fail() never returns, so no case falls through.
            fail(file, "not a MIDI file");
        case MidiCheck::NoNotes:
            fail(file, "the MIDI file plays no note");
        case MidiCheck::HasNotes:
            break;
        }
        m_settings = new_fluid_settings();
        if (!m_settings)
            fail(file, "the MIDI synthesizer cannot start");
        fluid_settings_setnum(m_settings, "synth.sample-rate", kMusicRate);
        // The player's clock is the rendered samples, not the wall clock:
        // rendering runs much faster than real time.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        // Turns off the synthesizer's internal locking.
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        // The show's music player sets this gain at full volume (the
        // synthesizer's own default, 0.2, is much quieter than recordings).
        fluid_settings_setnum(m_settings, "synth.gain", 1.2);
        m_synth = new_fluid_synth(m_settings);
        if (!m_synth)
            fail(file, "the MIDI synthesizer cannot start");
        const std::filesystem::path font = midiSoundFont();
        // A missing default sound font or one that won't load both stop here, and the message
        // names the font.
        if (font.empty() || fluid_synth_sfload(m_synth, font.c_str(), 1) == FLUID_FAILED)
            fail(file, "no General MIDI sound font (" + (font.empty() ? std::string("none set")
                                                                      : font.string()) + ")");
        // Listen to the start of the first pass: a file that plays no sound
        // is no music.
        if (!startPass())
            fail(file, "not a MIDI file");
        // Renders blocks until one is audible, the pass ends, or kSoundCheckFrames is reached. A
        // file still silent at that limit is accepted.
        std::vector<float> block(kBlockFrames * kMusicChannels);
        for (std::size_t done = 0; done < kSoundCheckFrames && !m_passSounded && !passEnded();
             done += kBlockFrames) {
            if (cancel && cancel->load())
                fail(file, "cancelled");
            render(block.data(), kBlockFrames);
        }
        // Only a pass that ended without any sound is rejected.
        if (!m_passSounded && passEnded())
            fail(file, "the MIDI file plays no sound");
        // The video's music starts from the beginning.
        fluid_synth_system_reset(m_synth);
        if (!startPass())
            fail(file, "not a MIDI file");
    }

    ~MidiMusic() override
    {
        // The player is deleted before the synthesizer it was created on.
        stopPlayer();
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }

    // Renders at most kBlockFrames frames per step, so the end of a pass is noticed between blocks
    // and the music restarts there.
    void read(float* out, std::size_t frames) override
    {
        while (frames > 0) {
            const std::size_t n = std::min(frames, kBlockFrames);
            if (passEnded()) {
                // Played through: again from the start, unless this pass gave
                // no sound at all; then the rest is silence.
                if (!m_passSounded || !startPass()) {
                    // Fills all the frames still asked for, not just the current block.
                    std::fill(out, out + frames * kMusicChannels, 0.0f);
                    return;
                }
            }
            render(out, n);
            out += n * kMusicChannels;
            frames -= n;
        }
    }

private:
    // Each pass gets a new player over m_bytes, and m_passSounded starts again at false.
    bool startPass()
    {
        stopPlayer();
        m_passSounded = false;
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add_mem(m_player, m_bytes.data(), m_bytes.size()) != FLUID_OK
            || fluid_player_play(m_player) != FLUID_OK) {
            stopPlayer();
            return false;
        }
        return true;
    }

    void stopPlayer()
    {
        if (!m_player)
            return;
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
    }

    // Having no player (a failed startPass) counts as the end of the pass.
    bool passEnded() const { return !m_player || fluid_player_get_status(m_player) == FLUID_PLAYER_DONE; }

    // The synthesizer renders in blocks of its own; a call renders at most
    // kBlockFrames frames.
    void render(float* out, std::size_t frames)
    {
        const int n = static_cast<int>(frames);
        // Left goes to offset 0 and right to offset 1, both with a stride of 2, so out receives
        // interleaved stereo. A failed write gives a silent block that does not count as sound.
        if (fluid_synth_write_float(m_synth, n, out, 0, 2, out, 1, 2) != FLUID_OK) {
            std::fill(out, out + frames * kMusicChannels, 0.0f);
            return;
        }
        if (!m_passSounded)
            m_passSounded = std::any_of(out, out + frames * kMusicChannels,
                                        [](float v) { return std::abs(v) > 1e-4f; });
    }

    std::vector<unsigned char> m_bytes;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    bool m_passSounded = false;
};

} // namespace

// Reads the default sound font from a fresh settings object. dupstr returns a copy, which is
// released with fluid_free. The result is empty when none is set or the settings cannot be
// created.
std::filesystem::path midiSoundFont()
{
    quietFluidSynth();
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return {};
    char* value = nullptr;
    std::filesystem::path font;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &value) == FLUID_OK && value)
        font = value;
    fluid_free(value);
    delete_fluid_settings(settings);
    return font;
}

// .mid and .midi files go to the synthesizer; any other name is decoded with FFmpeg.
std::unique_ptr<MusicStream> openMusicStream(const std::filesystem::path& file,
                                             const std::atomic<bool>* cancel)
{
    if (isMidiName(file))
        return std::make_unique<MidiMusic>(file, cancel);
    return std::make_unique<DecodedMusic>(file);
}

// The gain goes linearly from 1 at fadeStart to 0 at totalFrames. firstFrame places this chunk on
// the track, so blocks can be faded one at a time. For a 10-second track and a 2-second fade,
// frames before 8 s are unchanged, a frame at 9 s gets 0.5, and frames at 10 s or later get 0.
void applyFadeOut(float* interleaved, std::size_t frames, long long firstFrame,
                  long long totalFrames, double fadeSeconds)
{
    const double fadeFrames = fadeSeconds * kMusicRate;
    const double fadeStart = static_cast<double>(totalFrames) - fadeFrames;
    for (std::size_t i = 0; i < frames; ++i) {
        const double pos = static_cast<double>(firstFrame + static_cast<long long>(i));
        if (pos < fadeStart)
            continue;
        const float gain =
            static_cast<float>(std::clamp((static_cast<double>(totalFrames) - pos) / fadeFrames, 0.0, 1.0));
        for (int c = 0; c < kMusicChannels; ++c)
            interleaved[i * kMusicChannels + static_cast<std::size_t>(c)] *= gain;
    }
}

} // namespace pictura::video
