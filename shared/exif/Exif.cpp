// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exif.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include "ExifRules.h"
#include "Files.h"

namespace pictura {

namespace {

// The leading decimal integer of a text (after blanks, with an optional
// sign), 0 when there is none; clamped to the int range, negatives to 0.
int leadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7fffffff)
            value = 0x7fffffff;
    }
    return negative ? 0 : static_cast<int>(value);
}

struct ExifDataDeleter {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};

// The Orientation entry of IFD 0: one SHORT from 1 to 8, else 1.
int orientationOf(ExifData* data)
{
    ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!e || e->format != EXIF_FORMAT_SHORT || e->components < 1 || !e->data || e->size < 2)
        return 1;
    const int value = exif_get_short(e->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : 1;
}

int collect(ExifData* data, ExifInfo& info, ExifParts parts)
{
    const bool rows = parts == ExifParts::Rows;
    try {
        if (rows)
            info.rows.reserve(80);
        constexpr ExifIfd order[] = {EXIF_IFD_0, EXIF_IFD_1, EXIF_IFD_EXIF, EXIF_IFD_GPS,
                                     EXIF_IFD_INTEROPERABILITY};
        for (ExifIfd ifd : order) {
            const ExifContent* content = data->ifd[ifd];
            if (!content)
                continue;
            for (unsigned i = 0; i < content->count; ++i) {
                const ExifEntry* e = content->entries[i];
                if (!e)
                    continue;
                const auto tag = static_cast<std::uint16_t>(e->tag);
                // The pixel size is read from the two size rows' texts.
                if (!rows && tag != 0xA002 && tag != 0xA003)
                    continue;
                ExifRow row;
                if (!exifrules::rowOf(*e, data, row))
                    continue;
                if (rows && info.rows.size() == info.rows.capacity())
                    info.rows.reserve(info.rows.size() + 80);
                if (row.tag == 0xA002)
                    info.pixelWidth = leadingNumber(row.value);
                else if (row.tag == 0xA003)
                    info.pixelHeight = leadingNumber(row.value);
                if (rows)
                    info.rows.push_back(std::move(row));
            }
        }
        info.orientation = orientationOf(data);
        if (data->data && data->size)
            info.thumbnail.assign(data->data, data->data + data->size);
    } catch (const std::bad_alloc&) {
        ReleaseExif(info);
        return 2;
    }
    return 0;
}

// Walks the JPEG segments before the picture data and hands back the payload
// of the first APP1 segment that holds EXIF data. Reads only that far.
template <typename Reader>
bool findExifSegment(Reader& in, std::vector<unsigned char>& payload)
{
    unsigned char soi[2];
    if (!in.read(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8)
        return false;
    for (int segments = 0; segments < 4096; ++segments) {
        unsigned char b = 0;
        if (!in.read(&b, 1))
            return false;
        if (b != 0xFF)
            return false;  // not a marker where one must be
        do {
            if (!in.read(&b, 1))
                return false;
        } while (b == 0xFF);
        if (b == 0xD9 || b == 0xDA)
            return false;  // end of image or start of the picture data: no EXIF
        if ((b >= 0xD0 && b <= 0xD7) || b == 0x01 || b == 0x00)
            continue;  // markers without a length
        unsigned char len[2];
        if (!in.read(len, 2))
            return false;
        const std::size_t length = (std::size_t(len[0]) << 8) | len[1];
        if (length < 2)
            return false;
        const std::size_t body = length - 2;
        if (b == 0xE1 && body >= 6) {
            payload.resize(body);
            if (!in.read(payload.data(), body))
                return false;
            if (!std::memcmp(payload.data(), "Exif\0\0", 6))
                return true;
            continue;
        }
        if (!in.skip(body))
            return false;
    }
    return false;
}

// Reads through a C stream already open on the file.
class StreamReader {
public:
    explicit StreamReader(std::FILE* stream) : m_stream(stream) {}
    bool read(unsigned char* out, std::size_t n) { return std::fread(out, 1, n, m_stream) == n; }
    bool skip(std::size_t n)
    {
        return n <= static_cast<std::size_t>(LONG_MAX)
            && std::fseek(m_stream, static_cast<long>(n), SEEK_CUR) == 0;
    }

private:
    std::FILE* m_stream;
};

class MemoryReader {
public:
    MemoryReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    bool read(unsigned char* out, std::size_t n)
    {
        if (n > m_size - m_pos)
            return false;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool skip(std::size_t n)
    {
        if (n > m_size - m_pos)
            return false;
        m_pos += n;
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Finds the EXIF segment through `in` and reads it.
template <typename Reader>
int readSegment(Reader& in, ExifInfo& info, ExifParts parts)
{
    std::vector<unsigned char> payload;
    try {
        if (!findExifSegment(in, payload))
            return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return ReadExifBlock(payload.data(), payload.size(), info, parts);
}

} // namespace

int ReadExifBlock(const unsigned char* data, std::size_t size, ExifInfo& info, ExifParts parts)
{
    ReleaseExif(info);
    if (!data || size < 4 || size > kMaxExifBlock)
        return 0;
    std::unique_ptr<ExifData, ExifDataDeleter> exif(exif_data_new());
    if (!exif)
        return 1;
    // Rows show what the file holds: no entries added, none dropped.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
    return collect(exif.get(), info, parts);
}

int ReadExifFromMemory(const unsigned char* data, std::size_t size, ExifInfo& info, ExifParts parts)
{
    ReleaseExif(info);
    if (!data)
        return 0;
    MemoryReader in(data, size);
    return readSegment(in, info, parts);
}

int ReadExif(std::FILE* stream, ExifInfo& info, ExifParts parts)
{
    ReleaseExif(info);
    if (!stream)
        return 0;
    StreamReader in(stream);
    return readSegment(in, info, parts);
}

int ReadExif(const std::filesystem::path& path, ExifInfo& info, ExifParts parts)
{
    // The platform's file services refuse anything but a regular file at
    // once (a FIFO would block for ever).
    const platform::files::Stream stream = platform::files::openReadStream(path.string());
    return ReadExif(stream.get(), info, parts);
}

void ReleaseExif(ExifInfo& info)
{
    std::vector<ExifRow>().swap(info.rows);
    std::vector<unsigned char>().swap(info.thumbnail);
    info.pixelWidth = 0;
    info.pixelHeight = 0;
    info.orientation = 1;
}

} // namespace pictura
