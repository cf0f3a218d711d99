// SPDX-License-Identifier: GPL-3.0-or-later
#include "Common.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "Jpeglib.h"
#include "Exif.h"
#include "Files.h"
#include "Orientation.h"

namespace pictura {

namespace {

// A ratio of two integers rounded to single precision, as all picture
// geometry uses it.
float ratio(int numerator, int denominator)
{
    return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

// A side times a single-precision ratio, truncated toward zero.
int scaled(int side, float r)
{
    return static_cast<int>(std::trunc(static_cast<double>(side) * static_cast<double>(r)));
}

std::string displayName(const std::filesystem::path& path)
{
    return path.string();
}

using FilePtr = platform::files::Stream;

// Opens a picture for reading. Anything but a regular file (a FIFO, a
// device) is refused at once: reading it could wait for ever.
FilePtr openPicture(const std::filesystem::path& path)
{
    FilePtr file = platform::files::openReadStream(path.string());
    if (!file) {
        const int error = errno;
        throw PictureError("Cannot open the picture \"" + displayName(path) + "\": "
                           + (error == EINVAL ? "not a regular file" : std::strerror(error)));
    }
    return file;
}

void readBitmap(QImageReader& reader, QImage& bitmap, const std::string& name)
{
    reader.setAutoDetectImageFormat(false);
    reader.setFormat("bmp");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError("Cannot read the bitmap picture \"" + name + "\": "
                           + reader.errorString().toStdString());
    bitmap = std::move(image);
}

void loadBitmapFile(const std::filesystem::path& path, QImage& bitmap)
{
    // Open first so a missing file reports the system's reason.
    openPicture(path);
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path.native())));
    readBitmap(reader, bitmap, displayName(path));
}

// A bitmap decoded by Qt takes up to 4 bytes a pixel, and 3 more when it is
// turned into kPictureFormat to be scaled.
constexpr std::size_t kBitmapBytesPerPixel = 7;

// Picture bytes in memory are what the stubs show: a bitmap is held to the
// screen decodes' memory (run-length coding lets a small file declare a huge
// picture).
void loadBitmapMemory(const unsigned char* data, std::size_t size, const std::string& name,
                      QImage& bitmap)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw PictureError("Cannot read the bitmap picture \"" + name + "\": too large");
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                               static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoDetectImageFormat(false);
    reader.setFormat("bmp");
    const QSize declared = reader.size();
    const std::size_t need = declared.isValid()
                                 ? static_cast<std::size_t>(declared.width()) * static_cast<std::size_t>(declared.height())
                                       * kBitmapBytesPerPixel
                                 : 0;
    if (need > jpeg::kMaxScreenDecodeBytes)
        throw PictureError("Cannot read the bitmap picture \"" + name + "\": the picture is too large to be shown ("
                           + std::to_string(declared.width()) + " x " + std::to_string(declared.height())
                           + " pixels)");
    const jpeg::ScreenDecodeShare share(need);
    readBitmap(reader, bitmap, name);
}

// The picture size to report with an EXIF thumbnail: the size the camera
// recorded, else the frame size in the JPEG header.
QSize reportedSize(const ExifInfo& info, const jpeg::Source& source, const std::string& name)
{
    if (info.pixelWidth > 0 && info.pixelHeight > 0)
        return QSize(info.pixelWidth, info.pixelHeight);
    return jpeg::readSize(source, name);
}

// Cameras embed thumbnails of about 160 x 120; an embedded picture larger
// than this is no thumbnail (it can be a decompression bomb) and is ignored.
constexpr int kMaxExifThumbnailSide = 1024;

// Decodes the EXIF thumbnail; false when the embedded bytes do not decode or
// are larger than a thumbnail, so the caller falls back to the picture itself.
bool decodeExifThumbnail(const ExifInfo& info, QImage& bitmap, const std::string& name)
{
    try {
        jpeg::Source thumb;
        thumb.data = info.thumbnail.data();
        thumb.size = info.thumbnail.size();
        const std::string thumbName = name + " (EXIF thumbnail)";
        const QSize size = jpeg::readSize(thumb, thumbName);
        if (size.width() > kMaxExifThumbnailSide || size.height() > kMaxExifThumbnailSide)
            return false;
        bitmap = jpeg::decode(thumb, 8, false, thumbName);
        return true;
    } catch (const PictureError&) {
        return false;
    }
}

