// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libheif, opened when the first HEIF or AVIF picture is. The library brings
// its codecs (HEVC and AV1 decoders and encoders), whose loading and set-up
// cost every program several milliseconds at start, most of which never see
// such a picture.

#include <string>

#include <libheif/heif.h>

namespace pictura::picture {

// The library's functions the decoder calls.
#define PICTURA_HEIF_FUNCTIONS(X)                                                                  \
    X(heif_init)                                                                                   \
    X(heif_context_alloc)                                                                          \
    X(heif_context_free)                                                                           \
    X(heif_context_set_maximum_image_size_limit)                                                   \
    X(heif_context_read_from_reader)                                                               \
    X(heif_context_get_primary_image_handle)                                                       \
    X(heif_decoding_options_alloc)                                                                 \
    X(heif_decoding_options_free)                                                                  \
    X(heif_decode_image)                                                                           \
    X(heif_image_get_width)                                                                        \
    X(heif_image_get_height)                                                                       \
    X(heif_image_get_plane)                                                                        \
    X(heif_image_get_bits_per_pixel_range)                                                         \
    X(heif_image_is_premultiplied_alpha)                                                           \
    X(heif_image_release)                                                                          \
    X(heif_image_handle_get_width)                                                                 \
    X(heif_image_handle_get_height)                                                                \
    X(heif_image_handle_get_ispe_width)                                                            \
    X(heif_image_handle_get_ispe_height)                                                           \
    X(heif_image_handle_get_luma_bits_per_pixel)                                                   \
    X(heif_image_handle_has_alpha_channel)                                                         \
    X(heif_image_handle_get_number_of_thumbnails)                                                  \
    X(heif_image_handle_get_list_of_thumbnail_IDs)                                                 \
    X(heif_image_handle_get_thumbnail)                                                             \
    X(heif_image_handle_get_list_of_metadata_block_IDs)                                            \
    X(heif_image_handle_get_metadata_size)                                                         \
    X(heif_image_handle_get_metadata)                                                              \
    X(heif_image_handle_get_raw_color_profile_size)                                                \
    X(heif_image_handle_get_raw_color_profile)                                                     \
    X(heif_image_handle_get_nclx_color_profile)                                                    \
    X(heif_image_handle_release)                                                                   \
    X(heif_nclx_color_profile_free)

struct HeifLibrary {
#define PICTURA_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    PICTURA_HEIF_FUNCTIONS(PICTURA_HEIF_POINTER)
#undef PICTURA_HEIF_POINTER
};

// The library, opened and initialised on the first call (from any thread);
// null when it cannot be, with the reason in `why`.
const HeifLibrary* heifLibrary(std::string& why);

} // namespace pictura::picture
