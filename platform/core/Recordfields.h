// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed fields that more than one file or buffer holds: the catalogue's
// records, the package's header and records, and the caption block that both
// carry for every picture. Sizes of text fields include the terminating zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Bytes.h"

namespace pictura {

// Text fields of an album (catalogue album record, package header) and of a
// picture (catalogue picture record, package picture record).
inline constexpr std::size_t kAlbumNameFieldSize = 64;
inline constexpr std::size_t kMusicPathFieldSize = 256;
inline constexpr std::size_t kAlbumCommentFieldSize = 512;
inline constexpr std::size_t kPicturePathFieldSize = 256;

// The caption block: a picture's author, comment and the style of the
// comment, 600 bytes in the catalogue and in packages alike. Everything but
// the caption unit stores and copies it whole.
inline constexpr std::size_t kCaptionBlockSize = 600;
using CaptionBlock = std::array<std::uint8_t, kCaptionBlockSize>;

// Field offsets and sizes of the caption block.
namespace caption_field {
inline constexpr std::size_t Author = 0, AuthorSize = 20;
inline constexpr std::size_t Comment = 20, CommentSize = 512;
inline constexpr std::size_t Position = 532;
inline constexpr std::size_t Font = 536, FontSize = 60;
inline constexpr std::size_t Colour = 596;
} // namespace caption_field

// The comment of a caption block as stored (lines joined by "\r\n"), up to its
// first zero byte and never past its field.
inline std::string CaptionComment(const CaptionBlock& block)
{
    return readTextField(&block[caption_field::Comment], caption_field::CommentSize);
}

} // namespace pictura
