// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libwebp and its demuxer, opened when the first WebP picture is: most
// starts of every program never see one, and loading the two libraries
// cost each of them more than a millisecond.

#include <cstddef>
#include <cstdint>
#include <string>

#include <webp/decode.h>
#include <webp/demux.h>

namespace pictura::picture {

// The libraries' functions the decoder calls (the headers' inline entries
// call the versioned ones listed here).
#define PICTURA_WEBP_FUNCTIONS(X)                                                                  \
    X(WebPGetFeaturesInternal)                                                                     \
    X(WebPInitDecoderConfigInternal)                                                               \
    X(WebPIDecode)                                                                                 \
    X(WebPIUpdate)                                                                                 \
    X(WebPIDecGetRGB)                                                                              \
    X(WebPIDelete)
#define PICTURA_WEBPDEMUX_FUNCTIONS(X)                                                             \
    X(WebPDemuxInternal)                                                                           \
    X(WebPDemuxGetI)                                                                               \
    X(WebPDemuxGetChunk)                                                                           \
    X(WebPDemuxReleaseChunkIterator)                                                               \
    X(WebPDemuxDelete)                                                                             \
    X(WebPAnimDecoderOptionsInitInternal)                                                          \
    X(WebPAnimDecoderNewInternal)                                                                  \
    X(WebPAnimDecoderGetInfo)                                                                      \
    X(WebPAnimDecoderGetNext)                                                                      \
    X(WebPAnimDecoderDelete)

struct WebpLibrary {
#define PICTURA_WEBP_POINTER(name) decltype(&::name) name = nullptr;
    PICTURA_WEBP_FUNCTIONS(PICTURA_WEBP_POINTER)
    PICTURA_WEBPDEMUX_FUNCTIONS(PICTURA_WEBP_POINTER)
#undef PICTURA_WEBP_POINTER

    // The headers' inline entries, with the interface versions this code
    // was built against.
    VP8StatusCode getFeatures(const std::uint8_t* data, std::size_t size, WebPBitstreamFeatures* features) const
    {
        return WebPGetFeaturesInternal(data, size, features, WEBP_DECODER_ABI_VERSION);
    }
    int initDecoderConfig(WebPDecoderConfig* config) const
    {
        return WebPInitDecoderConfigInternal(config, WEBP_DECODER_ABI_VERSION);
    }
    WebPDemuxer* demuxPartial(const WebPData* data) const
    {
        return WebPDemuxInternal(data, 1, nullptr, WEBP_DEMUX_ABI_VERSION);
    }
    int animDecoderOptionsInit(WebPAnimDecoderOptions* options) const
    {
        return WebPAnimDecoderOptionsInitInternal(options, WEBP_DEMUX_ABI_VERSION);
    }
    WebPAnimDecoder* animDecoderNew(const WebPData* data, const WebPAnimDecoderOptions* options) const
    {
        return WebPAnimDecoderNewInternal(data, options, WEBP_DEMUX_ABI_VERSION);
    }
};

// The libraries, opened on the first call (from any thread); null when they
// cannot be, with the reason in `why`.
const WebpLibrary* webpLibrary(std::string& why);

} // namespace pictura::picture
