// SPDX-License-Identifier: GPL-3.0-or-later
#include "Caption.h"

#include <algorithm>
#include <cstring>

#include <QString>

#include "Bytes.h"
#include "Error.h"

namespace pictura {

namespace {

// Byte offset of the face name inside the 60-byte font record.
constexpr std::size_t kFaceNameOffset = 28;

template <std::size_t N>
std::string fieldText(const std::array<char, N>& field)
{
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

template <std::size_t N>
void setFieldText(std::array<char, N>& field, std::string_view text)
{
    const std::string kept = truncateUtf8(text, N - 1);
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

QString limitCommentText(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString cut;
    int used = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QChar ch = lines.at(i);
        const int cost = ch == QLatin1Char('\n') ? 2 : 1;
        if (used + cost > kCommentMaxLength)
            break;
        if (ch.isHighSurrogate() && used + cost + 1 > kCommentMaxLength)
            break;
        cut += ch;
        used += cost;
    }
    return cut;
}

QString shownText(const std::string& stored)
{
    QString text = QString::fromUtf8(stored.c_str());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

std::string storedComment(const QString& text)
{
    QString stored = limitCommentText(text);
    stored.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return stored.toStdString();
}

std::string storedAuthor(const QString& text)
{
    return text.left(kAuthorStoredLength).toStdString();
}

LogFont defaultCaptionFont()
{
    LogFont f;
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
    font = defaultCaptionFont();
    textColor = kDefaultCaptionColor;
}

Caption Caption::fromBytes(const CaptionBlock& bytes)
{
    const std::uint8_t* p = bytes.data();
    Caption b;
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
    if (bytes.size() != block.size())
        throw Error("A caption block must be 600 bytes long, not " + std::to_string(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return fromBytes(block);
}

CaptionBlock Caption::toBytes() const
{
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
