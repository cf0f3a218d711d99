#pragma once

// The pictures of a package as bitmaps: the package reader's bytes decoded by
// the picture decoder. Both stubs read their pictures through here.

#include <cstdint>
#include <string>

#include "Packagereader.h"

class QImage;
class QSize;

namespace pictura {

// Decodes the bytes of `memory` (from its position on) into bitmap. The
// record's file name chooses the decoder: an extension (from the last dot)
// of ".jpg" or ".jpeg" in any letter case is decoded as JPEG into a 24-bit
// bitmap; anything else, no extension included, is read as a Windows bitmap.
// Throws PictureError when the bytes do not decode; bitmap is then unchanged.
void DecodePictureStream(const std::string& fileName, QImage& bitmap, const MemoryStream& memory);

// The thumbnail of the picture bytes of `memory` (from its position on) for
// a box x box square and the picture's size as shown, the fast way
// (LoadThumbnailFromMemory: the EXIF thumbnail, else a reduced decode).
// Throws PictureError when the bytes do not decode.
void PackageThumbnail(const std::string& fileName, const MemoryStream& memory, int box,
                      QImage& thumbnail, QSize& pictureSize);

// The next package picture (see the reader's ReadNextPackagePicture for the
// loop rules), decoded into bitmap. False when no picture could be read;
// throws PictureError when the bytes read do not decode.
bool ReadNextPackagePicture(PackageStream* stream, QImage& bitmap, MemoryStream& memory, bool loop,
                            std::int64_t payloadOffset, PackageHeader& header,
                            PackagePictureRecord& record);

} // namespace pictura