// True when two sizes have the same aspect ratio within 2 %: a camera's
// 4:3 thumbnail of a 16:9 picture carries black bars and is not used.
bool sameShape(QSize a, QSize b)
{
    const double ra = static_cast<double>(a.width()) / a.height();
    const double rb = static_cast<double>(b.width()) / b.height();
    return std::abs(ra - rb) <= 0.02 * rb;
}

// A size fit into a side x side box, rounded to the nearest pixel (what the
// desktop's thumbnailers make), never enlarged.
QSize boxFit(QSize size, int side)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= side)
        return size;
    auto fit = [&](int s) {
        return std::max(1, static_cast<int>((static_cast<long long>(s) * side + longer / 2) / longer));
    };
    return QSize(fit(size.width()), fit(size.height()));
}

jpeg::Source memorySource(const unsigned char* data, std::size_t size)
{
    jpeg::Source source;
    source.data = data;
    source.size = size;
    return source;
}

jpeg::Source fileSource(std::FILE* file)
{
    jpeg::Source source;
    source.file = file;
    return source;
}

// The memory a thread decodes reduced pictures into, kept from picture to
// picture: a list of pictures of one size then needs no new pages for each
// (allocating and freeing them costs more than the sampling itself).
QImage& reducedBuffer()
{
    thread_local QImage buffer;
    return buffer;
}

// The list thumbnail from the EXIF thumbnail; false when there is none, it
// does not decode, or it is smaller than the thumbnail to make (a camera's
// 160 pixels in a 200 pixel cell would be enlarged and blurred).
bool thumbnailFromExif(const jpeg::Source& source, const ExifInfo& info, const std::string& name,
                       int maxWidth, int maxHeight, QImage& thumbnail, QSize& pictureSize)
{
    QImage exifThumb;
    if (info.thumbnail.empty() || !decodeExifThumbnail(info, exifThumb, name))
        return false;
    const int orientation = ShownOrientation(info.orientation);
    const QSize shownPicture = OrientedSize(reportedSize(info, source, name), orientation);
    const QImage turned = OrientImage(exifThumb, orientation);
    const QSize wanted = FitSize(std::max(shownPicture.width(), 1), std::max(shownPicture.height(), 1),
                                 maxWidth, maxHeight);
    if (turned.width() < wanted.width() || turned.height() < wanted.height()) {
        if (source.file)
            std::rewind(source.file);
        return false;
    }
    pictureSize = shownPicture;
    ScaleToFit(turned, thumbnail, maxWidth, maxHeight);
    return true;
}

void thumbnailFromJpeg(const jpeg::Source& source, const ExifInfo& info, const std::string& name,
                       int maxWidth, int maxHeight, QImage& thumbnail, QSize& pictureSize)
{
    if (thumbnailFromExif(source, info, name, maxWidth, maxHeight, thumbnail, pictureSize))
        return;
    const int orientation = ShownOrientation(info.orientation);
    // The thumbnail's size follows from the full picture as shown exactly as
    // ScaleToFit gives it; only the sampled pixels come from the DCT-reduced
    // picture, which is sampled in its stored orientation and then turned.
    const QSize full = jpeg::readSize(source, name);
    if (source.file)
        std::rewind(source.file);
    const QSize shown = FitSize(OrientedSize(full, orientation).width(),
                                OrientedSize(full, orientation).height(), maxWidth, maxHeight);
    const QSize target = OrientedSize(shown, orientation);
    QSize decodedFull;
    const QImage reduced = jpeg::decodeCovering(source, target, name, &decodedFull, true, &reducedBuffer());
    pictureSize = OrientedSize(decodedFull, orientation);
    QImage sampled;
    ResampleNearest(reduced, sampled, target.width(), target.height());
    thumbnail = OrientImage(sampled, orientation);
}

