// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture pipeline: one entry per job, each reading a picture from a
// source (a file, package bytes, memory) through the decoder its first
// bytes name (Decoder.h). The pipeline does what every format needs the
// same way: it turns the picture as its EXIF orientation says (Orientation.h),
// brings a picture with a colour profile into sRGB, composes a picture with
// alpha over the background the entry is given, and scales.
//
// Pictures are turned as shown (ShownOrientation: the process-wide setting
// of Orientation.h) except the shared thumbnail cache's, which are always
// upright. Everything delivered is kPictureFormat. Failures throw
// PictureError naming the source and the reason.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>
#include <QSize>

#include "Common.h"
#include "Decoder.h"

namespace pictura {

using picture::Source;

// True when the file name's extension (from the last "." of the name on) is
// one the programs list picture files by (".jpg", ".jpeg", ".heic", ".heif",
// ".hif", ".avif", ".webp", ".png"), in any letter
// case. Which decoder reads a picture is known from its bytes, not its name.
bool isPictureName(std::string_view fileName);
// The extensions isPictureName knows, in the order a folder's pictures are
// listed by: all pictures of the first extension, then those of the next.
const std::vector<std::string_view>& pictureExtensions();
// The index in pictureExtensions() of the file name's extension; -1 when
// the name is no picture's (a name that is only an extension included).
int pictureExtensionIndex(std::string_view fileName);

// The EXIF facts: what a picture's head says, read without decoding pixels.
// The size is as stored and checked against the size limits, the
// orientation 1 ... 8 whatever the setting of Orientation.h.
picture::Facts ReadPictureFacts(const Source& source);

// A picture's size as stored and its orientation tag (1 ... 8; 1 when there
// is none): what the shared thumbnail cache records.
struct PictureHead {
    QSize storedSize;
    int orientation = 1;
};
PictureHead HeadOf(const picture::Facts& facts);

// A thumbnail for a cell of box pixels, the fast way, and the full
// picture's size as shown:
// - from the thumbnail the file stores when, turned, it covers the
//   thumbnail (ScaleToFit into the box); the size is then the one the
//   camera recorded in the EXIF data, when it records one;
// - else from a decode at the smallest size that covers it (JPEG's DCT
//   scaling), sampled nearest-neighbour to exactly FitSize(size as shown,
//   box) pixels.
struct CellThumbnail {
    QImage image;
    QSize pictureSize;
};
CellThumbnail MakeCellThumbnail(const Source& source, QSize box, const QColor& background);

// A picture's thumbnail as the camera held it, whatever the setting of
// Orientation.h: what a shared thumbnail cache holds.
struct UprightThumbnail {
    QImage image;                 // kPictureFormat, upright
    PictureHead head;
    bool fromExif = false;        // made from the thumbnail the file stores
};

// The upright thumbnail for a side x side box, never enlarged, scaled
// smoothly, its sides rounded (not truncated): from the stored thumbnail
// when it is at least as large as the box on its longer side and of the
// picture's shape, else from a reduced decode.
UprightThumbnail MakeUprightThumbnail(const Source& source, int side, const QColor& background);
// MakeUprightThumbnail when the stored thumbnail serves; nothing otherwise
// (a picture that cannot be read included), without decoding the picture.
std::optional<UprightThumbnail> StoredUprightThumbnail(const Source& source, int side,
                                                       const QColor& background);

// Decodes a picture for a show frame of the given size and scale mode, as
// little as the frame needs: at the smallest size that still covers the
// rectangle the frame shows it in (PlacementRect of its full size; the
// whole picture in original size), turned as shown, alpha composed over the
// frame's background, within the screen decodes' memory budget. fullSize
// receives the picture's full size as shown, which places the picture
// (PlacePicture with a full size). buffer is pixel memory the caller keeps
// from picture to picture: a decode of the size before goes into it instead
// of new memory, once the caller has let go of the previous bitmap.
using FrameDecoder = std::function<void(QSize frame, int scaleMode, const QColor& background,
                                        QImage& buffer, QImage& bitmap, QSize& fullSize)>;
// The frame decoder of a picture file (opened when it decodes) or of a
// source.
FrameDecoder ScreenFrameDecoder(std::filesystem::path path);
FrameDecoder ScreenFrameDecoder(Source source);

// A picture decoded to be scaled smoothly (a video's picture), or whole.
struct PictureRequest {
    // The size as shown the picture is to cover: the picture is decoded at
    // the smallest size that still covers it (the full size at most); an
    // empty size asks for the full picture.
    QSize cover;
    QColor background = Qt::black;
    // Pixel memory kept from picture to picture (see FrameDecoder).
    QImage* reuse = nullptr;
    // Within the screen decodes' memory budget.
    bool forScreen = true;
    // The thumbnail the file stores, when it has one, instead of the
    // picture; fullSize is then the picture's size the camera recorded in
    // the EXIF data, else the decoder's.
    bool storedThumbnail = false;
};
// The requests windows make: the whole picture (outside the screen decodes'
// budget); the thumbnail the file stores, else the whole picture; a picture
// covering a size, within the budget, decoded into reuse when it can.
PictureRequest WholePicture(const QColor& background = Qt::black);
PictureRequest StoredOrWholePicture(const QColor& background);
PictureRequest CoveringPicture(QSize cover, const QColor& background, QImage* reuse = nullptr);

struct CoveringDecode {
    QImage bitmap;         // turned as shown
    QSize fullSize;        // the picture's full size as shown
    bool damaged = false;  // the data was damaged or ended early: the
                           // picture is as far as it decodes, the rest grey
};
CoveringDecode DecodePicture(const Source& source, const PictureRequest& request);

} // namespace pictura
