// SPDX-License-Identifier: GPL-3.0-or-later
#include "Caption.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Bytes.h"
#include "Error.h"

namespace pictura {

namespace {

// Byte offset of the face name inside the 60-byte font record.
constexpr std::size_t kFaceNameOffset = 28;

// Returns the bytes before the first zero. If the field holds no zero, std::find yields end and
// the whole field is returned, so a full 20-byte author gives all 20 bytes.
template <std::size_t N>
std::string fieldText(const std::array<char, N>& field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

template <std::size_t N>
void setFieldText(std::array<char, N>& field, std::string_view text)
{
    // Keeping N - 1 bytes leaves the last byte as a terminator, so fieldText always stops inside
    // the field.
    const std::string kept = truncateUtf8(text, N - 1);
    // The fill comes before the copy so that bytes left by a longer earlier value are cleared; in
    // the other order the new text would be wiped.
    field.fill('\0');
    std::copy(kept.begin(), kept.end(), field.begin());
}

} // namespace


std::string LogFont::face() const
{
    return fieldText(faceName);
}

void LogFont::setFace(std::string_view name)
{
    setFieldText(faceName, name);
}

// The offsets run 0 to 16 for the five 32-bit fields, 20 to 27 for the single bytes, and 28 to 59
// for the face name (28 + 32 = 60).
LogFont LogFont::fromBytes(std::span<const std::uint8_t, kLogFontSize> bytes)
{
    const std::uint8_t* p = bytes.data();
    LogFont f;
    f.height = getI32(p + 0);
    f.width = getI32(p + 4);
    f.escapement = getI32(p + 8);
    f.orientation = getI32(p + 12);
    f.weight = getI32(p + 16);
    f.italic = p[20];
    f.underline = p[21];
    f.strikeOut = p[22];
    f.charSet = p[23];
    f.outPrecision = p[24];
    f.clipPrecision = p[25];
    f.quality = p[26];
    f.pitchAndFamily = p[27];
    // The name is copied raw rather than through setFace, so bytes after the first zero, or a name
    // that fills all 32 bytes, come back unchanged from toBytes.
    std::memcpy(f.faceName.data(), p + kFaceNameOffset, kFaceNameFieldSize);
    return f;
}

void LogFont::toBytes(std::span<std::uint8_t, kLogFontSize> out) const
{
    std::uint8_t* p = out.data();
    putI32(p + 0, height);
    putI32(p + 4, width);
    putI32(p + 8, escapement);
    putI32(p + 12, orientation);
    putI32(p + 16, weight);
    p[20] = italic;
    p[21] = underline;
    p[22] = strikeOut;
    p[23] = charSet;
    p[24] = outPrecision;
    p[25] = clipPrecision;
    p[26] = quality;
    p[27] = pitchAndFamily;
    std::memcpy(p + kFaceNameOffset, faceName.data(), kFaceNameFieldSize);
}

namespace {

// What a character costs against the editor's limits.
int units(char32_t point)
{
    // A code point above 0xFFFF costs two, as in the editor. For example, U+1F600 costs 2 and 'é'
    // costs 1.
    return point > 0xFFFF ? 2 : 1;
}

} // namespace

std::string storedCommentText(std::string_view text)
{
    const std::vector<char32_t> points = utf8CodePoints(text);
    std::string stored;
    int used = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        char32_t point = points[i];
        if (point == U'\r') {
            // A CR followed by an LF is one break: skipping the LF keeps it from being counted
            // twice. For example, "a\r\nb" costs 1 + 2 + 1 = 4.
            if (i + 1 < points.size() && points[i + 1] == U'\n')
                ++i;
            point = U'\n';
        }
        const int cost = point == U'\n' ? 2 : units(point);
        // The loop stops rather than skipping, so the stored text is always a prefix of the input.
        // For example, with 499 units used, a line break (cost 2) ends the text at 499.
        if (used + cost > kCommentMaxLength)
            break;
        used += cost;
        if (point == U'\n')
            stored += "\r\n";
        else
            appendUtf8(stored, point);
    }
    return stored;
}

std::string storedAuthorText(std::string_view text)
{
    std::string stored;
    int used = 0;
    for (const char32_t point : utf8CodePoints(text)) {
        // A wide character that would pass 19 is dropped whole. For example, 18 letters followed
        // by U+1F600 gives 18 + 2 = 20 > 19, so only the 18 letters are kept.
        if (used + units(point) > kAuthorStoredLength)
            break;
        used += units(point);
        appendUtf8(stored, point);
    }
    return stored;
}

LogFont defaultCaptionFont()
{
    LogFont f;
    // Fields not set here stay zero. Because the height is non-zero, isStyled holds for a block
    // that takes this font.
    f.height = -19;
    f.weight = 400;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = 0x22;
    f.setFace("Arial");
    return f;
}

std::string Caption::authorText() const
{
    return fieldText(author);
}

std::string Caption::commentText() const
{
    return fieldText(comment);
}

void Caption::setAuthor(std::string_view text)
{
    setFieldText(author, text);
}

void Caption::setComment(std::string_view text)
{
    setFieldText(comment, text);
}

CaptionPosition Caption::corner() const
{
    // Stored values 1 to 3 map to their corners. Zero and any other value, such as -1 or 7, give
    // RightBottom, while position itself is left as stored.
    switch (position) {
    case 1:
        return CaptionPosition::LeftBottom;
    case 2:
        return CaptionPosition::LeftTop;
    case 3:
        return CaptionPosition::RightTop;
    default:
        return CaptionPosition::RightBottom;
    }
}

void Caption::applyDefaultStyle()
{
    // This replaces the whole font record, so any earlier face, height or flags are lost.
    font = defaultCaptionFont();
    textColor = kDefaultCaptionColor;
}

Caption Caption::fromBytes(const CaptionBlock& bytes)
{
    const std::uint8_t* p = bytes.data();
    Caption b;
    // The text fields are copied raw, including bytes past the first zero, so toBytes gives back
    // the same 600 bytes.
    std::memcpy(b.author.data(), p + caption_field::Author, kAuthorFieldSize);
    std::memcpy(b.comment.data(), p + caption_field::Comment, kCommentFieldSize);
    b.position = getI32(p + caption_field::Position);
    b.font = LogFont::fromBytes(std::span<const std::uint8_t, kLogFontSize>(p + caption_field::Font, kLogFontSize));
    b.textColor = getU32(p + caption_field::Colour);
    return b;
}

Caption Caption::fromBuffer(std::span<const std::uint8_t> bytes)
{
    CaptionBlock block;
    // The size check must come before the copy into the fixed-size block; a buffer of 599 or 601
    // bytes throws.
    if (bytes.size() != block.size())
        throw Error("A caption block must be 600 bytes long, not " + std::to_string(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return fromBytes(block);
}

CaptionBlock Caption::toBytes() const
{
    // The block is value-initialised so that any byte no field covers is written as zero.
    CaptionBlock out{};
    std::uint8_t* p = out.data();
    std::memcpy(p + caption_field::Author, author.data(), kAuthorFieldSize);
    std::memcpy(p + caption_field::Comment, comment.data(), kCommentFieldSize);
    putI32(p + caption_field::Position, position);
    font.toBytes(std::span<std::uint8_t, kLogFontSize>(p + caption_field::Font, kLogFontSize));
    putU32(p + caption_field::Colour, textColor);
    return out;
}

} // namespace pictura
