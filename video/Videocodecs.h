// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the encoder asks of this system's FFmpeg: the codecs of each
// container and how to set them up.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "Videoencoder.h"

namespace pictura::video {

// The codecs of each container, by encoder name, and what the user is told
// when this system's FFmpeg lacks one.
struct ContainerCodecs {
    const char* muxer;
    const char* video;
    const char* videoLabel;
    const char* audio;
    const char* audioLabel;
};

ContainerCodecs codecsOf(VideoContainer container);

// The encoder of that name; throws Error naming it by its label when this
// system's FFmpeg lacks it.
const AVCodec* findEncoder(const char* name, const char* label);

// The first sample format of the encoder that the sound track can be given
// in: 32-bit float, planar or interleaved, else 16-bit integers.
AVSampleFormat sampleFormatFor(const AVCodec* codec);

// libvpx's tile columns (as a power of two) for a frame width: as many as
// it allows, each at least 256 pixels wide, at most 4 (16 columns gain
// nothing on the machines this runs on).
int vp9TileColumnsLog2(int width);

// The encoder threads for this machine: one per core, at most 16.
int encoderThreads();

} // namespace pictura::video