// A JPEG decoded for a show frame (see FrameDecoder).
void frameFromJpeg(const jpeg::Source& source, int orientationTag, const std::string& name,
                   QSize frame, int scaleMode, QImage& buffer, QImage& bitmap, QSize& fullSize)
{
    const int orientation = ShownOrientation(orientationTag);
    const QSize stored = jpeg::readSize(source, name);
    if (source.file)
        std::rewind(source.file);
    const QSize shown = OrientedSize(stored, orientation);
    const QRect placed = PlacementRect(frame.width(), frame.height(), shown.width(),
                                       shown.height(), scaleMode);
    const QSize target = OrientedSize(placed.size(), orientation);
    bitmap = OrientImage(jpeg::decodeCovering(source, target, name, nullptr, false, &buffer),
                         orientation);
    fullSize = shown;
}

// The picture facts of the EXIF data of an open JPEG file; the file is
// rewound for the picture itself.
ExifInfo readPictureFacts(std::FILE* file)
{
    ExifInfo info;
    ReadExif(file, info, ExifParts::PictureFacts);
    std::rewind(file);
    return info;
}

// A picture's size, refused when it is empty or too large to decode.
QSize checkedPictureSize(QSize size, const std::string& name)
{
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxPictureSide
        || size.height() > kMaxPictureSide
        || static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels)
        throw PictureError("The picture \"" + name + "\" is too large ("
                           + std::to_string(size.width()) + " x " + std::to_string(size.height())
                           + " pixels)");
    return size;
}

QSize checkedPictureSize(std::FILE* jpegFile, const std::string& name)
{
    return checkedPictureSize(jpeg::readSize(fileSource(jpegFile), name), name);
}

} // namespace

FrameDecoder FileFrameDecoder(std::filesystem::path path)
{
    return [path = std::move(path)](QSize frame, int scaleMode, QImage& buffer, QImage& bitmap,
                                    QSize& fullSize) {
        if (!isJpegName(path.native())) {
            loadBitmapFile(path, bitmap);
            fullSize = bitmap.size();
            return;
        }
        FilePtr file = openPicture(path);
        const ExifInfo info = readPictureFacts(file.get());
        frameFromJpeg(fileSource(file.get()), info.orientation, displayName(path), frame,
                      scaleMode, buffer, bitmap, fullSize);
    };
}

CoveringDecode DecodePictureCovering(const std::filesystem::path& path, QSize cover, QImage* reuse)
{
    CoveringDecode out;
    if (!isJpegName(path.native())) {
        loadBitmapFile(path, out.bitmap);
        out.fullSize = out.bitmap.size();
        return out;
    }
    FilePtr file = openPicture(path);
    const int orientation = ShownOrientation(readPictureFacts(file.get()).orientation);
    QSize stored;
    const QImage decoded = jpeg::decodeCovering(fileSource(file.get()), OrientedSize(cover, orientation),
                                                displayName(path), &stored, false, reuse, &out.damaged);
    out.fullSize = OrientedSize(stored, orientation);
    out.bitmap = OrientImage(decoded, orientation);
    return out;
}

FrameDecoder MemoryFrameDecoder(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                std::string fileName)
{
    return [bytes = std::move(bytes), fileName = std::move(fileName)](
               QSize frame, int scaleMode, QImage& buffer, QImage& bitmap, QSize& fullSize) {
        static const unsigned char kNoBytes = 0;
        const unsigned char* data = bytes->empty() ? &kNoBytes : bytes->data();
        if (!isJpegName(fileName)) {
            loadBitmapMemory(data, bytes->size(), fileName, bitmap);
            fullSize = bitmap.size();
            return;
        }
        ExifInfo info;
        ReadExifFromMemory(data, bytes->size(), info, ExifParts::PictureFacts);
        frameFromJpeg(memorySource(data, bytes->size()), info.orientation, fileName, frame,
                      scaleMode, buffer, bitmap, fullSize);
    };
}

