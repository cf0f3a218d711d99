// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to pictura_picture: the decoders of the formats the libraries
// beside libjpeg-turbo read, for the decoder table.

#include <memory>

#include "Decoder.h"

namespace pictura::picture {

// HEIF (HEVC) and AVIF, through libheif.
std::unique_ptr<Decoder> openHeifDecoder(const Source& source);
// WebP (lossy, lossless, alpha; an animation's first frame), through libwebp.
std::unique_ptr<Decoder> openWebpDecoder(const Source& source);
// PNG, through Qt's reader.
std::unique_ptr<Decoder> openPngDecoder(const Source& source);

} // namespace pictura::picture
