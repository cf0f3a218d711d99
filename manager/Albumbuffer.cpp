// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albumbuffer.h"

#include "Bytes.h"

namespace pictura::manager {

namespace {

// Views a char field as bytes for the shared text helpers.
std::uint8_t* bytesOf(char* field)
{
    return reinterpret_cast<std::uint8_t*>(field);
}

const std::uint8_t* bytesOf(const char* field)
{
    return reinterpret_cast<const std::uint8_t*>(field);
}

} // namespace

// The helper takes the text before the byte limit, the other way round from this function's
// parameters.
void writeBufferField(char* field, std::size_t fieldSize, std::size_t maxBytes, const std::string& text)
{
    copyTextField(bytesOf(field), fieldSize, text, maxBytes);
}

std::string readBufferField(const char* field, std::size_t fieldSize)
{
    return readTextField(bytesOf(field), fieldSize);
}

// Reads the three slices at their fixed offsets, each read given only its own slice's size.
AlbumData albumDataFromBuffer(const char* buffer)
{
    return {readBufferField(buffer + kBufferNameOffset, kBufferNameSize),
            readBufferField(buffer + kBufferMusicOffset, kBufferMusicSize),
            readBufferField(buffer + kBufferCommentOffset, kBufferCommentSize)};
}

} // namespace pictura::manager
