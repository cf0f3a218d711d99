// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One decoder per picture format behind one interface. A picture is known by
// its first bytes, never by its name. The picture pipeline's entries (a
// cell's thumbnail, a screen's frame, a video's picture, the EXIF facts)
// open a decoder on a source and ask it only what the job needs; a decoder
// never turns, colour-converts, composes alpha or scales beyond what its
// format does cheaply while decoding: that is the pipeline's work, done the
// same way for every format.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace pictura::picture {

// Picture bytes read on demand: copies up to count bytes from offset on into
// buffer and returns how many, 0 where the bytes end or cannot be read. Must
// not throw.
using ByteReader = std::function<std::size_t(std::size_t offset, unsigned char* buffer, std::size_t count)>;

// Where a picture's bytes come from: a file, bytes in memory, or bytes of
// which the first part is in memory and the rest is read on demand (a
// package stream). Cheap to copy; all copies share the bytes.
class Source {
public:
    // Opens the file at once: throws PictureError naming it when it cannot
    // be opened or is no regular file (a FIFO could keep a read waiting).
    static Source file(std::filesystem::path path);
    static Source memory(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string name);
    // size bytes in all: head holds the first ones, read delivers any of them.
    static Source pieces(std::shared_ptr<const std::vector<unsigned char>> head, std::size_t size,
                         ByteReader read, std::string name);

    // The name messages give the picture (the file's path, the package
    // record's file name).
    const std::string& name() const;
    // The file's path; empty for the other sources.
    const std::filesystem::path& path() const;
    // The number of bytes; for a file, its length when it was opened.
    std::size_t size() const;
    // All the bytes, when they are in memory; nullptr otherwise.
    const unsigned char* data() const;
    // Reads as ByteReader does, from any source.
    std::size_t read(std::size_t offset, unsigned char* buffer, std::size_t count) const;

private:
    struct State;
    std::shared_ptr<const State> m_state;
};

enum class Format { Unknown, Jpeg, Bmp, Heif, Avif, Webp, Png };

// The format the first bytes name (JPEG SOI; "BM"; an ISO-BMFF ftyp box
// whose brands are HEIF's or AVIF's; RIFF....WEBP; the PNG signature).
Format sniffFormat(const unsigned char* head, std::size_t size);
// The number of first bytes sniffFormat wants to see.
inline constexpr std::size_t kSniffBytes = 64;

// What a picture's head tells, read without decoding pixels.
struct Facts {
    Format format = Format::Unknown;
    // The pixel size as the decoder delivers it (a HEIF's size after the
    // turn its container applies).
    QSize size;
    // The EXIF orientation (1 ... 8) the pipeline applies to what the
    // decoder delivers: 1 when there is none, and for HEIF and AVIF, whose
    // container carries the turn (applied by the decoder).
    int orientation = 1;
    // The EXIF block as ReadExifBlock reads it: "Exif\0\0" followed by the
    // TIFF header and the rest; empty when there is none.
    QByteArray exif;
    // The embedded ICC profile; empty when there is none. A decoder that
    // meets a colour description of another kind (HEIF's nclx) sets the
    // decoded image's QColorSpace itself.
    QByteArray icc;
    bool hasAlpha = false;
};

// How a decode may be made.
struct DecodeRequest {
    // The smallest size (in the decoder's pixels, before any turn) the
    // result must still cover on both sides; an empty size asks for the
    // full picture. A decoder that can decode reduced (JPEG's DCT scaling,
    // WebP's scaled decoding) delivers the smallest size it can that covers
    // it; others deliver the full size.
    QSize cover;
    // Speed over the last bit of smoothness (thumbnails).
    bool fast = false;
    // The decode is for a screen: it shares the process's screen-decode
    // memory budget and is refused when it cannot fit in it.
    bool forScreen = false;
    // Pixel memory the caller keeps from picture to picture; a decoder may
    // decode into it when it is unshared and of the right size and format.
    QImage* reuse = nullptr;
};

struct Decoded {
    // 8 bits per channel: QImage::Format_RGB888, or Format_ARGB32 (not
    // premultiplied) when the picture has alpha. Its colorSpace() is set
    // when the picture carries a colour description (the pipeline turns it
    // into sRGB); unset means sRGB.
    QImage image;
    // The data was damaged or ended early: the picture is as far as it
    // decodes.
    bool damaged = false;
};

// One picture of one format. Methods throw PictureError (Common.h) naming
// the source when the bytes cannot be read, are damaged beyond use or pass
// the size limits (kMaxPictureSide, kMaxPicturePixels, and each library's
// own security limits); no method allocates memory a length field asks for
// before that length is checked against the limits.
class Decoder {
public:
    virtual ~Decoder() = default;
    virtual Facts facts() = 0;
    // The thumbnail the file stores (the camera's EXIF thumbnail, HEIF's
    // thumbnail item), as stored; a null image when there is none or it
    // cannot be read.
    virtual QImage storedThumbnail() = 0;
    virtual Decoded decode(const DecodeRequest& request) = 0;
};

// The decoder of the source's format, known by its first bytes. Throws
// PictureError naming the source when no decoder knows them or they cannot
// be read.
std::unique_ptr<Decoder> openDecoder(const Source& source);

// The decoders, one per format: each format's file adds its entry here.
struct DecoderEntry {
    Format format;
    std::unique_ptr<Decoder> (*open)(const Source& source);
};
const std::vector<DecoderEntry>& decoderTable();

} // namespace pictura::picture
