// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QColorSpace>

#include "Common.h"
#include "Exif.h"

namespace pictura::picture {

namespace {

// Cameras embed thumbnails of about 160 x 120; an embedded picture larger
// than this is no thumbnail (it can be a decompression bomb) and is ignored.
constexpr int kMaxExifThumbnailSide = 1024;

} // namespace

void failDecode(const char* kind, const Source& source, const std::string& reason)
{
    throw PictureError("Cannot decode the " + std::string(kind) + " picture \"" + source.name()
                       + "\": " + reason);
}

void checkPictureSize(const char* kind, const Source& source, QSize size, std::size_t decodeBytes)
{
    // The sides are widened to long long so w * h cannot overflow: 65500 x 65500 is about 4.3
    // billion, beyond an int.
    const long long w = size.width();
    const long long h = size.height();
    const std::string text = std::to_string(w) + " x " + std::to_string(h) + " pixels";
    if (w < 1 || h < 1)
        failDecode(kind, source, "the picture has no pixels (" + text + ")");
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
        failDecode(kind, source, "the picture is too large (" + text + ")");
    // This rule catches what the limits let through: a 500-byte file declaring 10000 x 10000 is
    // under kMaxPicturePixels, but a 400 MB decode estimate exceeds kSmallFileDecodeBytes.
    if (source.size() < kSmallFileBytes && decodeBytes > kSmallFileDecodeBytes)
        failDecode(kind, source,
                   "the file is far too short for its size (" + text + " in "
                       + std::to_string(source.size()) + " bytes)");
}

ScreenShare::ScreenShare(bool forScreen, std::size_t bytes)
{
    // The request is capped at the whole budget, so a decode never asks for more than the budget
    // holds.
    if (forScreen)
        m_share.emplace(std::min(bytes, jpeg::kMaxScreenDecodeBytes));
}

const unsigned char* allBytes(const char* kind, const Source& source,
                              std::vector<unsigned char>& holder)
{
    // In-memory bytes are returned without copying, and holder stays empty.
    if (const unsigned char* data = source.data())
        return data;
    holder.resize(source.size());
    std::size_t done = 0;
    // The loop repeats because a reader may return fewer bytes than asked; a 0 return stops it.
    while (done < holder.size()) {
        const std::size_t got = source.read(done, holder.data() + done, holder.size() - done);
        if (got == 0)
            break;
        done += got;
    }
    // A short read fails the decode instead of passing on a partly filled buffer.
    if (done < holder.size())
        failDecode(kind, source, "the file cannot be read");
    return holder.data();
}

QByteArray exifBlock(const unsigned char* data, std::size_t size)
{
    // The literal holds seven chars; only the first six, "Exif" and two NULs, are compared or
    // copied.
    static const char header[] = "Exif\0\0";
    auto isTiff = [&](std::size_t at) {
        // The size test comes before memcmp, so no more than size bytes are read; "II*\0" and
        // "MM\0*" are TIFF's little- and big-endian headers.
        return size >= at + 4
               && ((std::memcmp(data + at, "II*\0", 4) == 0)
                   || (std::memcmp(data + at, "MM\0*", 4) == 0));
    };
    if (!data)
        return {};
    // Bytes that already start with the Exif header and a TIFF header are taken whole; bare TIFF
    // bytes get the header put in front, so both give the same block.
    if (size >= 6 && std::memcmp(data, header, 6) == 0 && isTiff(6))
        return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (isTiff(0)) {
        QByteArray block(header, 6);
        block.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        return block;
    }
    return {};
}

int exifOrientation(const QByteArray& exif)
{
    if (exif.isEmpty())
        return 1;
    ExifInfo info;
    ReadExifBlock(reinterpret_cast<const unsigned char*>(exif.constData()),
                  static_cast<std::size_t>(exif.size()), info, ExifParts::PictureFacts);
    return info.orientation;
}

QImage exifThumbnail(const QByteArray& exif)
{
    if (exif.isEmpty())
        return {};
    ExifInfo info;
    ReadExifBlock(reinterpret_cast<const unsigned char*>(exif.constData()),
                  static_cast<std::size_t>(exif.size()), info, ExifParts::PictureFacts);
    // The thumbnail bytes are moved out of info, not copied.
    return decodeExifThumbnail(std::move(info.thumbnail), "EXIF thumbnail");
}

QImage decodeExifThumbnail(std::vector<unsigned char> jpegBytes, const std::string& name)
{
    if (jpegBytes.empty())
        return {};
    try {
        // Wrapping the bytes in a memory Source lets the JPEG code read them like any picture.
        const Source thumb =
            Source::memory(std::make_shared<const std::vector<unsigned char>>(std::move(jpegBytes)), name);
        // A camera's thumbnail is small; a large one is no thumbnail.
        const QSize size = jpeg::readSize(thumb, thumb.name());
        // The size comes from the JPEG header, so an oversized embedded picture is dropped before
        // any pixels are allocated.
        if (size.width() > kMaxExifThumbnailSide || size.height() > kMaxExifThumbnailSide)
            return {};
        return jpeg::decode(thumb, 8, false, thumb.name());
    } catch (const PictureError&) {
        return {};
    }
}

void setColourSpace(QImage& image, const QByteArray& icc)
{
    if (icc.isEmpty() || image.isNull())
        return;
    const QColorSpace space = QColorSpace::fromIccProfile(icc);
    // An unreadable profile leaves the image's colour space as it was.
    if (space.isValid())
        image.setColorSpace(space);
}

QImage toDeliveredFormat(QImage image, bool alpha)
{
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888;
    // An image already in the delivered format is returned without a conversion copy.
    if (image.format() == format)
        return image;
    return image.convertToFormat(format);
}

// Example: full 4000 x 3000 with cover 200 x 300 gives scale = max(0.05, 0.1) = 0.1, so the result
// is 400 x 300, which covers both sides.
QSize coveringSize(QSize full, QSize cover)
{
    if (cover.isEmpty() || full.isEmpty())
        return full;
    const double scale = std::max(double(cover.width()) / full.width(),
                                  double(cover.height()) / full.height());
    // When a cover side is as large as the picture's, no reduction is possible and the full size
    // is returned.
    if (scale >= 1.0)
        return full;
    const int w = std::clamp(static_cast<int>(std::ceil(full.width() * scale)), 1, full.width());
    const int h = std::clamp(static_cast<int>(std::ceil(full.height() * scale)), 1, full.height());
    // The final max makes each side at least the cover's side, capped at the full size, whatever
    // floating rounding did to ceil.
    return QSize(std::max(w, std::min(cover.width(), full.width())),
                 std::max(h, std::min(cover.height(), full.height())));
}

} // namespace pictura::picture