bool isJpegName(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    std::string ext(fileName.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext == ".JPG" || ext == ".JPEG";
}

void LoadPicture(const std::filesystem::path& path, QImage& bitmap)
{
    const std::string name = displayName(path);
    if (!isJpegName(path.native())) {
        loadBitmapFile(path, bitmap);
        return;
    }
    FilePtr file = openPicture(path);
    const int orientation = ShownOrientation(readPictureFacts(file.get()).orientation);
    bitmap = OrientImage(jpeg::decode(fileSource(file.get()), 8, false, name), orientation);
}

void LoadPicture(const std::filesystem::path& path, QImage& bitmap, QSize& size)
{
    const std::string name = displayName(path);
    if (!isJpegName(path.native())) {
        loadBitmapFile(path, bitmap);
        size = bitmap.size();
        return;
    }
    FilePtr file = openPicture(path);
    ExifInfo info = readPictureFacts(file.get());
    const int orientation = ShownOrientation(info.orientation);
    if (!info.thumbnail.empty()) {
        QImage thumb;
        if (decodeExifThumbnail(info, thumb, name)) {
            const QSize recorded = reportedSize(info, fileSource(file.get()), name);
            bitmap = OrientImage(thumb, orientation);
            size = OrientedSize(recorded, orientation);
            return;
        }
    }
    ReleaseExif(info);
    std::rewind(file.get());
    bitmap = OrientImage(jpeg::decode(fileSource(file.get()), 8, false, name), orientation);
    size = bitmap.size();
}

void LoadPictureFromMemory(const unsigned char* data, std::size_t size,
                           const std::string& fileName, QImage& bitmap)
{
    if (!isJpegName(fileName)) {
        loadBitmapMemory(data, size, fileName, bitmap);
        return;
    }
    const QImage stored = jpeg::decode(memorySource(data, size), 8, false, fileName);
    ExifInfo info;
    ReadExifFromMemory(data, size, info, ExifParts::PictureFacts);
    bitmap = OrientImage(stored, ShownOrientation(info.orientation));
}

void DecodeJpegBuffer(const unsigned char* data, std::size_t size, QImage& bitmap,
                      const std::string& fileName)
{
    bitmap = jpeg::decode(memorySource(data, size), 8, false, fileName);
}

QSize JpegFrameSize(const unsigned char* data, std::size_t size)
{
    try {
        return jpeg::readSize(memorySource(data, size), "JPEG data");
    } catch (const PictureError&) {
        return QSize();
    }
}

void LoadThumbnail(const std::filesystem::path& path, int maxWidth, int maxHeight,
                   QImage& thumbnail, QSize& pictureSize)
{
    if (!isJpegName(path.native())) {
        QImage picture;
        loadBitmapFile(path, picture);
        pictureSize = picture.size();
        ScaleToFit(picture, thumbnail, maxWidth, maxHeight);
        return;
    }
    FilePtr file = openPicture(path);
    const ExifInfo info = readPictureFacts(file.get());
    thumbnailFromJpeg(fileSource(file.get()), info, displayName(path), maxWidth, maxHeight,
                      thumbnail, pictureSize);
}

namespace {

// The picture as the camera held it, fitted into the box.
void fitUpright(UprightThumbnail& result, const QImage& picture, int side)
{
    const QSize shown = OrientedSize(result.head.storedSize, result.head.orientation);
    const QSize fit = boxFit(shown, side);
    QImage upright = OrientImage(picture, result.head.orientation);
    if (upright.size() != fit)
        ResampleArea(upright, upright, fit.width(), fit.height());
    result.image = upright.format() == kPictureFormat ? std::move(upright)
                                                      : upright.convertToFormat(kPictureFormat);
}

// A JPEG's upright thumbnail from its EXIF thumbnail when that serves (as
// large as the box on its longer side and of the picture's shape); else only
// the head is filled in and the file stands at its start again.
bool uprightFromExif(std::FILE* file, const std::string& name, int side, UprightThumbnail& result)
{
    const ExifInfo info = readPictureFacts(file);
    result.head.orientation = ValidOrientation(info.orientation);
    result.head.storedSize = jpeg::readSize(fileSource(file), name);
    std::rewind(file);
    QImage exifThumb;
    if (info.thumbnail.empty() || !decodeExifThumbnail(info, exifThumb, name)
        || std::max(exifThumb.width(), exifThumb.height()) < side
        || !sameShape(exifThumb.size(), result.head.storedSize))
        return false;
    result.fromExif = true;
    fitUpright(result, exifThumb, side);
    return true;
}

} // namespace

UprightThumbnail LoadUprightThumbnail(const std::filesystem::path& path, int side)
{
    UprightThumbnail result;
    if (!isJpegName(path.native())) {
        QImage picture;
        loadBitmapFile(path, picture);
        result.head.storedSize = picture.size();
        fitUpright(result, picture, side);
        return result;
    }
    FilePtr file = openPicture(path);
    const std::string name = displayName(path);
    if (!uprightFromExif(file.get(), name, side, result)) {
        const QSize box = boxFit(result.head.storedSize, side);
        fitUpright(result, jpeg::decodeCovering(fileSource(file.get()), box, name, nullptr, true, &reducedBuffer()),
                   side);
    }
    return result;
}

std::optional<UprightThumbnail> LoadUprightExifThumbnail(const std::filesystem::path& path, int side)
{
    if (!isJpegName(path.native()))
        return std::nullopt;
    try {
        FilePtr file = openPicture(path);
        UprightThumbnail result;
        if (uprightFromExif(file.get(), displayName(path), side, result))
            return result;
    } catch (const std::exception&) {
        // What cannot be read is for the full path to report.
    }
    return std::nullopt;
}

PictureHead ReadPictureHead(const std::filesystem::path& path)
{
    PictureHead head;
    if (!isJpegName(path.native())) {
        head.storedSize = ReadPictureSize(path);
        return head;
    }
    FilePtr file = openPicture(path);
    head.orientation = ValidOrientation(readPictureFacts(file.get()).orientation);
    head.storedSize = checkedPictureSize(file.get(), displayName(path));
    return head;
}

QSize ReadPictureSize(const std::filesystem::path& path)
{
    const std::string name = displayName(path);
    if (isJpegName(path.native()))
        return checkedPictureSize(openPicture(path).get(), name);
    openPicture(path);
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path.native())));
    reader.setAutoDetectImageFormat(false);
    reader.setFormat("bmp");
    const QSize size = reader.size();
    if (!size.isValid())
        throw PictureError("Cannot read the bitmap picture \"" + name + "\": "
                           + reader.errorString().toStdString());
    return checkedPictureSize(size, name);
}

