// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The package layout shared by the writer (manager) and the reader (both
// stubs). A package is the stub file byte for byte, then the payload:
//
//   L                 944-byte payload header
//   L + 944           music bytes (music length of the header, may be 0)
//   ...               860-byte picture record + that many picture bytes, repeated
//
// There is no magic or index: writer and reader agree on these fixed sizes.
// All integers are 32-bit little-endian; texts are zero-terminated in fixed
// fields whose unused bytes are zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Bytes.h"
#include "Recordfields.h"

namespace pictura {

// Payload offsets built into the stubs: each equals the shipped stub's length
// (883712 and 744448; larger in a sanitizer build, see the top CMakeLists).
inline constexpr std::int64_t kRunshowPayloadOffset = PICTURA_RUNSHOW_OFFSET;
inline constexpr std::int64_t kSaveshowPayloadOffset = PICTURA_SAVESHOW_OFFSET;

// Each stub ends its zero padding with a fixed marker, so that a package is
// known by its bytes whatever its name: file managers match it at the fixed
// offset (the desktop's MIME database), and the viewer tells a self-running
// album from a screen saver by it. The build writes the same texts (given
// here by CMake, too) into the padding.
inline constexpr std::string_view kRunshowMarker = PICTURA_RUNSHOW_MARKER;
inline constexpr std::string_view kSaveshowMarker = PICTURA_SAVESHOW_MARKER;

inline constexpr std::size_t kPackageHeaderSize = 944;
inline constexpr std::size_t kPackageRecordSize = 860;
inline constexpr std::size_t kPasswordLength = 20;
// Password flag value of a package that asks for its password ("N").
inline constexpr std::uint8_t kPasswordAsked = 78;

using ScrambledPassword = std::array<std::uint8_t, kPasswordLength>;
using PackageHeaderBytes = std::array<std::uint8_t, kPackageHeaderSize>;
using PackageRecordBytes = std::array<std::uint8_t, kPackageRecordSize>;

// Field offsets and sizes of the payload header.
namespace header_field {
inline constexpr std::size_t AlbumName = 0, AlbumNameSize = kAlbumNameFieldSize;
inline constexpr std::size_t MusicPath = 64, MusicPathSize = kMusicPathFieldSize;
inline constexpr std::size_t MusicLength = 320;
inline constexpr std::size_t Comment = 324, CommentSize = kAlbumCommentFieldSize;
inline constexpr std::size_t PictureCount = 836;
inline constexpr std::size_t PasswordFlag = 840;
inline constexpr std::size_t ScrambleByte = 841;
inline constexpr std::size_t Password = 842;
inline constexpr std::size_t Hint = 862, HintSize = 82;
// The hint is limited to what the password dialog accepts.
inline constexpr std::size_t HintMaxChars = 79;
} // namespace header_field

// Field offsets and sizes of a package picture record.
namespace record_field {
inline constexpr std::size_t FileName = 0, FileNameSize = kPicturePathFieldSize;
inline constexpr std::size_t DataLength = 256;
inline constexpr std::size_t Caption = 260;
} // namespace record_field

// The payload header, decoded.
struct PackageHeader {
    std::string albumName;
    std::string musicPath;          // empty when no music is included
    std::uint32_t musicLength = 0;  // music bytes that follow the header
    std::string albumComment;
    std::int32_t pictureCount = 0;  // the catalogue's count; informational only
    std::uint8_t passwordFlag = 0;  // kPasswordAsked when the viewer must ask
    std::uint8_t scrambleByte = 0;  // 0 to 63
    ScrambledPassword scrambledPassword{};
    std::string hint;

    bool asksPassword() const { return passwordFlag == kPasswordAsked; }
};

// A package picture record, decoded. fileName is the text as stored: it comes
// from outside, so pass it through PlainFileName() before any path use.
struct PackagePictureRecord {
    std::string fileName;
    std::uint32_t dataLength = 0;
    CaptionBlock caption{};
};

PackageHeaderBytes encodeHeader(const PackageHeader& header);
PackageHeader decodeHeader(const PackageHeaderBytes& bytes);
PackageRecordBytes encodeRecord(const PackagePictureRecord& record);
PackagePictureRecord decodeRecord(const PackageRecordBytes& bytes);

// The password as stored in a header: its first 20 bytes, zero-padded (a
// 20-byte password has no terminator), each byte i XORed with (i + r) mod 256.
// The same function checks an entered password, so the two always agree.
ScrambledPassword ScramblePassword(std::string_view password, std::uint8_t scrambleByte);

// The viewer's password check: true only when the entered text scrambles to
// the header's 20 bytes (exact and case-sensitive over the first 20 bytes).
bool CheckPackagePassword(const PackageHeader& header, std::string_view entered);

// Reduces a stored file name to a plain file name that is safe to join to a
// folder: the part after the last '/' or '\\'; when that is empty, "." or
// "..", the replacement is returned instead.
std::string PlainFileName(std::string_view stored, std::string_view replacement);

// The name part of a stored path (after the last '/' or '\\'), as the writer
// puts it into a picture record.
std::string NamePart(std::string_view storedPath);

} // namespace pictura
