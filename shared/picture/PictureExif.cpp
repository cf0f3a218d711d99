// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureExif.h"

#include "Common.h"
#include "Decoder.h"

namespace pictura {

int ReadPictureExif(const std::filesystem::path& path, ExifInfo& info)
{
    using namespace picture;
    // Cleared first, so a failed or EXIF-less read leaves no rows from an earlier picture.
    ReleaseExif(info);
    Format format = Format::Unknown;
    try {
        const Source source = Source::file(path);
        unsigned char head[kSniffBytes] = {};
        // The sniff uses only as many bytes as read returns, so a short file is judged on what it
        // has.
        format = sniffFormat(head, source.read(0, head, sizeof head));
        if (format == Format::Heif || format == Format::Avif || format == Format::Webp
            || format == Format::Png) {
            const Facts facts = openDecoder(source)->facts();
            const int result = ReadExifBlock(reinterpret_cast<const unsigned char*>(facts.exif.constData()),
                                             static_cast<std::size_t>(facts.exif.size()), info);
            // When the EXIF block records no pixel size, the decoder's frame size fills it in.
            if (result == 0 && info.pixelWidth == 0 && info.pixelHeight == 0) {
                info.pixelWidth = facts.size.width();
                info.pixelHeight = facts.size.height();
            }
            return result;
        }
    } catch (const PictureError&) {
        // A format that was recognised and is read through a decoder counts as a success with no
        // rows. Unknown, JPEG and BMP files, and a file that fails before it is sniffed, fall
        // through to ReadExif.
        if (format != Format::Unknown && format != Format::Jpeg && format != Format::Bmp)
            return 0;
    }
    return ReadExif(path, info);
}

} // namespace pictura
