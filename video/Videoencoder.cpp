// SPDX-License-Identifier: GPL-3.0-or-later
#include "Videoencoder.h"

// Standard library
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Qt
#include <QImage>

// Third party
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Project
#include "Videocodecs.h"
#include "Videomusic.h"
#include "Videoutil.h"

namespace pictura::video {

namespace {

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// What the encoding thread is handed, in order: a frame (a reference of its
// own to a converted picture, with its time), or a new length of the sound
// track.
struct Job {
    FramePtr frame;
    long long durationUs = -1;  // a length change when frame is null
};

// Converted pictures kept for the frames: enough that the caller converts
// the next changed frame while the encoder takes the previous one. Above
// 1080p (12 MB a picture at 4K) there is one, which keeps the memory within
// its bound: a changed frame is converted once the encoder has taken the
// frames before it, and only held frames run ahead.
std::size_t convertedPictures(int width, int height)
{
    return static_cast<long long>(width) * height > 1920LL * 1080 ? 1 : 3;
}

} // namespace

struct VideoEncoder::Impl {
    std::filesystem::path file;
    EncoderSettings settings;
    std::unique_ptr<MusicStream> music;

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* convert = nullptr;
    // The converted pictures, each handed to the encoder by references of
    // its own; one is rewritten only when it is writable (no reference left
    // but its own). current: the last one converted, -1 before the first.
    std::vector<FramePtr> pictures;
    int current = -1;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    bool finished = false;
    std::atomic<const std::atomic<bool>*> cancel{nullptr};  // set by finish()
    double fadeSeconds = 2.0;
    int frames = 0;                  // frames handed in (the caller's count)
    int framesSent = 0;              // frames sent to the encoder (the worker's)
    long long soundFrames = 0;       // stereo sample frames sent so far
    long long totalSoundFrames = 0;  // the whole sound track
    std::vector<float> samples;      // one encoder frame, interleaved

    // The encoding thread: it sends the frames to the encoders and writes
    // the file while the caller composes and converts the next frames.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;  // for the worker: a job, the end or a stop
    std::condition_variable taken; // for the caller: a job taken or done, or the worker ended
    std::deque<Job> jobs;
    std::size_t maxJobs = 4;
    bool ending = false;    // no more jobs: flush the encoders
    bool stopping = false;  // leave at once, the file unfinished
    bool busy = false;      // the worker holds a job
    bool workerEnded = false;
    std::exception_ptr failure;  // what ended the worker