void LoadThumbnailFromMemory(const unsigned char* data, std::size_t size,
                             const std::string& fileName, int maxWidth, int maxHeight,
                             QImage& thumbnail, QSize& pictureSize)
{
    if (!isJpegName(fileName)) {
        QImage picture;
        loadBitmapMemory(data, size, fileName, picture);
        pictureSize = picture.size();
        ScaleToFit(picture, thumbnail, maxWidth, maxHeight);
        return;
    }
    ExifInfo info;
    ReadExifFromMemory(data, size, info, ExifParts::PictureFacts);
    thumbnailFromJpeg(memorySource(data, size), info, fileName, maxWidth, maxHeight, thumbnail,
                      pictureSize);
}

std::size_t JpegHeadLength(const unsigned char* data, std::size_t size)
{
    if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    std::size_t at = 2;
    for (int segments = 0; segments < 4096; ++segments) {
        if (at >= size || data[at] != 0xFF)
            return 0;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return 0;
        const unsigned char marker = data[at++];
        if (marker == 0xD9)
            return 0;  // ends before any picture data
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0x00)
            continue;  // markers without a length
        if (size - at < 2)
            return 0;
        const std::size_t length = (std::size_t(data[at]) << 8) | data[at + 1];
        if (length < 2 || length > size - at)
            return 0;
        at += length;
        if (marker == 0xDA)
            return at;
    }
    return 0;
}

bool LoadThumbnailFromHead(const unsigned char* head, std::size_t headSize, std::size_t size,
                           const PieceReader& read, const std::string& fileName, int maxWidth,
                           int maxHeight, QImage& thumbnail, QSize& pictureSize)
{
    if (!isJpegName(fileName))
        return false;
    headSize = JpegHeadLength(head, headSize);
    if (headSize == 0)
        return false;
    ExifInfo info;
    ReadExifFromMemory(head, headSize, info, ExifParts::PictureFacts);
    jpeg::Source source;
    source.size = size;
    source.read = &read;
    thumbnailFromJpeg(source, info, fileName, maxWidth, maxHeight, thumbnail, pictureSize);
    return true;
}

