// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One fuzz step through the picture decoder interface: open the bytes by
// content, ask for every fact, the stored thumbnail, a reduced and a full
// decode. Refusals (PictureError) are the expected outcome of most inputs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common.h"
#include "Decoder.h"
#include "FuzzOutcome.h"

namespace pictura::fuzz {

// Notes what the input came to: its size and whether it carries a stored
// thumbnail, how far it decodes, or the message of the refusal.
inline void decodeThroughInterface(const std::uint8_t* data, std::size_t size, const char* name)
{
    using namespace pictura::picture;
    auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    try {
        const auto decoder = openDecoder(Source::memory(bytes, name));
        const Facts facts = decoder->facts();
        note("facts: " + std::to_string(facts.size.width()) + " x " + std::to_string(facts.size.height()));
        note(decoder->storedThumbnail().isNull() ? "no stored thumbnail" : "stored thumbnail");
        // Large pictures are legal and only cost time; keep runs quick.
        if (static_cast<long long>(facts.size.width()) * facts.size.height() > 4000000) {
            note("large picture: not decoded");
            return;
        }
        DecodeRequest reduced;
        reduced.cover = QSize(40, 40);
        reduced.fast = true;
        note(decoder->decode(reduced).damaged ? "reduced: damaged" : "reduced: decodes");
        note(decoder->decode({}).damaged ? "whole: damaged" : "whole: decodes");
    } catch (const PictureError& e) {
        note(e.what());
    }
}

} // namespace pictura::fuzz
