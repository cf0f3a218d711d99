// SPDX-License-Identifier: GPL-3.0-or-later
// The picture format named by a file's first bytes.
#include <algorithm>
#include <cstring>

#include "Decoder.h"

namespace pictura::picture {

namespace {

bool startsWith(const unsigned char* head, std::size_t size, std::size_t offset, const char* text)
{
    const std::size_t length = std::strlen(text);
    return size >= offset + length && std::memcmp(head + offset, text, length) == 0;
}

bool isHeifBrand(const unsigned char* brand)
{
    static const char* const brands[] = {"heic", "heix", "heim", "heis", "hevc",
                                         "hevx", "hevm", "hevs", "mif1", "msf1"};
    for (const char* b : brands)
        if (std::memcmp(brand, b, 4) == 0)
            return true;
    return false;
}

bool isAvifBrand(const unsigned char* brand)
{
    return std::memcmp(brand, "avif", 4) == 0 || std::memcmp(brand, "avis", 4) == 0;
}

// An ISO-BMFF file's leading ftyp box: its major brand at 8, a minor version
// at 12, then compatible brands up to the box's end (as far as the head
// shows them). AVIF is named by its own brands; the generic image brands
// (mif1, msf1) without an AVIF brand are HEIF's.
Format isoFormat(const unsigned char* head, std::size_t size)
{
    if (size < 12 || !startsWith(head, size, 4, "ftyp"))
        return Format::Unknown;
    const std::size_t boxSize = (std::size_t(head[0]) << 24) | (std::size_t(head[1]) << 16)
                                | (std::size_t(head[2]) << 8) | std::size_t(head[3]);
    const std::size_t end = std::min(size, boxSize < 16 ? std::size_t(12) : boxSize);
    if (isAvifBrand(head + 8))
        return Format::Avif;
    bool heif = isHeifBrand(head + 8);
    for (std::size_t at = 16; at + 4 <= end; at += 4) {
        if (isAvifBrand(head + at))
            return Format::Avif;
        heif = heif || isHeifBrand(head + at);
    }
    return heif ? Format::Heif : Format::Unknown;
}

} // namespace

Format sniffFormat(const unsigned char* head, std::size_t size)
{
    if (!head)
        return Format::Unknown;
    if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return Format::Jpeg;
    if (startsWith(head, size, 0, "\x89PNG\r\n\x1a\n"))
        return Format::Png;
    if (startsWith(head, size, 0, "RIFF") && startsWith(head, size, 8, "WEBP"))
        return Format::Webp;
    if (const Format iso = isoFormat(head, size); iso != Format::Unknown)
        return iso;
    if (startsWith(head, size, 0, "BM"))
        return Format::Bmp;
    return Format::Unknown;
}

} // namespace pictura::picture
