// SPDX-License-Identifier: GPL-3.0-or-later
#include "Videocodecs.h"

#include <algorithm>
#include <string>
#include <thread>

#include "Error.h"

namespace pictura::video {

ContainerCodecs codecsOf(VideoContainer container)
{
    // Any container other than WebM gets the MP4 codecs.
    if (container == VideoContainer::WebM)
        return {"webm", "libvpx-vp9", "VP9 (libvpx-vp9)", "libopus", "Opus (libopus)"};
    return {"mp4", "libx264", "H.264 (libx264)", "aac", "AAC"};
}

const AVCodec* findEncoder(const char* name, const char* label)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw Error(std::string("The ") + label
                    + " encoder is missing from this system's FFmpeg libraries.");
    return codec;
}

AVSampleFormat sampleFormatFor(const AVCodec* codec)
{
    const AVSampleFormat wanted[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16};
    // An encoder that lists no sample formats is given planar float.
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    // The outer loop follows the preference order, so planar float wins even when the encoder
    // lists interleaved float first.
    for (AVSampleFormat format : wanted)
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == format)
                return format;
    return AV_SAMPLE_FMT_NONE;
}

int vp9TileColumnsLog2(int width)
{
    int log2 = 0;
    // For width 1920: 960 and 480 are at least 256, 240 is not, so the result is 2, which gives 4
    // columns of 480 pixels.
    while (log2 < 4 && (width >> (log2 + 1)) >= 256)
        ++log2;
    return log2;
}

int encoderThreads()
{
    // hardware_concurrency may return 0; the clamp turns that into one thread.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

} // namespace pictura::video
