// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One fuzz step through the picture decoder interface: open the bytes by
// content, ask for every fact, the stored thumbnail, a reduced and a full
// decode. Refusals (PictureError) are the expected outcome of most inputs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common.h"
#include "Decoder.h"

namespace pictura::fuzz {

inline void decodeThroughInterface(const std::uint8_t* data, std::size_t size, const char* name)
{
    using namespace pictura::picture;
    auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    try {
        const auto decoder = openDecoder(Source::memory(bytes, name));
        const Facts facts = decoder->facts();
        decoder->storedThumbnail();
        // Large pictures are legal and only cost time; keep runs quick.
        if (static_cast<long long>(facts.size.width()) * facts.size.height() > 4000000)
            return;
        DecodeRequest reduced;
        reduced.cover = QSize(40, 40);
        reduced.fast = true;
        decoder->decode(reduced);
        decoder->decode({});
    } catch (const PictureError&) {
    }
}

} // namespace pictura::fuzz
