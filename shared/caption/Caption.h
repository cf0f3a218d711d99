// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The caption block: a picture's author, comment and the style in which the
// comment is drawn over the picture in the show. The block is 600 bytes in the
// catalogue and in packages; this unit reads and writes it byte for byte
// (Qt Core only: the drawing is the show's, Captiondraw.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Recordfields.h"


namespace pictura {

// The block's text fields and font record (CaptionBlock, caption_field).
inline constexpr std::size_t kLogFontSize = caption_field::FontSize;
inline constexpr std::size_t kAuthorFieldSize = caption_field::AuthorSize;
inline constexpr std::size_t kCommentFieldSize = caption_field::CommentSize;
inline constexpr std::size_t kFaceNameFieldSize = 32;

// Corner of the caption as stored in the block. Any other stored value is
// drawn as RightBottom.
enum class CaptionPosition : std::int32_t {
    RightBottom = 0,
    LeftBottom = 1,
    LeftTop = 2,
    RightTop = 3,
};

// The window system's 60-byte logical-font record, field for field. Only the
// caption's drawing turns it into a QFont; everything else keeps the record as
// it was read, so unknown values survive a round trip.
struct LogFont {
    std::int32_t height = 0; // negative: character height in pixels
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, kFaceNameFieldSize> faceName{}; // zero-terminated

    // The face name up to its first zero byte (never past the field).
    std::string face() const;
    // Stores at most 31 bytes of the name (never splitting a UTF-8 character)
    // and zeroes the rest of the field.
    void setFace(std::string_view name);

    static LogFont fromBytes(std::span<const std::uint8_t, kLogFontSize> bytes);
    void toBytes(std::span<std::uint8_t, kLogFontSize> out) const;

    bool operator==(const LogFont&) const = default;
};

// A caption block read into its fields. The text fields are kept as their
// raw bytes so that a block read and written again is identical to the one
// read.
struct Caption {
    std::array<char, kAuthorFieldSize> author{};
    std::array<char, kCommentFieldSize> comment{};
    std::int32_t position = 0;
    LogFont font;
    std::uint32_t textColor = 0; // 0x00BBGGRR

    // The author up to its first zero byte, never past the 20-byte field.
    std::string authorText() const;
    // The comment up to its first zero byte, never past the 512-byte field.
    // Lines are separated by "\r\n".
    std::string commentText() const;
    // Store at most field size minus one bytes (19 for the author, 511 for the
    // comment), cut at a UTF-8 character boundary, and zero the rest. Text
    // after an embedded zero byte is dropped.
    void setAuthor(std::string_view text);
    void setComment(std::string_view text);

    CaptionPosition corner() const;

    // A block whose font height is 0 has never been styled.
    bool isStyled() const { return font.height != 0; }
    // Writes the editor's default style into the block: "Arial", height -19,
    // weight 400, white text. Author, comment and position are kept.
    void applyDefaultStyle();

    // Reads a block (the catalogue's and the packages' 600 bytes).
    static Caption fromBytes(const CaptionBlock& bytes);
    // Reads a block from a buffer of any length; throws pictura::Error unless
    // it holds exactly 600 bytes.
    static Caption fromBuffer(std::span<const std::uint8_t> bytes);
    CaptionBlock toBytes() const;

    bool operator==(const Caption&) const = default;
};

// The comment editor's limits: the author edit takes 20 characters and keeps
// the first 19; the comment takes 500 characters, each line break counting two
// (it is stored as carriage return and line feed).
inline constexpr int kAuthorMaxLength = 20;
inline constexpr int kAuthorStoredLength = 19;
inline constexpr int kCommentMaxLength = 500;

// Characters are counted as the editor counts them: a character outside the
// Basic Multilingual Plane counts two, and is never cut in half. Bytes that
// are not UTF-8 count as one character each and are stored as U+FFFD.
//
// A comment (UTF-8) as the editor stores it: every line break ("\r\n", "\r"
// or "\n") as "\r\n", cut to the comment limit.
std::string storedCommentText(std::string_view text);
// An author (UTF-8) as the editor stores it: its first 19 characters.
std::string storedAuthorText(std::string_view text);

// The font record the comment editor writes into an unstyled block.
LogFont defaultCaptionFont();
inline constexpr std::uint32_t kDefaultCaptionColor = 0x00FFFFFF;

} // namespace pictura
