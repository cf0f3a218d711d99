// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIF and AVIF decoder on arbitrary bytes, through the picture decoder
// interface. Inputs of other formats are passed over, so runs stay on this
// decoder.
#include "FuzzDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto format = pictura::picture::sniffFormat(data, size);
    if (format == pictura::picture::Format::Heif || format == pictura::picture::Format::Avif)
        pictura::fuzz::decodeThroughInterface(data, size, "fuzz.heif");
    return 0;
}
