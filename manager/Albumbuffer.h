// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "Albumdb.h"

// The 1024-byte album-data buffer the album and folder dialogs fill, and its
// conversion into what the catalogue takes.
namespace pictura::manager {

inline constexpr std::size_t kAlbumDataSize = 1024;
// Offsets and sizes of its fields: name at 0, music at 256, comment at 512,
// each zero-terminated within its own slice.
inline constexpr std::size_t kBufferNameOffset = 0;
inline constexpr std::size_t kBufferMusicOffset = 256;
inline constexpr std::size_t kBufferCommentOffset = 512;
inline constexpr std::size_t kBufferNameSize = 256;
inline constexpr std::size_t kBufferMusicSize = 256;
inline constexpr std::size_t kBufferCommentSize = 512;

// Writes at most maxBytes bytes of text (never splitting a UTF-8 character)
// into the field, zero-terminated, and zeroes the rest of the field.
void writeBufferField(char* field, std::size_t fieldSize, std::size_t maxBytes, const std::string& text);
// The text of a zero-terminated field of the buffer.
std::string readBufferField(const char* field, std::size_t fieldSize);

// The album a filled buffer describes (kAlbumDataSize bytes).
AlbumData albumDataFromBuffer(const char* buffer);

} // namespace pictura::manager
