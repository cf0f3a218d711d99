// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders, one per format. A new format adds its open function and its
// entry here.
#include "Decoder.h"

namespace pictura::picture {

std::unique_ptr<Decoder> openJpegDecoder(const Source& source);
std::unique_ptr<Decoder> openBmpDecoder(const Source& source);

const std::vector<DecoderEntry>& decoderTable()
{
    static const std::vector<DecoderEntry> table = {
        {Format::Jpeg, openJpegDecoder},
        {Format::Bmp, openBmpDecoder},
    };
    return table;
}

} // namespace pictura::picture
