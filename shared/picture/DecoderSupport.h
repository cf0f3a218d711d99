// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to pictura_picture: what the HEIF/AVIF, WebP and PNG decoders
// share: their messages, the size limits and the small-file rule, the
// screen-decode memory budget, the EXIF block's facts.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "Jpeglib.h"
#include "Decoder.h"

namespace pictura::picture {

// A file under kSmallFileBytes may make a decode hold at most
// kSmallFileDecodeBytes: a few hundred bytes must not ask for gigabytes.
inline constexpr std::size_t kSmallFileBytes = std::size_t(1) << 20;
inline constexpr std::size_t kSmallFileDecodeBytes = std::size_t(200) << 20;

// Throws PictureError: "Cannot decode the <kind> picture "<name>": <reason>".
[[noreturn]] void failDecode(const char* kind, const Source& source, const std::string& reason);

// Refuses a picture of the given size before any pixel memory is taken:
// sides under 1, over kMaxPictureSide, more than kMaxPicturePixels, and a
// source under kSmallFileBytes whose decode would hold more than
// kSmallFileDecodeBytes (decodeBytes, the decode's own estimate of its peak).
void checkPictureSize(const char* kind, const Source& source, QSize size, std::size_t decodeBytes);

// A decode for the screen holds a share of the process's screen-decode
// budget while it runs; a decode larger than the whole budget waits until it
// has all of it, and so runs alone. Nothing is held when forScreen is false.
class ScreenShare {
public:
    ScreenShare(bool forScreen, std::size_t bytes);

private:
    std::optional<jpeg::ScreenDecodeShare> m_share;
};

// All of the source's bytes; data() when they are in memory, otherwise read
// into holder. Throws PictureError when they cannot be read.
const unsigned char* allBytes(const char* kind, const Source& source,
                              std::vector<unsigned char>& holder);

// An EXIF block as ReadExifBlock reads it ("Exif\0\0", then the TIFF header)
// from bytes that start at either; empty when they hold no TIFF header.
QByteArray exifBlock(const unsigned char* data, std::size_t size);

// The EXIF block's orientation (1 ... 8; 1 without one).
int exifOrientation(const QByteArray& exif);

// The camera's JPEG thumbnail in the EXIF block, decoded as stored; a null
// image when there is none or it cannot be read.
QImage exifThumbnail(const QByteArray& exif);
// A camera's JPEG thumbnail decoded as stored (named `name` in messages);
// a null image when it is missing, damaged or too large to be a thumbnail.
QImage decodeExifThumbnail(std::vector<unsigned char> jpegBytes, const std::string& name);

// The colour space an ICC profile describes; an invalid one for an empty or
// unreadable profile.
void setColourSpace(QImage& image, const QByteArray& icc);

// Makes image the format the decoders deliver: RGB888, or ARGB32 (not
// premultiplied) when alpha is true; keeps its colour space.
QImage toDeliveredFormat(QImage image, bool alpha);

// The size a reduced decode delivers for cover: the smallest of the full
// size's shape that covers it, the full size at most; the full size for an
// empty cover.
QSize coveringSize(QSize full, QSize cover);

} // namespace pictura::picture