    ~Impl()
    {
        stopWorker();
        jobs.clear();
        pictures.clear();
        sws_freeContext(convert);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    [[noreturn]] void writeFailed(int code) const
    {
        const std::filesystem::path& name = settings.shownName.empty() ? file : settings.shownName;
        throw Error("Cannot write the video \"" + name.string() + "\": " + averror(code));
    }

    void openVideo(const ContainerCodecs& codecs)
    {
        const AVCodec* codec = findEncoder(codecs.video, codecs.videoLabel);
        video = avcodec_alloc_context3(codec);
        if (!video)
            throw Error("Out of memory for the video encoder");
        video->width = settings.width;
        video->height = settings.height;
        video->time_base = AVRational{settings.fps.den, settings.fps.num};
        video->framerate = AVRational{settings.fps.num, settings.fps.den};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->gop_size = std::max(1, static_cast<int>(settings.fps.value() * 4));
        video->color_range = AVCOL_RANGE_MPEG;
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        const bool high = settings.quality == VideoQuality::High;
        if (settings.container == VideoContainer::Mp4) {
            av_dict_set(&options, "preset", high ? "medium" : "veryfast", 0);
            av_dict_set(&options, "crf", high ? "18" : "23", 0);
            // Threads share each frame instead of each taking frames of its
            // own: a quarter less memory at the same speed, a hair more bits.
            av_dict_set(&options, "x264-params", "sliced-threads=1", 0);
        } else {
            av_dict_set(&options, "crf", high ? "24" : "32", 0);
            av_dict_set(&options, "b", "0", 0);
            // libvpx spreads its work over tile columns (and, with row-mt,
            // over the rows of each); without them VP9 uses one core. Its
            // real-time mode suits a slide show, which holds still most of
            // the time: at 1080p it takes a seventh of the CPU of the "good"
            // mode at speed 6 for the same picture quality (about 1.2 times
            // libx264's at standard, 0.7 times at high quality).
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", high ? "5" : "7", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            av_dict_set(&options, "tile-columns", std::to_string(vp9TileColumnsLog2(settings.width)).c_str(), 0);
            av_dict_set(&options, "frame-parallel", "0", 0);
            video->thread_count = encoderThreads();
        }
        const int rc = avcodec_open2(video, codec, &options);
        av_dict_free(&options);
        if (rc < 0)
            throw Error(std::string("The ") + codecs.videoLabel + " encoder refused a "
                        + std::to_string(settings.width) + " x " + std::to_string(settings.height)
                        + " video: " + averror(rc));
        videoStream = addStream(video, "video");

        const std::size_t count = convertedPictures(settings.width, settings.height);
        for (std::size_t i = 0; i < count; ++i) {
            pictures.emplace_back(av_frame_alloc());
            if (!pictures.back())
                throw Error("Out of memory for a video frame");
            allocatePicture(*pictures.back());
        }
        maxJobs = count + 1;
        convert = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGRA, settings.width,
                                 settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
        if (!convert)
            throw Error("The colour conversion for the video cannot start");
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(convert, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }

    void allocatePicture(AVFrame& frame)
    {
        frame.format = video->pix_fmt;
        frame.width = video->width;
        frame.height = video->height;
        if (av_frame_get_buffer(&frame, 0) < 0)
            throw Error("Out of memory for a video frame");
    }

    // A stream of the container carrying what `codec` encodes.
    AVStream* addStream(const AVCodecContext* codec, const char* what)
    {
        AVStream* stream = avformat_new_stream(format, nullptr);
        if (!stream)
            throw Error(std::string("Out of memory for the ") + what + " stream");
        stream->time_base = codec->time_base;
        avcodec_parameters_from_context(stream->codecpar, codec);
        return stream;
    }

    void openAudio(const ContainerCodecs& codecs)
    {
        const AVCodec* codec = findEncoder(codecs.audio, codecs.audioLabel);
        audio = avcodec_alloc_context3(codec);
        if (!audio)
            throw Error("Out of memory for the sound encoder");
        audio->sample_fmt = sampleFormatFor(codec);
        if (audio->sample_fmt == AV_SAMPLE_FMT_NONE)
            throw Error(std::string("The ") + codecs.audioLabel + " encoder takes no usable sample format");
        audio->sample_rate = kMusicRate;
        av_channel_layout_default(&audio->ch_layout, kMusicChannels);
        audio->bit_rate = settings.quality == VideoQuality::High ? 192000 : 128000;
        audio->time_base = AVRational{1, kMusicRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int rc = avcodec_open2(audio, codec, nullptr);
        if (rc < 0)
            throw Error(std::string("The ") + codecs.audioLabel + " encoder cannot start: " + averror(rc));
        audioStream = addStream(audio, "sound");
        sound = av_frame_alloc();
        if (!sound)
            throw Error("Out of memory for the sound");
        totalSoundFrames = settings.durationUs * kMusicRate / 1000000;
    }

    void writePackets(AVCodecContext* codec, AVStream* stream)
    {
        while (true) {
            if (const std::atomic<bool>* flag = cancel.load(); flag && flag->load())
                return;
            const int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return;
            if (rc < 0)
                throw Error("The video encoder failed: " + averror(rc));
            // Every video frame lasts one frame time, the last one too: the
            // container's length and frame rate come from these durations.
            if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            if (written < 0)
                writeFailed(written);
        }
    }

    void send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
    {
        const int rc = avcodec_send_frame(codec, frame);
        if (rc < 0 && rc != AVERROR_EOF)
            throw Error("The video encoder failed: " + averror(rc));
        writePackets(codec, stream);
    }

    // Sends the sound track up to stereo frame `until`; only whole encoder
    // frames, except for the last one of the track.
    void writeSound(long long until)
    {
        if (!audio)
            return;
        until = std::min(until, totalSoundFrames);
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (soundFrames < until) {
            const long long left = totalSoundFrames - soundFrames;
            if (left >= frameSize && until - soundFrames < frameSize)
                return;  // wait for a whole frame
            const int n = static_cast<int>(std::min<long long>(frameSize, left));
            samples.resize(static_cast<std::size_t>(n) * kMusicChannels);
            music->read(samples.data(), static_cast<std::size_t>(n));
            applyFadeOut(samples.data(), static_cast<std::size_t>(n), soundFrames, totalSoundFrames,
                         fadeSeconds);
            fillSound(n);
            sound->pts = soundFrames;
            soundFrames += n;
            send(audio, audioStream, sound);
        }
    }

    // The worker's side: each job in turn, then the encoders' flush once
    // finish() asks for it. A failure ends the worker; the caller throws it.
    void work()
    {
        try {
            while (true) {
                Job job;
                {
                    std::unique_lock lock(mutex);
                    wake.wait(lock, [&] { return stopping || ending || !jobs.empty(); });
                    if (const std::atomic<bool>* flag = cancel.load(); stopping || (flag && flag->load()))
                        break;
                    if (jobs.empty()) {
                        lock.unlock();
                        flush();
                        break;
                    }
                    job = std::move(jobs.front());
                    jobs.pop_front();
                    busy = true;
                }
                taken.notify_all();
                if (job.frame)
                    encodeFrame(job.frame.get());
                else
                    changeDuration(job.durationUs);
                job.frame.reset();  // the picture's reference goes before the caller looks again
                {
                    std::lock_guard lock(mutex);
                    busy = false;
                }
                taken.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        busy = false;
        workerEnded = true;
        jobs.clear();
        taken.notify_all();
    }

    void encodeFrame(const AVFrame* frame)
    {
        send(video, videoStream, frame);
        ++framesSent;
        writeSound(static_cast<long long>(framesSent) * kMusicRate * settings.fps.den / settings.fps.num);
    }

    void changeDuration(long long durationUs)
    {
        settings.durationUs = durationUs;
        if (!audio)
            return;
        totalSoundFrames = std::max(durationUs * kMusicRate / 1000000, soundFrames);
        // A fade that should have begun already is shortened, never a jump.
        fadeSeconds = std::clamp(static_cast<double>(totalSoundFrames - soundFrames) / kMusicRate, 0.0,
                                 fadeSeconds);
    }

    void flush()
    {
        writeSound(totalSoundFrames);
        send(video, videoStream, nullptr);
        if (audio)
            send(audio, audioStream, nullptr);
    }

    void stopWorker()
    {
        if (!worker.joinable())
            return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    // The caller's side.
    void throwFailure()
    {
        if (failure)
            std::rethrow_exception(failure);
    }

    // Hands a job to the worker, waiting while it has enough of them.
    void hand(Job job)
    {
        {
            std::unique_lock lock(mutex);
            taken.wait(lock, [&] { return workerEnded || jobs.size() < maxJobs; });
            throwFailure();
            if (workerEnded)
                throw Error("The video encoder has stopped");
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

    // A converted picture that no frame handed to the worker refers to any
    // more, waiting for the worker to let go of one. Should the encoder keep
    // references of its own, the picture gets new memory (its old memory
    // stays with the encoder's references).
    int writablePicture()
    {
        {
            std::unique_lock lock(mutex);
            while (true) {
                throwFailure();
                for (std::size_t i = 0; i < pictures.size(); ++i)
                    if (av_frame_is_writable(pictures[i].get()))
                        return static_cast<int>(i);
                if (workerEnded || (jobs.empty() && !busy))
                    break;
                taken.wait(lock);
            }
        }
        const int index = (current + 1) % static_cast<int>(pictures.size());
        AVFrame& picture = *pictures[static_cast<std::size_t>(index)];
        av_frame_unref(&picture);
        allocatePicture(picture);
        return index;
    }

    void fillSound(int n)
    {
        av_frame_unref(sound);
        sound->format = audio->sample_fmt;
        sound->sample_rate = kMusicRate;
        sound->nb_samples = n;
        av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
        if (av_frame_get_buffer(sound, 0) < 0)
            throw Error("Out of memory for the sound");
        // Loud MIDI can go past full scale; clip rather than wrap.
        for (float& sample : samples)
            sample = std::clamp(sample, -1.0f, 1.0f);
        const float* in = samples.data();
        switch (audio->sample_fmt) {
        case AV_SAMPLE_FMT_FLTP:
            for (int c = 0; c < kMusicChannels; ++c) {
                auto* out = reinterpret_cast<float*>(sound->extended_data[c]);
                for (int i = 0; i < n; ++i)
                    out[i] = in[i * kMusicChannels + c];
            }
            break;
        case AV_SAMPLE_FMT_FLT:
            std::memcpy(sound->data[0], in, static_cast<std::size_t>(n) * kMusicChannels * sizeof(float));
            break;
        default: {
            auto* out = reinterpret_cast<int16_t*>(sound->data[0]);
            for (int i = 0; i < n * kMusicChannels; ++i)
                out[i] = static_cast<int16_t>(in[i] * 32767.0f);
            break;
        }
        }
    }
};

VideoEncoder::VideoEncoder(const std::filesystem::path& file, const EncoderSettings& settings,
                           std::unique_ptr<MusicStream> music)
    : m(std::make_unique<Impl>())
{
    quietFfmpeg();
    m->file = file;
    m->settings = settings;
    m->music = std::move(music);
    const ContainerCodecs codecs = codecsOf(settings.container);
    int rc = avformat_alloc_output_context2(&m->format, nullptr, codecs.muxer, file.c_str());
    if (rc < 0 || !m->format)
        throw Error(std::string("The ") + codecs.muxer + " writer is missing from this system's FFmpeg libraries.");
    m->packet = av_packet_alloc();
    if (!m->packet)
        throw Error("Out of memory for the video");
    m->openVideo(codecs);
    if (m->music)
        m->openAudio(codecs);
    if ((rc = avio_open(&m->format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
        m->writeFailed(rc);
    AVDictionary* options = nullptr;
    if (settings.container == VideoContainer::Mp4)
        av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(m->format, &options);
    av_dict_free(&options);
    if (rc < 0)
        m->writeFailed(rc);
    m->headerWritten = true;
    m->worker = std::thread([impl = m.get()] { impl->work(); });
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::addFrame(const QImage& screen, bool unchanged)
{
    if (!unchanged || m->current < 0) {
        const int index = m->writablePicture();
        AVFrame& picture = *m->pictures[static_cast<std::size_t>(index)];
        const uint8_t* in[1] = {screen.constBits()};
        const int stride[1] = {static_cast<int>(screen.bytesPerLine())};
        sws_scale(m->convert, in, stride, 0, m->settings.height, picture.data, picture.linesize);
        m->current = index;
    }
    // A held frame is the same picture again: another reference with its
    // own time.
    Job job;
    job.frame.reset(av_frame_clone(m->pictures[static_cast<std::size_t>(m->current)].get()));
    if (!job.frame)
        throw Error("Out of memory for a video frame");
    job.frame->pts = m->frames;
    m->hand(std::move(job));
    ++m->frames;
}

void VideoEncoder::setDuration(long long durationUs)
{
    Job job;
    job.durationUs = durationUs;
    m->hand(std::move(job));
}

bool VideoEncoder::finish(const std::atomic<bool>& cancel)
{
    if (m->finished)
        return true;
    {
        std::unique_lock lock(m->mutex);
        m->throwFailure();
        m->cancel = &cancel;
        m->ending = true;
        m->wake.notify_all();
        // The flag may be set by a signal handler, which cannot wake this
        // thread: it is looked at every few milliseconds.
        while (!m->workerEnded) {
            if (cancel.load()) {
                m->stopping = true;
                m->wake.notify_all();
            }
            m->taken.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    if (m->worker.joinable())
        m->worker.join();
    if (cancel.load())
        return false;
    m->throwFailure();
    int rc = av_write_trailer(m->format);
    if (rc < 0)
        m->writeFailed(rc);
    if (m->format->pb->error < 0)
        m->writeFailed(m->format->pb->error);
    rc = avio_closep(&m->format->pb);
    if (rc < 0)
        m->writeFailed(rc);
    m->finished = true;
    return true;
}

int VideoEncoder::framesWritten() const
{
    return m->frames;
}

} // namespace pictura::video
