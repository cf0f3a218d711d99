// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte-level helpers for the fixed-layout records of catalogues, packages and
// caption blocks: little-endian integers and zero-terminated text fields.
namespace pictura {

inline std::uint16_t getU16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t getU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
        | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::int32_t getI32(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(getU32(at));
}

inline void putU32(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void putI32(std::uint8_t* at, std::int32_t value)
{
    putU32(at, static_cast<std::uint32_t>(value));
}

// `text` up to its first zero, cut to at most maxBytes bytes without
// splitting a UTF-8 character.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);

// The characters (code points) of UTF-8 text; a byte that starts no valid
// sequence (a stray or missing continuation, an overlong form, a surrogate,
// a value past U+10FFFF) is one U+FFFD.
std::vector<char32_t> utf8CodePoints(std::string_view text);
// Appends the character as UTF-8.
void appendUtf8(std::string& out, char32_t point);

// Copies `text` into a fixed field of `size` bytes the way the files want it:
// at most size - 1 bytes (and at most maxBytes), never splitting a UTF-8
// character, rest zero.
void copyTextField(std::uint8_t* field, std::size_t size, std::string_view text,
                   std::size_t maxBytes = SIZE_MAX);

// The text of a fixed field: up to the first zero or the field's end.
std::string readTextField(const std::uint8_t* field, std::size_t size);

} // namespace pictura
