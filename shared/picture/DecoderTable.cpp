// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <vector>

#include "Common.h"
#include "Decoder.h"
#include "FormatDecoders.h"

namespace pictura::picture {

const std::vector<DecoderEntry>& decoderTable()
{
    // The table is built on the first call and then shared by every later call. HEIF and AVIF use
    // the same open function, which sniffs the head again to tell the two apart.
    static const std::vector<DecoderEntry> table = {
        {Format::Heif, openHeifDecoder},
        {Format::Avif, openHeifDecoder},
        {Format::Webp, openWebpDecoder},
        {Format::Png, openPngDecoder},
    };
    return table;
}

std::unique_ptr<Decoder> openDecoder(const Source& source)
{
    unsigned char head[kSniffBytes] = {};
    // Only the first kSniffBytes bytes, or the whole source if it is shorter, are read. The unread
    // tail of head stays zero, and sniffFormat is told the count actually read.
    const std::size_t got = source.read(0, head, std::min(kSniffBytes, source.size()));
    const Format format = sniffFormat(head, got);
    // The first entry matching the sniffed format opens the decoder. A format with no entry falls
    // through to the error below.
    for (const DecoderEntry& entry : decoderTable())
        if (entry.format == format)
            return entry.open(source);
    throw PictureError("Cannot read the picture \"" + source.name()
                       + "\": its bytes are of no picture format known here");
}

} // namespace pictura::picture
