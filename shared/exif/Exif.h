// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The EXIF reader: turns the EXIF entries of a JPEG file into labelled rows
// (Chinese labels, value texts), and hands out the camera's embedded thumbnail
// and the pixel size the camera recorded.
//
// libexif does the parsing; which tags become rows, their order, labels and
// value texts are ours (one row per tag in ExifRules.cpp). Qt-free: the manager and the viewer map the row colour
// to their own palette.
//
// The result is an object owned by the caller, so the thumbnail loader thread
// and the window never share reader state.
//
// Value texts where the rules give none:
// - A rational whose denominator is 0, for the tags whose text divides by it
//   (ExposureTime, FNumber, ShutterSpeedValue, ExposureBiasValue,
//   SubjectDistance, FocalLength, DigitalZoomRatio): the raw value as the
//   generic rule writes it, "28/0".
// - ExposureTime 0/n: "0 秒" (the reciprocal form would print "1/inf").
// - ShutterSpeedValue, a whole APEX value outside -5..11: above, "1/%.0f秒"
//   with 2^t ("1/4096秒" for 12); below, whole seconds "%.0f秒" with 2^-t
//   ("64秒" for -6). A value that is not whole and means 2 s or longer
//   (t < -1) is also written in whole seconds ("3秒" for -3/2); the
//   reciprocal form would read "1/0秒". Values whose power overflows fall
//   back to the raw "n/d".
// - Long and Rational values are unsigned and print so (3000000000, not a
//   negative number).
// - Pixel size: a read that meets no PixelXDimension / PixelYDimension entry
//   records 0 (see ExifInfo).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace pictura {

// Background of a row in the manager's EXIF panel.
enum class ExifRowColour {
    Background,     // the manager's background-colour setting
    MoneyGreen,     // 0x00C0DCC0
    Yellow,         // 0x0000FFFF
    Cream,          // 0x00F0FBFF
    Silver,         // 0x00C0C0C0
    InfoBackground, // the system's tool-tip background
};

// The fixed colours as 0x00BBGGRR values; Background and InfoBackground are
// not fixed and give 0xFFFFFFFF here (the UI substitutes its own).
std::uint32_t exifColourValue(ExifRowColour colour);

struct ExifRow {
    std::uint16_t tag = 0;
    std::string label;  // UTF-8, at most 79 bytes
    std::string value;  // UTF-8, at most 255 bytes, never cut inside a character
    ExifRowColour colour = ExifRowColour::Background;
};

// One read's result. Rows are in reading order: IFD 0, IFD 1, EXIF, GPS,
// interoperability; entries in file order within each.
struct ExifInfo {
    std::vector<ExifRow> rows;
    std::vector<unsigned char> thumbnail;  // embedded JPEG thumbnail; empty when none
    // Pixel size recorded by the PixelXDimension / PixelYDimension entries:
    // the leading decimal number of the value text. 0 when the read met no
    // such entry (or its text does not start with a number); callers then
    // take the size from the picture itself.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The Orientation entry of IFD 0 (1 ... 8 as the file holds it); 1 when
    // there is none or its value is not a valid orientation.
    int orientation = 1;
};

// Row colour of a tag in the manager's panel; Background for tags not in the
// label table.
ExifRowColour exifRowColour(std::uint16_t tag);

// The manager's label of a tag, in English: the manager translates it under
// the context "ExifLabels". nullptr for tags not in the label table.
const char* exifEnglishLabel(std::uint16_t tag);

// What a read fills in. Rows: everything. PictureFacts: the thumbnail, the
// orientation and the pixel size only (rows stays empty), for the picture
// loaders, which need no value texts but those of the two size entries.
enum class ExifParts { Rows, PictureFacts };

// Reads the EXIF data of a picture file into info (which is cleared first).
// Returns 0 on success, 1 when the parser's work area cannot be created,
// 2 when the row list cannot be allocated. A file that cannot be opened, is
// not a JPEG or carries no EXIF data is a success with no rows and no
// thumbnail. Only the file's head up to the EXIF segment is read; blocks
// under 4 bytes are ignored before libexif sees them.
int ReadExif(const std::filesystem::path& path, ExifInfo& info, ExifParts parts = ExifParts::Rows);

// The same for a JPEG file already open, read from the stream's current
// position (its start); the stream is left somewhere in the file's head, so
// rewind it before reading the picture.
int ReadExif(std::FILE* stream, ExifInfo& info, ExifParts parts = ExifParts::Rows);

// The same for a JPEG already in memory (whole file bytes).
int ReadExifFromMemory(const unsigned char* data, std::size_t size, ExifInfo& info,
                       ExifParts parts = ExifParts::Rows);

// The same for a bare EXIF block: an APP1 segment's payload, "Exif\0\0"
// followed by the TIFF header. Blocks under 4 bytes or over kMaxExifBlock
// are refused as "no EXIF" before libexif is called.
int ReadExifBlock(const unsigned char* data, std::size_t size, ExifInfo& info,
                  ExifParts parts = ExifParts::Rows);

constexpr std::size_t kMaxExifBlock = 4u * 1024u * 1024u;

// The rows of a read, in reading order.
inline const std::vector<ExifRow>& GetExifRows(const ExifInfo& info) { return info.rows; }

// The embedded thumbnail's bytes; empty when the picture has none.
inline const std::vector<unsigned char>& GetExifThumbnail(const ExifInfo& info)
{
    return info.thumbnail;
}

// Frees what a read holds (rows and thumbnail bytes) and resets the sizes.
void ReleaseExif(ExifInfo& info);

} // namespace pictura
