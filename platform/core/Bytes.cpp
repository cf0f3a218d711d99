// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bytes.h"

#include <algorithm>
#include <cstring>

namespace pictura {

namespace {

// Length of the UTF-8 sequence a lead byte starts; 0 for a continuation byte.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xC0) == 0x80)
        return 0;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;   // not UTF-8: a byte of its own
}

} // namespace

std::string truncateUtf8(std::string_view text, std::size_t maxBytes)
{
    // A text is cut at its first zero, as the zero-terminated field would be.
    if (auto zero = text.find('\0'); zero != std::string_view::npos)
        text = text.substr(0, zero);
    if (text.size() <= maxBytes)
        return std::string(text);
    // Step back to the start of the character that straddles the cut and
    // drop it when it does not fit whole.
    std::size_t cut = maxBytes;
    std::size_t start = cut;
    while (start > 0 && sequenceLength(static_cast<unsigned char>(text[start])) == 0 && cut - start < 3)
        --start;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[start]));
    if (length > 1 && start + length > cut)
        cut = start;
    return std::string(text.substr(0, cut));
}

std::vector<char32_t> utf8CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = sequenceLength(b);
        if (length == 1 && b >= 0x80)
            length = 0;   // a lead byte of no sequence
        char32_t point = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (point < kLeast[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF))
            valid = false;
        points.push_back(valid ? point : U'\uFFFD');
        i += valid ? length : 1;
    }
    return points;
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

void copyTextField(std::uint8_t* field, std::size_t size, std::string_view text, std::size_t maxBytes)
{
    std::memset(field, 0, size);
    if (size == 0)
        return;
    const std::string kept = truncateUtf8(text, std::min(size - 1, maxBytes));
    std::memcpy(field, kept.data(), kept.size());
}

std::string readTextField(const std::uint8_t* field, std::size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), length);
}

} // namespace pictura
