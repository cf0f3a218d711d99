// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the payload that follows a stub: the header, the optional music and
// the picture records one after another. Used by both stubs and pictura-cli.
// Everything read here comes from outside: lengths are checked against the
// bytes that remain before anything is allocated, and stored names are
// reduced to plain file names before they touch a path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Packageformat.h"

namespace pictura {

// A read-only, seekable byte stream over a package: a buffered file or bytes
// held in memory. Positions and sizes are in bytes from the start.
class PackageStream {
public:
    // Opens a file for binary reading; nullptr (errno set) when it cannot be
    // opened. Anything but a regular file (a FIFO, a device, a folder) is
    // refused at once with EINVAL, never waited on.
    static std::unique_ptr<PackageStream> openFile(const std::filesystem::path& path);
    // A stream over a copy of the given bytes.
    static std::unique_ptr<PackageStream> fromBytes(const void* data, std::size_t size);

    ~PackageStream();
    PackageStream(const PackageStream&) = delete;
    PackageStream& operator=(const PackageStream&) = delete;

    // Length of the whole stream (fixed when it was opened).
    std::int64_t size() const { return m_size; }
    std::int64_t tell() const;
    // Sets the position; positions past the end are allowed and read nothing.
    void seek(std::int64_t position);
    // Reads up to count bytes; returns how many were read.
    std::size_t read(void* buffer, std::size_t count);
    // Reads up to count bytes from position on without moving the stream's
    // position; may run on any thread beside the stream's reader.
    std::size_t readAt(std::int64_t position, void* buffer, std::size_t count) const;
    // Bytes between the position and the end (0 past the end).
    std::int64_t remaining() const;

private:
    PackageStream() = default;
    std::FILE* m_file = nullptr;
    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_position = 0;
    std::int64_t m_size = 0;
};

// The bytes of one picture, as the decoder reads them.
struct MemoryStream {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    // Bytes of the picture still in the package stream, right after those
    // read (ReadPackagePictureHead reads a picture in part), and where they
    // start once passed over (SkipPackagePictureRest).
    std::size_t unread = 0;
    std::int64_t unreadAt = 0;
};

// Opens the running program's own file (/proc/self/exe) for reading;
// nullptr when it cannot be opened.
std::unique_ptr<PackageStream> OpenOwnPackage();

// The stub a file was made from, told by the marker that ends the stub's
// padding: a self-running album (runshow), a screen saver (saveshow), or
// neither. A bare stub counts as its kind too (it just holds no album).
enum class PackageKind { Unknown, SelfRunningAlbum, ScreenSaver };
// Reads the two marker places; the stream's position is left undefined.
PackageKind PackageKindOf(PackageStream& stream);
// The payload offset of a kind's stub (0 for Unknown).
std::int64_t PayloadOffsetOf(PackageKind kind);

// Seeks to the payload offset, reads the header into `header` and skips the
// music, so that the stream stands at the first picture record. Returns false
// when the header could not be read in full; `header` is then left as it was
// and the stream is at the end (so no picture will be read).
bool RewindPayload(PackageStream& stream, std::int64_t payloadOffset, PackageHeader& header);

// Picture bytes are held in memory up to this length. Longer records are
// passed over unread: no camera picture comes near it, and a package cannot
// make a reader allocate whatever its length field claims.
inline constexpr std::uint32_t kMaxPackagePictureBytes = 64u << 20;

// Reads the next picture record only, leaving the stream at its picture
// bytes. Returns false (leaving `record` unchanged) when the record cannot be
// read in full, its data length runs past the end of the stream, or it has
// an empty name and no bytes (a run of zero bytes: the pictures end there).
bool ReadPackageRecord(PackageStream& stream, PackagePictureRecord& record);

// Reads the next picture record and its bytes. On success `record` holds the
// record and `memory` the picture bytes, positioned at 0; a picture longer
// than kMaxPackagePictureBytes is skipped and leaves `memory` empty (it then
// does not decode). Returns false when the record or its bytes cannot be
// read in full; a data length beyond the end of the stream counts as such and
// leaves both unchanged, while a failing read of the bytes leaves `memory`
// holding what was read. `memory`'s buffer is reused from picture to picture.
bool ReadPackagePicture(PackageStream& stream, MemoryStream& memory, PackagePictureRecord& record);

// ReadPackagePicture reading at most headBytes of the picture: the stream
// stands after them and memory.unread counts the rest of the picture. A
// picture too long to be held is passed over whole, as there.
bool ReadPackagePictureHead(PackageStream& stream, MemoryStream& memory, PackagePictureRecord& record,
                            std::size_t headBytes);
// Passes over the rest of a picture read in part, to the next record; the
// rest can still be read with ReadPackagePictureRest.
void SkipPackagePictureRest(PackageStream& stream, MemoryStream& memory);
// Reads the rest of a picture passed over onto the end of memory, or only
// its next count bytes, without touching the stream's position (so on any
// thread while the stream reads on); false when they cannot be read in full.
bool ReadPackagePictureRest(const PackageStream& stream, MemoryStream& memory,
                            std::size_t count = SIZE_MAX);

// The next picture in package order. With loop on, the end of the pictures
// starts again at the first one; false when no picture can be read (or when
// there is no stream). The bytes are left undecoded in `memory`; the shared
// picture library decodes them.
bool ReadNextPackagePictureBytes(PackageStream* stream, MemoryStream& memory, bool loop,
                                 std::int64_t payloadOffset, PackageHeader& header,
                                 PackagePictureRecord& record);

// Unpacks the package's music into the private temporary folder under the
// plain name of the header's music path and returns that path; empty when
// the package has no music or its music runs past the end of the file. A
// regular file of ours that is already there is returned untouched. The file
// is created exclusively and never through a symbolic link; when it cannot
// be created the path is still returned (the player then reports it). The
// stream position is kept. Throws pictura::Error when the temporary folder
// cannot be made.
std::string ExtractPackageMusic(PackageStream& stream, std::int64_t payloadOffset,
                                const PackageHeader& header);

// Writes picture bytes into `folder` under `plainName` (a name from
// PlainFileName), replacing a file of that name; the bytes go to a new file
// that is then renamed over the name, so nothing outside the folder is ever
// written, not even through a symbolic link standing there. Returns the path
// written. Throws pictura::Error with the system's reason on failure.
std::filesystem::path SavePackagePicture(const std::filesystem::path& folder,
                                         const std::string& plainName,
                                         const std::vector<std::uint8_t>& bytes);

// The same, copying `length` picture bytes from the stream's position in
// small pieces, so a picture of any length costs no more memory than a small
// buffer. Throws pictura::Error also when the stream ends early.
std::filesystem::path SavePackagePicture(const std::filesystem::path& folder,
                                         const std::string& plainName, PackageStream& stream,
                                         std::uint32_t length);

} // namespace pictura
