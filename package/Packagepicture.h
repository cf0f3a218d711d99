// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures of a package: the package reader's bytes as sources of the
// picture pipeline, and the show's picture source over a package. Both stubs
// read their pictures through here.

#include <cstdint>
#include <memory>
#include <string>

#include "Packagereader.h"
#include "Pipeline.h"
#include "Slideshow.h"

namespace pictura {

// The picture bytes of `memory` (from its position on) as a picture source
// named by the record's file name, holding its own copy of them: the
// pipeline (Pipeline.h) decodes them, whatever their format.
Source PackagePictureBytes(const std::string& fileName, const MemoryStream& memory);

// A picture of which only the head was read (ReadPackagePictureHead, then
// SkipPackagePictureRest) as a picture source: the head from memory, the
// rest read from the stream a piece at a time only when a decode needs it
// (never when the thumbnail the file stores serves), so no memory holds the
// picture whole. Never moves the stream, so it may be read on any thread
// while the stream reads on; the stream must outlive the source.
Source PackagePictureStream(const PackageStream& stream, const std::string& fileName,
                            const MemoryStream& memory);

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