QSize FitSize(int width, int height, int maxWidth, int maxHeight)
{
    if (width <= 0 || height <= 0)
        return QSize(0, 0);
    float r = 1.0f;
    if (maxWidth < width || maxHeight < height) {
        const float rx = ratio(maxWidth, width);
        const float ry = ratio(maxHeight, height);
        r = rx < ry ? rx : ry;
    }
    return QSize(std::max(1, scaled(width, r)), std::max(1, scaled(height, r)));
}

void ScaleToFit(const QImage& source, QImage& destination, int maxWidth, int maxHeight)
{
    if (source.isNull())
        return;
    const QSize size = FitSize(source.width(), source.height(), maxWidth, maxHeight);
    ResampleNearest(source, destination, size.width(), size.height());
}

namespace {

// What a resampling works on: the source in kPictureFormat and a new
// destination of width x height.
std::pair<QImage, QImage> resampleImages(const QImage& source, int width, int height)
{
    QImage src = source.format() == kPictureFormat ? source : source.convertToFormat(kPictureFormat);
    QImage out(width, height, kPictureFormat);
    if (out.isNull() || src.isNull())
        throw PictureError("Not enough memory for a " + std::to_string(width) + " x "
                           + std::to_string(height) + " picture");
    return {std::move(src), std::move(out)};
}

} // namespace

namespace {

// The part `part` (within 0, 0, width, height) of source resized to width x
// height by nearest-neighbour sampling (see ResampleNearest): each pixel is
// the one the whole resized picture has there, and only the part is made.
QImage resampleNearestPart(const QImage& source, int width, int height, QRect part)
{
    const int w = source.width();
    const int h = source.height();
    auto [src, out] = resampleImages(source, part.width(), part.height());
    const float fx = ratio(w, width);
    const float fy = ratio(h, height);
    std::vector<int> columns(static_cast<std::size_t>(part.width()));
    for (int x = 0; x < part.width(); ++x)
        columns[static_cast<std::size_t>(x)] = std::clamp(scaled(part.left() + x, fx), 0, w - 1);
    for (int y = 0; y < part.height(); ++y) {
        const int sy = std::clamp(scaled(part.top() + y, fy), 0, h - 1);
        const uchar* in = src.constScanLine(sy);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < part.width(); ++x) {
            const uchar* p = in + 3 * columns[static_cast<std::size_t>(x)];
            row[3 * x] = p[0];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[2];
        }
    }
    return std::move(out);
}

} // namespace

void ResampleNearest(const QImage& source, QImage& destination, int width, int height)
{
    if (source.isNull())
        return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == source.width() && height == source.height()) {
        destination = source.copy();
        return;
    }
    destination = resampleNearestPart(source, width, height, QRect(0, 0, width, height));
}

namespace {

// The source pixels one destination pixel of an axis covers, with weights
// that add up to one.
struct Taps {
    std::vector<int> first;      // per destination pixel: index into pixel/weight
    std::vector<int> pixel;
    std::vector<float> weight;
};

Taps areaTaps(int from, int to)
{
    Taps taps;
    const double span = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        taps.first.push_back(static_cast<int>(taps.pixel.size()));
        const double start = d * span;
        const double end = std::min<double>((d + 1) * span, from);
        for (int s = static_cast<int>(start); s < from && s < end; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
            if (covered <= 0)
                continue;
            taps.pixel.push_back(s);
            taps.weight.push_back(static_cast<float>(covered / span));
        }
    }
    taps.first.push_back(static_cast<int>(taps.pixel.size()));
    return taps;
}

} // namespace

