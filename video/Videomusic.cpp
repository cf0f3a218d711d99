#include "Videomusic.h"

// Standard library
#include <algorithm>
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
        int rc = avformat_open_input(&m_format, file.c_str(), nullptr, nullptr);
        if (rc < 0)
            fail(file, averror(rc));
        if ((rc = avformat_find_stream_info(m_format, nullptr)) < 0)
            fail(file, averror(rc));
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            fail(file, "no sound in the file");
        m_codec = avcodec_alloc_context3(codec);
        if (!m_codec)
            fail(file, "out of memory");
        avcodec_parameters_to_context(m_codec, m_format->streams[m_stream]->codecpar);
        if ((rc = avcodec_open2(m_codec, codec, nullptr)) < 0)
            fail(file, averror(rc));
        if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&m_codec->ch_layout, m_codec->ch_layout.nb_channels);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        rc = swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_FLT, kMusicRate,
                                 &m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate, 0,
                                 nullptr);
        if (rc < 0 || swr_init(m_resampler) < 0)
            fail(file, "its sound cannot be converted");
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_packet || !m_frame)
            fail(file, "out of memory");
    }

    ~DecodedMusic() override
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        swr_free(&m_resampler);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }

    void read(float* out, std::size_t frames) override
    {
        std::size_t done = 0;
        int emptyLoops = 0;
        while (done < frames) {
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
        m_buffer.clear();
        m_pos = 0;
        while (true) {
            int rc = avcodec_receive_frame(m_codec, m_frame);
            if (rc == 0) {
                convert(m_frame);
                av_frame_unref(m_frame);
                if (!m_buffer.empty())
                    return true;
                continue;
            }
            if (rc == AVERROR_EOF)
                return drainResampler();
            if (rc != AVERROR(EAGAIN))
                return false;
            if (m_flushed)
                return drainResampler();
            rc = av_read_frame(m_format, m_packet);
            if (rc < 0) {
                avcodec_send_packet(m_codec, nullptr);
                m_flushed = true;
                continue;
            }
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_codec, m_packet);  // damaged packets are stepped over
            av_packet_unref(m_packet);
        }
    }

    bool drainResampler()
    {
        convert(nullptr);
        return !m_buffer.empty();
    }

    void convert(const AVFrame* frame)
    {
        const int inSamples = frame ? frame->nb_samples : 0;
        const int capacity = swr_get_out_samples(m_resampler, inSamples);
        if (capacity <= 0)
            return;
        m_buffer.resize(static_cast<std::size_t>(capacity) * kMusicChannels);
        auto* outData = reinterpret_cast<uint8_t*>(m_buffer.data());
        const int got = swr_convert(m_resampler, &outData, capacity,
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                    inSamples);
        m_buffer.resize(static_cast<std::size_t>(std::max(got, 0)) * kMusicChannels);
    }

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
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

class MidiMusic : public MusicStream {
public:
    explicit MidiMusic(const std::filesystem::path& file)
    {
        quietFluidSynth();
        m_settings = new_fluid_settings();
        if (!m_settings)
            fail(file, "the MIDI synthesizer cannot start");
        fluid_settings_setnum(m_settings, "synth.sample-rate", kMusicRate);
        // The player's clock is the rendered samples, not the wall clock:
        // rendering runs much faster than real time.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        // The show's music player sets this gain at full volume (the
        // synthesizer's own default, 0.2, is much quieter than recordings).
        fluid_settings_setnum(m_settings, "synth.gain", 1.2);
        m_synth = new_fluid_synth(m_settings);
        if (!m_synth)
            fail(file, "the MIDI synthesizer cannot start");
        const std::filesystem::path font = midiSoundFont();
        if (font.empty() || fluid_synth_sfload(m_synth, font.c_str(), 1) == FLUID_FAILED)
            fail(file, "no General MIDI sound font (" + (font.empty() ? std::string("none set")
                                                                      : font.string()) + ")");
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add(m_player, file.c_str()) != FLUID_OK)
            fail(file, "not a MIDI file");
        fluid_player_set_loop(m_player, -1);
        if (fluid_player_play(m_player) != FLUID_OK)
            fail(file, "not a MIDI file");
    }

    ~MidiMusic() override
    {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }

    void read(float* out, std::size_t frames) override
    {
        // The synthesizer renders in blocks of its own; ask for at most 4096
        // frames at a time.
        while (frames > 0) {
            const int n = static_cast<int>(std::min<std::size_t>(frames, 4096));
            if (fluid_synth_write_float(m_synth, n, out, 0, 2, out, 1, 2) != FLUID_OK)
                std::fill(out, out + n * kMusicChannels, 0.0f);
            out += static_cast<std::size_t>(n) * kMusicChannels;
            frames -= static_cast<std::size_t>(n);
        }
    }

private:
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
};

} // namespace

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

std::unique_ptr<MusicStream> openMusicStream(const std::filesystem::path& file)
{
    if (isMidiName(file))
        return std::make_unique<MidiMusic>(file);
    return std::make_unique<DecodedMusic>(file);
}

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
