// SPDX-License-Identifier: GPL-3.0-or-later
#include "Packageformat.h"

#include <algorithm>
#include <cstring>

namespace pictura {

PackageHeaderBytes encodeHeader(const PackageHeader& h)
{
    namespace f = header_field;
    // Zero-filled, so the unused bytes of every field are zero.
    PackageHeaderBytes b{};
    copyTextField(&b[f::AlbumName], f::AlbumNameSize, h.albumName);
    copyTextField(&b[f::MusicPath], f::MusicPathSize, h.musicPath);
    putU32(&b[f::MusicLength], h.musicLength);
    copyTextField(&b[f::Comment], f::CommentSize, h.albumComment);
    // The count is stored as an unsigned 32-bit value and read back as signed in decodeHeader.
    putU32(&b[f::PictureCount], static_cast<std::uint32_t>(h.pictureCount));
    b[f::PasswordFlag] = h.passwordFlag;
    b[f::ScrambleByte] = h.scrambleByte;
    std::copy(h.scrambledPassword.begin(), h.scrambledPassword.end(), &b[f::Password]);
    // The hint field has its own limit in characters besides its size in bytes.
    copyTextField(&b[f::Hint], f::HintSize, h.hint, f::HintMaxChars);
    return b;
}

PackageHeader decodeHeader(const PackageHeaderBytes& b)
{
    namespace f = header_field;
    PackageHeader h;
    // Each field is read from the same offsets that encodeHeader writes.
    h.albumName = readTextField(&b[f::AlbumName], f::AlbumNameSize);
    h.musicPath = readTextField(&b[f::MusicPath], f::MusicPathSize);
    h.musicLength = getU32(&b[f::MusicLength]);
    h.albumComment = readTextField(&b[f::Comment], f::CommentSize);
    h.pictureCount = static_cast<std::int32_t>(getU32(&b[f::PictureCount]));
    h.passwordFlag = b[f::PasswordFlag];
    h.scrambleByte = b[f::ScrambleByte];
    std::copy_n(&b[f::Password], kPasswordLength, h.scrambledPassword.begin());
    h.hint = readTextField(&b[f::Hint], f::HintSize);
    return h;
}

PackageRecordBytes encodeRecord(const PackagePictureRecord& r)
{
    namespace f = record_field;
    PackageRecordBytes b{};
    copyTextField(&b[f::FileName], f::FileNameSize, r.fileName);
    putU32(&b[f::DataLength], r.dataLength);
    std::copy(r.caption.begin(), r.caption.end(), &b[f::Caption]);
    return b;
}

PackagePictureRecord decodeRecord(const PackageRecordBytes& b)
{
    namespace f = record_field;
    PackagePictureRecord r;
    // The writer always leaves a terminator in the field; a name without one
    // is cut to the 255 bytes a file name can have.
    r.fileName = readTextField(&b[f::FileName], f::FileNameSize - 1);
    r.dataLength = getU32(&b[f::DataLength]);
    // The caption block is copied as raw bytes, kCaptionBlockSize of them.
    std::copy_n(&b[f::Caption], kCaptionBlockSize, r.caption.begin());
    return r;
}

ScrambledPassword ScramblePassword(std::string_view password, std::uint8_t scrambleByte)
{
    // Starts zeroed: a short password is padded with zero bytes, and one longer than
    // kPasswordLength is cut.
    ScrambledPassword out{};
    std::copy_n(password.begin(), std::min(password.size(), kPasswordLength), out.begin());
    for (std::size_t i = 0; i < kPasswordLength; ++i)
        out[i] ^= static_cast<std::uint8_t>((i + scrambleByte) % 256);
    return out;
}

bool CheckPackagePassword(const PackageHeader& header, std::string_view entered)
{
    // The entered text is scrambled the same way and compared with the stored bytes, so only its
    // first kPasswordLength bytes count.
    return ScramblePassword(entered, header.scrambleByte) == header.scrambledPassword;
}

std::string NamePart(std::string_view storedPath)
{
    // Both slash kinds separate folders: "a\b/c.jpg" gives "c.jpg", and a path without a separator
    // comes back whole.
    std::size_t cut = storedPath.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? storedPath : storedPath.substr(cut + 1));
}

std::string PlainFileName(std::string_view stored, std::string_view replacement)
{
    std::string name = NamePart(stored);
    // A name ending in a separator leaves nothing, and "." or ".." name no file; each of these
    // gives the replacement instead.
    if (name.empty() || name == "." || name == "..")
        return std::string(replacement);
    return name;
}

} // namespace pictura
