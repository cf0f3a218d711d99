// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a video file back with libavformat for the tests: its streams, every
// picture as an RGB image and the sound as interleaved stereo samples.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace pictura::test {

// Holds what readVideo got from one file. opened stays false only when the container could not be
// opened, and then every other field keeps its default.
struct ReadVideo {
    bool opened = false;
    std::string videoCodec;
    std::string audioCodec;  // empty: no sound stream
    int width = 0;
    int height = 0;
    // Taken from the video stream's average frame rate; stays 0 when the file has no video stream.
    double fps = 0;
    std::vector<QImage> frames;  // RGB32
    std::vector<float> sound;    // 48 kHz stereo, interleaved

    // Length from the count of decoded frames, e.g. 40 frames at 10 fps give 4.0 s. Without a
    // frame rate the result is 0, so there is no division by zero.
    double videoSeconds() const { return fps > 0 ? static_cast<double>(frames.size()) / fps : 0; }
    // Each stereo sample frame takes two floats, so 96 000 floats make one second at 48 kHz.
    double soundSeconds() const { return static_cast<double>(sound.size()) / 2 / 48000; }
};

namespace detail {

// Pulls every frame the decoder has ready, after a packet or after the flush, until
// avcodec_receive_frame asks for more input or reports the end. The scaler is built lazily from
// the first frame's size and pixel format and is kept through the caller's pointer, so later
// frames are converted with that same setup.
inline void decodeVideo(AVCodecContext* codec, AVFrame* frame, ReadVideo& out, SwsContext*& convert)
{
    while (avcodec_receive_frame(codec, frame) == 0) {
        if (!convert) {
            convert = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
            // Both sides use BT.709 coefficients: limited source range (0) to full destination
            // range (1), brightness 0, and contrast and saturation at 1 << 16, which is 1.0 in
            // 16.16 fixed point.
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(convert, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
        }
        // The scaler writes straight into the image's memory. BGRA byte order matches Format_RGB32
        // on little-endian machines, and the stride comes from the image because QImage rows can
        // be padded.
        QImage image(frame->width, frame->height, QImage::Format_RGB32);
        uint8_t* dst[1] = {image.bits()};
        const int stride[1] = {static_cast<int>(image.bytesPerLine())};
        sws_scale(convert, frame->data, frame->linesize, 0, frame->height, dst, stride);
        out.frames.push_back(image);
        // Unreferencing lets the same AVFrame be filled by the next receive call.
        av_frame_unref(frame);
    }
}

// The same drain loop for sound. The resampler is set up on the first frame from the decoder
// context's layout, sample format and rate, and it always outputs interleaved float stereo at 48
// kHz, whatever the source is.
inline void decodeSound(AVCodecContext* codec, AVFrame* frame, ReadVideo& out, SwrContext*& convert)
{
    while (avcodec_receive_frame(codec, frame) == 0) {
        if (!convert) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            swr_alloc_set_opts2(&convert, &stereo, AV_SAMPLE_FMT_FLT, 48000, &codec->ch_layout,
                                codec->sample_fmt, codec->sample_rate, 0, nullptr);
            swr_init(convert);
        }
        // Holds nb_samples + 32 stereo frames, the same count passed below as the output limit, so
        // swr_convert never writes past the buffer. For example, 1024 input samples give 2112
        // floats, which is 1056 frames.
        std::vector<float> buffer(static_cast<std::size_t>(frame->nb_samples) * 2 + 64);
        auto* dst = reinterpret_cast<uint8_t*>(buffer.data());
        const int got = swr_convert(convert, &dst, frame->nb_samples + 32,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        // got counts stereo frames, so twice that many floats are appended; a negative error count
        // adds nothing.
        out.sound.insert(out.sound.end(), buffer.begin(), buffer.begin() + std::max(got, 0) * 2);
        av_frame_unref(frame);
    }
}

} // namespace detail

// Opens the container and sets up a decoder for the best video stream and for the best audio
// stream. Each packet goes to the decoder of its stream, and that decoder's output is drained
// after every packet. After the last packet each decoder gets a null packet, which puts it into
// flush mode so the frames it still holds come out.
inline ReadVideo readVideo(const std::filesystem::path& file)
{
    ReadVideo out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return out;
    avformat_find_stream_info(format, nullptr);
    const int videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Slot 0 is always video and slot 1 audio. A negative index from av_find_best_stream means
    // that kind of stream is absent, and its codec then stays null.
    AVCodecContext* codecs[2] = {nullptr, nullptr};
    const int indices[2] = {videoIndex, audioIndex};
    for (int k = 0; k < 2; ++k) {
        if (indices[k] < 0)
            continue;
        const AVCodecParameters* par = format->streams[indices[k]]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        codecs[k] = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codecs[k], par);
        avcodec_open2(codecs[k], decoder, nullptr);
        (k == 0 ? out.videoCodec : out.audioCodec) = avcodec_get_name(par->codec_id);
    }
    if (videoIndex >= 0) {
        out.width = format->streams[videoIndex]->codecpar->width;
        out.height = format->streams[videoIndex]->codecpar->height;
        // avg_frame_rate is a rational number, e.g. 30000/1001 becomes 29.97.
        out.fps = av_q2d(format->streams[videoIndex]->avg_frame_rate);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    // Captures the shared frame and conversion contexts by reference, so each scaler or resampler
    // is created at most once per file.
    auto drain = [&](int k) {
        if (k == 0)
            detail::decodeVideo(codecs[0], frame, out, sws);
        else
            detail::decodeSound(codecs[1], frame, out, swr);
    };
    while (av_read_frame(format, packet) >= 0) {
        for (int k = 0; k < 2; ++k) {
            // Packets of any other stream are only unreferenced.
            if (codecs[k] && packet->stream_index == indices[k]) {
                avcodec_send_packet(codecs[k], packet);
                drain(k);
            }
        }
        // The packet must be unreferenced before av_read_frame fills it again.
        av_packet_unref(packet);
    }
    for (int k = 0; k < 2; ++k) {
        if (codecs[k]) {
            // A null packet starts flush mode; the drain after it collects the decoder's remaining
            // frames.
            avcodec_send_packet(codecs[k], nullptr);
            drain(k);
        }
    }
    out.opened = true;
    sws_freeContext(sws);
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (auto*& c : codecs)
        avcodec_free_context(&c);
    avformat_close_input(&format);
    return out;
}

// Peak signal-to-noise ratio of two images of the same size, over R, G, B.
inline double psnr(const QImage& a, const QImage& b)
{
    // Both images are brought to RGB32 first, so every scanline can be read as QRgb words whatever
    // the original format.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Different sizes give 0, which fails any of the thresholds the tests use.
    if (x.size() != y.size())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const double dr = qRed(p[col]) - qRed(q[col]);
            const double dg = qGreen(p[col]) - qGreen(q[col]);
            const double db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    // The mean runs over three channels per pixel, e.g. 230 400 terms for a 320x240 pair.
    const double mse = sum / (3.0 * x.width() * x.height());
    // Identical images give 99 instead of dividing by zero. Otherwise, e.g., an mse of 6.5 gives
    // 10 * log10(65025 / 6.5), about 40.0 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Root mean square of the samples from `from` to `to` seconds.
inline double soundLevel(const ReadVideo& video, double from, double to)
{
    // Seconds become float indexes at 48000 frames times two channels, e.g. 1.5 to 2.0 s covers
    // indexes 144 000 to 192 000. A negative start is clamped to 0 and an end past the buffer to
    // its size; an empty range gives 0.
    const auto first = static_cast<std::size_t>(std::max(0.0, from) * 48000) * 2;
    const auto last = std::min(video.sound.size(), static_cast<std::size_t>(to * 48000) * 2);
    double sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(video.sound[i]) * video.sound[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

} // namespace pictura::test
