// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders, one per format. A new format adds its open function and its
// entry here.
#include "Decoder.h"
#include "FormatDecoders.h"

namespace pictura::picture {

std::unique_ptr<Decoder> openJpegDecoder(const Source& source);
std::unique_ptr<Decoder> openBmpDecoder(const Source& source);

const std::vector<DecoderEntry>& decoderTable()
{
    static const std::vector<DecoderEntry> table = {
        {Format::Jpeg, openJpegDecoder},
        {Format::Bmp, openBmpDecoder},
        {Format::Heif, openHeifDecoder},
        {Format::Avif, openHeifDecoder},
        {Format::Webp, openWebpDecoder},
        {Format::Png, openPngDecoder},
    };
    return table;
}

} // namespace pictura::picture
