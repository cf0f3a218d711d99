// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Picture decoding, thumbnails and placing a picture on a screen-sized canvas:
// the operations every window that shows a picture goes through.
//
// Bitmaps are QImage. Decoded JPEG pictures, thumbnails and everything
// ResampleNearest makes are QImage::Format_RGB888 (24 bits, bytes R, G, B).
// Windows bitmap files keep the format Qt's reader gives them until they are
// resampled.
//
// Geometry is exact: ratios are integer quotients rounded to single precision,
// products are truncated toward zero, halving for centring truncates toward
// zero. A one-pixel difference shows on the screen.
//
// All functions are stateless and may run on any thread with images the
// caller owns. Failures throw PictureError whose text names the file and the
// reason.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

#include "Error.h"

class QPainter;

namespace pictura {

class PictureError : public Error {
public:
    using Error::Error;
};

// Pixel format of every decoded JPEG and of every resampled bitmap.
constexpr QImage::Format kPictureFormat = QImage::Format_RGB888;

// Pictures are refused before any pixel memory is allocated when a side
// exceeds kMaxPictureSide or the pixel count exceeds kMaxPicturePixels
// (128 megapixels, about 400 MB at 24 bits).
constexpr int kMaxPictureSide = 65500;
constexpr long long kMaxPicturePixels = 128LL * 1024 * 1024;

// The show's scale modes (setting ShowPictureType); any other value means
// fit visible.
enum ShowPictureType : int {
    ShowOriginalSize = 0,
    ShowFullScreen = 1,
    ShowFitVisible = 2,
};

// True when the file name's extension (from the last "." of the name on) is
// ".jpg" or ".jpeg" in any letter case. Everything else, ".jpe" included, is
// read as a Windows bitmap file.
bool isJpegName(std::string_view fileName);

// Pictures are turned as their EXIF orientation says while the process-wide
// setting of Orientation.h is on: the bitmaps, thumbnails and sizes below are
// all as shown, except DecodeJpegBuffer's, which are as stored.
//
// Decodes a picture file into bitmap: JPEG (by extension) at full size,
// otherwise a Windows bitmap file. Throws PictureError when the file cannot
// be read or does not hold a valid picture of the kind its extension names;
// bitmap is then left unchanged.
void LoadPicture(const std::filesystem::path& path, QImage& bitmap);

// As above, and reports the picture's size. For a JPEG that carries an EXIF
// thumbnail only the thumbnail is decoded into bitmap; size is then the pixel
// size recorded in the EXIF data, or, when the EXIF data records none, the
// size in the JPEG frame header (read without decoding the picture). Otherwise
// size is the decoded bitmap's size.
void LoadPicture(const std::filesystem::path& path, QImage& bitmap, QSize& size);

// Decodes picture bytes held in memory; fileName (only its extension counts)
// chooses JPEG or Windows bitmap, as for files. Throws PictureError naming
// fileName.
void LoadPictureFromMemory(const unsigned char* data, std::size_t size,
                           const std::string& fileName, QImage& bitmap);

// Decodes JPEG bytes at full size into a kPictureFormat bitmap, as stored
// (never turned). Throws
// PictureError naming fileName (used only in the message).
void DecodeJpegBuffer(const unsigned char* data, std::size_t size, QImage& bitmap,
                      const std::string& fileName = "JPEG data");

// The frame size in a JPEG's header, read without decoding pixels; an invalid
// QSize when the bytes do not start a readable JPEG.
QSize JpegFrameSize(const unsigned char* data, std::size_t size);

// The thumbnail of a picture file for a maxWidth x maxHeight box, the fast
// way, and the full picture's size:
// - a JPEG with an EXIF thumbnail: the EXIF thumbnail, ScaleToFit into the box;
//   pictureSize as LoadPicture with a size report gives it;
// - a JPEG without one: the picture is decoded with libjpeg-turbo's DCT scaling
//   at the smallest scale that still covers the thumbnail, and the thumbnail is
//   exactly FitSize(full size, box) pixels, sampled nearest-neighbour from the
//   reduced picture;
// - anything else: LoadPicture and ScaleToFit.
// Throws PictureError as LoadPicture does.
void LoadThumbnail(const std::filesystem::path& path, int maxWidth, int maxHeight,
                   QImage& thumbnail, QSize& pictureSize);

// What a picture file's head says: its size as stored and its EXIF
// orientation tag (1 ... 8; 1 when there is none).
struct PictureHead {
    QSize storedSize;
    int orientation = 1;
};

// A picture's thumbnail as the camera held it, whatever the setting of
// Orientation.h: what a shared thumbnail cache holds.
struct UprightThumbnail {
    QImage image;                 // kPictureFormat, upright
    PictureHead head;
    bool fromExif = false;        // made from the camera's EXIF thumbnail
};

// The upright thumbnail of a picture file for a side x side box, never
// enlarged, scaled smoothly, its sides rounded (not truncated): from the
// EXIF thumbnail when it is at least as large as the box on its longer side
// and of the picture's shape, else from a DCT-reduced decode (anything but a
// JPEG: decoded whole). Throws PictureError as LoadPicture does.
UprightThumbnail LoadUprightThumbnail(const std::filesystem::path& path, int side);
// LoadUprightThumbnail when the JPEG's EXIF thumbnail serves; nothing for any
// other picture (one that cannot be read included), without decoding it.
std::optional<UprightThumbnail> LoadUprightExifThumbnail(const std::filesystem::path& path, int side);

// A picture file's head, read without decoding pixels. Throws as
// ReadPictureSize.
PictureHead ReadPictureHead(const std::filesystem::path& path);

// The size of a picture file from its header, as stored, without decoding
// pixels.
// Throws PictureError as LoadPicture does, and for a picture over the size
// limits.
QSize ReadPictureSize(const std::filesystem::path& path);

// LoadThumbnail for picture bytes in memory (package pictures).
void LoadThumbnailFromMemory(const unsigned char* data, std::size_t size,
                             const std::string& fileName, int maxWidth, int maxHeight,
                             QImage& thumbnail, QSize& pictureSize);

// The length of a JPEG's head: its segments before the picture data, the
// header of the first scan included. 0 when the bytes end before that or are
// no JPEG's. A head is all that the EXIF data and the frame size are read
// from, so the rest of a picture can wait until it is decoded.
std::size_t JpegHeadLength(const unsigned char* data, std::size_t size);

// Picture bytes read on demand: copies up to count bytes from offset on
// into buffer and returns how many, 0 where the bytes end or cannot be read.
// Must not throw.
using PieceReader = std::function<std::size_t(std::size_t offset, unsigned char* buffer, std::size_t count)>;

// LoadThumbnailFromMemory for a JPEG of `size` bytes of which only the head
// is in memory (head, from the start; the rest comes through read): when the
// camera's EXIF thumbnail serves, the rest is never read, else the picture
// is decoded a piece at a time, so no memory holds it whole. False, touching
// neither output, when the bytes in memory hold no whole head
// (JpegHeadLength) or the name is no JPEG's: LoadThumbnailFromMemory on all
// the bytes is then the way. Throws as LoadThumbnailFromMemory.
bool LoadThumbnailFromHead(const unsigned char* head, std::size_t headSize, std::size_t size,
                           const PieceReader& read, const std::string& fileName, int maxWidth,
                           int maxHeight, QImage& thumbnail, QSize& pictureSize);

// Decodes a picture for a show frame of the given size and scale mode, as
// little as the frame needs: a JPEG at the smallest DCT scale whose output
// still covers the rectangle the frame shows it in (PlacementRect of its
// full size; the whole picture in original size), turned as shown; any other
// picture whole. fullSize receives the picture's full size as shown, which
// places the picture (PlacePicture with a full size). buffer is pixel memory
// the caller keeps from picture to picture: a decode of the size before goes
// into it instead of new memory, once the caller has let go of the previous
// bitmap. Throws PictureError as LoadPicture does.
using FrameDecoder = std::function<void(QSize frame, int scaleMode, QImage& buffer,
                                        QImage& bitmap, QSize& fullSize)>;
// The frame decoder of a picture file.
FrameDecoder FileFrameDecoder(std::filesystem::path path);
// The frame decoder of picture bytes (fileName chooses the decoder, as for
// LoadPictureFromMemory).
FrameDecoder MemoryFrameDecoder(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                std::string fileName);

// A picture decoded to be scaled smoothly (DecodePictureCovering).
struct CoveringDecode {
    QImage bitmap;         // turned as shown
    QSize fullSize;        // the picture's full size as shown
    bool damaged = false;  // the JPEG data was damaged or ended early: the
                           // picture is as far as it decodes, the rest grey
};

// Decodes a picture file to be scaled down to `cover` (a size as shown): a
// JPEG at the smallest DCT scale whose output still covers it (the full
// size at most), with the library's accurate settings; any other picture
// whole. reuse as FrameDecoder's buffer. Throws PictureError as LoadPicture
// does.
CoveringDecode DecodePictureCovering(const std::filesystem::path& path, QSize cover,
                                     QImage* reuse = nullptr);

// The size ScaleToFit gives a width x height picture in a maxWidth x maxHeight
// box: unchanged when it fits, otherwise reduced by the smaller of the two
// single-precision ratios, each side truncated. A side that would truncate to
// 0 (a very thin picture) is 1 pixel.
QSize FitSize(int width, int height, int maxWidth, int maxHeight);

// Makes destination a copy of source reduced to fit the box, keeping the
// aspect ratio (FitSize); a source that fits is copied at its own size.
// A null source leaves destination unchanged.
void ScaleToFit(const QImage& source, QImage& destination, int maxWidth, int maxHeight);

// Makes destination a kPictureFormat copy of source resized to width x height
// by nearest-neighbour sampling: fx = w / width rounded to single precision,
// source column = trunc(x * fx) clamped to the picture (rows likewise). Same
// size gives an unchanged copy (in source's own format). A null source leaves
// destination unchanged; a width or height under 1 counts as 1. source is not
// modified.
void ResampleNearest(const QImage& source, QImage& destination, int width, int height);

// Makes destination a kPictureFormat copy of source resized to width x height
// by averaging the source pixels each destination pixel covers, each in
// proportion to the area it covers: a smooth reduction for thumbnails, made
// on the calling thread alone (several list workers at once would otherwise
// crowd each other out in the shared pool Qt's own smooth scaling uses). A
// null source leaves destination unchanged.
void ResampleArea(const QImage& source, QImage& destination, int width, int height);

// Where PlacePicture draws a width x height picture on a canvasWidth x
// canvasHeight canvas in the given scale mode: the target rectangle (offsets
// may be negative in original size). preview = true is the comment preview's
// variant, which keeps a picture unscaled when it fits with a side equal to
// the canvas. A fit-visible side that would truncate to 0 is 1 pixel.
QRect PlacementRect(int canvasWidth, int canvasHeight, int width, int height,
                    int scaleMode, bool preview = false);

// Draws picture onto the canvas (painter's device area canvasWidth x
// canvasHeight) as the scale mode says; the caller has filled the background.
// Stretching samples nearest-neighbour. A null picture draws nothing.
void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  int scaleMode);
// The same for a picture decoded at a reduced size (FrameDecoder): placed
// where its fullSize original would go and stretched to that rectangle.
void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  QSize fullSize, int scaleMode);
// The comment preview's variant (see PlacementRect).
void PlacePicturePreview(QPainter& canvas, int canvasWidth, int canvasHeight,
                         const QImage& picture, int scaleMode);
// Convenience: the canvas is a whole image.
void PlacePicture(QImage& canvas, const QImage& picture, int scaleMode);

} // namespace pictura
