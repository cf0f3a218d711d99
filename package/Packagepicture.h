// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures of a package as bitmaps: the package reader's bytes decoded by
// the picture decoder, and the show's picture source over a package. Both
// stubs read their pictures through here.

#include <cstdint>
#include <memory>
#include <string>

#include "Common.h"
#include "Packagereader.h"
#include "Slideshow.h"

class QImage;
class QSize;

namespace pictura {

// Decodes the bytes of `memory` (from its position on) into bitmap. The
// record's file name chooses the decoder: an extension (from the last dot)
// of ".jpg" or ".jpeg" in any letter case is decoded as JPEG into a 24-bit
// bitmap; anything else, no extension included, is read as a Windows bitmap.
// Throws PictureError when the bytes do not decode; bitmap is then unchanged.
void DecodePictureStream(const std::string& fileName, QImage& bitmap, const MemoryStream& memory);

// The frame decoder of the picture bytes of `memory` (from its position on),
// holding its own copy of them.
FrameDecoder PackageFrameDecoder(const std::string& fileName, const MemoryStream& memory);

// The thumbnail of the picture bytes of `memory` (from its position on) for
// a box x box square and the picture's size as shown, the fast way
// (LoadThumbnailFromMemory: the EXIF thumbnail, else a reduced decode).
// Throws PictureError when the bytes do not decode.
void PackageThumbnail(const std::string& fileName, const MemoryStream& memory, int box,
                      QImage& thumbnail, QSize& pictureSize);

// PackageThumbnail for a picture of which only the head was read
// (ReadPackagePictureHead, then SkipPackagePictureRest): the camera's EXIF
// thumbnail from the head when it serves, else a reduced decode that reads
// the rest from the stream a piece at a time. A head found longer than what
// was read is read on, to at most 512 KB; past that the picture is read whole
// into memory. Never moves the stream, so it may run on any thread while the
// stream reads on. Throws PictureError when the bytes cannot be read or do
// not decode.
void PackageThumbnailFromHead(const PackageStream& stream, const std::string& fileName,
                              MemoryStream& memory, int box, QImage& thumbnail, QSize& pictureSize);

// The next package picture (see the reader's ReadNextPackagePictureBytes for
// the loop rules), decoded into bitmap. False when no picture could be read;
// throws PictureError when the bytes read do not decode.
bool DecodeNextPackagePicture(PackageStream* stream, QImage& bitmap, MemoryStream& memory, bool loop,
                              std::int64_t payloadOffset, PackageHeader& header,
                              PackagePictureRecord& record);

// The show's pictures from a package, in package order from the stream's
// position on: the viewer's show (loop as its settings say) and the screen
// saver's (always looping). Each picture is named by its file name and the
// position of its record, so a broken picture is reported once however often
// a loop comes back to it. Frames around the pictures are black: package
// records carry no background colour.
class PackagePictureSource : public FetchShowPicture {
public:
    // A stream that belongs to the caller and must outlive the source;
    // nullptr gives no pictures.
    PackagePictureSource(PackageStream* stream, std::int64_t payloadOffset, bool loop);
    // A source that keeps the stream.
    static std::unique_ptr<PackagePictureSource> owning(std::unique_ptr<PackageStream> stream,
                                                        std::int64_t payloadOffset, bool loop);

    bool fetch(ShowPicture& next) override;

private:
    std::unique_ptr<PackageStream> m_ownStream;
    PackageStream* m_stream;
    std::int64_t m_payloadOffset;
    bool m_loop;
    PackageHeader m_header;
    MemoryStream m_memory;
};

} // namespace pictura
