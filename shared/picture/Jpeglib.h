// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to pictura_picture: the one place that talks to libjpeg-turbo
// (the JPEG decoder's pixels).

#include <cstddef>
#include <string>

#include <QImage>
#include <QSize>

#include "Common.h"
#include "Decoder.h"

namespace pictura::jpeg {

// The compressed bytes: a memory buffer is handed to the library whole, any
// other source is read a piece at a time.
using Source = picture::Source;

// The frame size from the JPEG header, without decoding any pixels.
// Throws PictureError naming `name` when the header cannot be read.
QSize readSize(const Source& source, const std::string& name);

// Most memory a decode for the screen holds, the library's work memory
// (all coefficients of a progressive picture) and the decoded pixels
// together; all such decodes of the process share it, waiting for each
// other when they would pass it.
inline constexpr std::size_t kMaxScreenDecodeBytes = std::size_t(144) << 20;

// A share of kMaxScreenDecodeBytes held by one decode for the screen, from
// construction (which waits until that much is free; bytes must not pass
// kMaxScreenDecodeBytes) until destruction.
class ScreenDecodeShare {
public:
    explicit ScreenDecodeShare(std::size_t bytes);
    ~ScreenDecodeShare();
    ScreenDecodeShare(const ScreenDecodeShare&) = delete;
    ScreenDecodeShare& operator=(const ScreenDecodeShare&) = delete;

private:
    std::size_t m_bytes;
};

// Decodes to kPictureFormat at scaleNum/8 of the full size (scaleNum 1..8).
// fast trades a little smoothness for speed (thumbnails). When fullSize is
// given it receives the picture's full size. Refuses pictures over the size
// limits before allocating. With forScreen the scale is lowered as far as
// needed to stay within kMaxScreenDecodeBytes, and a picture that cannot
// (its coefficients alone too many) is refused. When reuse holds an
// unshared image of the output size and format, the pixels are decoded into
// its memory (the result then shares it); otherwise reuse receives the newly
// allocated image. Throws PictureError naming `name`. When damaged is given
// it tells whether the compressed data was damaged or ended early (the
// picture is then as far as it decodes, the rest grey).
QImage decode(const Source& source, int scaleNum, bool fast, const std::string& name,
              QSize* fullSize = nullptr, QImage* reuse = nullptr, bool forScreen = false,
              bool* damaged = nullptr);

// Decodes for the screen (see decode()) at the smallest DCT scale whose
// output still covers target, or smaller where memory requires; fast and
// damaged as for decode().
QImage decodeCovering(const Source& source, QSize target, const std::string& name,
                      QSize* fullSize, bool fast = true, QImage* reuse = nullptr,
                      bool* damaged = nullptr);

} // namespace pictura::jpeg