void ResampleArea(const QImage& source, QImage& destination, int width, int height)
{
    if (source.isNull())
        return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto [src, out] = resampleImages(source, width, height);
    const int w = src.width();
    const int h = src.height();
    const Taps across = areaTaps(w, width);
    const Taps down = areaTaps(h, height);

    // Row by row of the destination: each source row it covers reduced to
    // the destination's width and added in with its weight. Only two rows of
    // sums are held, so no large buffer is allocated (and freed) per picture.
    auto toByte = [](float v) { return static_cast<uchar>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    std::vector<float> reduced(static_cast<std::size_t>(width) * 3);
    std::vector<float> sum(reduced.size());
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int t = down.first[y]; t < down.first[y + 1]; ++t) {
            const uchar* in = src.constScanLine(down.pixel[t]);
            for (int x = 0; x < width; ++x) {
                float r = 0, g = 0, b = 0;
                for (int i = across.first[x]; i < across.first[x + 1]; ++i) {
                    const uchar* p = in + 3 * across.pixel[i];
                    const float k = across.weight[i];
                    r += k * p[0];
                    g += k * p[1];
                    b += k * p[2];
                }
                reduced[3 * x] = r;
                reduced[3 * x + 1] = g;
                reduced[3 * x + 2] = b;
            }
            const float k = down.weight[t];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += k * reduced[i];
        }
        uchar* line = out.scanLine(y);
        for (std::size_t i = 0; i < sum.size(); ++i)
            line[i] = toByte(sum[i]);
    }
    destination = std::move(out);
}

QRect PlacementRect(int canvasWidth, int canvasHeight, int width, int height, int scaleMode,
                    bool preview)
{
    if (width <= 0 || height <= 0)
        return QRect();
    const QRect original((canvasWidth - width) / 2, (canvasHeight - height) / 2, width, height);
    if (scaleMode == ShowOriginalSize)
        return original;
    if (scaleMode == ShowFullScreen)
        return QRect(0, 0, canvasWidth, canvasHeight);
    const bool fits = preview ? (width <= canvasWidth && height <= canvasHeight)
                              : (width < canvasWidth && height < canvasHeight);
    if (fits)
        return original;
    const float rx = ratio(canvasWidth, width);
    const float ry = ratio(canvasHeight, height);
    const float r = rx < ry ? rx : ry;
    const int nw = std::max(1, scaled(width, r));
    const int nh = std::max(1, scaled(height, r));
    return QRect((canvasWidth - nw) / 2, (canvasHeight - nh) / 2, nw, nh);
}

namespace {

// Draws picture stretched to target; only the part of it on the canvas is
// stretched, so a picture reduced for the screen and placed at its original
// size (far larger than the screen) costs no more than the screen.
void drawPlaced(QPainter& canvas, int canvasWidth, int canvasHeight, const QRect& target,
                const QImage& picture)
{
    if (target.isEmpty())
        return;
    if (target.size() == picture.size()) {
        canvas.drawImage(target.topLeft(), picture);
        return;
    }
    const QRect visible = target & QRect(0, 0, canvasWidth, canvasHeight);
    if (visible.isEmpty())
        return;
    canvas.drawImage(visible.topLeft(), resampleNearestPart(picture, target.width(), target.height(),
                                                            visible.translated(-target.topLeft())));
}

} // namespace

void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  int scaleMode)
{
    PlacePicture(canvas, canvasWidth, canvasHeight, picture, picture.size(), scaleMode);
}

void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  QSize fullSize, int scaleMode)
{
    if (picture.isNull())
        return;
    drawPlaced(canvas, canvasWidth, canvasHeight,
               PlacementRect(canvasWidth, canvasHeight, fullSize.width(), fullSize.height(),
                             scaleMode, false),
               picture);
}

void PlacePicturePreview(QPainter& canvas, int canvasWidth, int canvasHeight,
                         const QImage& picture, int scaleMode)
{
    if (picture.isNull())
        return;
    drawPlaced(canvas, canvasWidth, canvasHeight,
               PlacementRect(canvasWidth, canvasHeight, picture.width(), picture.height(),
                             scaleMode, true),
               picture);
}

void PlacePicture(QImage& canvas, const QImage& picture, int scaleMode)
{
    QPainter painter(&canvas);
    PlacePicture(painter, canvas.width(), canvas.height(), picture, scaleMode);
}

} // namespace pictura
