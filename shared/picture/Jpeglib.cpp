// SPDX-License-Identifier: GPL-3.0-or-later
#include "Jpeglib.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>


#include <jpeglib.h>
#include <jerror.h>

#include "Common.h"

namespace pictura::jpeg {

namespace {

// A progressive file with thousands of tiny scans makes the decoder redo the
// whole picture for each; real cameras and editors write about ten.
constexpr int kMaxScans = 500;

// The most memory the library may take for its own work. A progressive
// picture keeps every DCT coefficient until its last scan: 3 bytes a pixel
// with the usual 4:2:0 sampling, so this holds a picture at the pixel limit.
// Past it the library stops with an error instead of asking for more.
constexpr long kMaxDecoderMemory = 384L << 20;

// What the pictures being decoded for the screen may hold at once, the
// library's work memory and the decoded pixels together: a program showing
// pictures stays within a bounded size whatever a file declares. Decodes
// wait for each other's memory rather than add up.
class DecodeAllowance {
public:
    void take(std::size_t bytes)
    {
        std::unique_lock lock(m_lock);
        m_freed.wait(lock, [&] { return m_free >= bytes; });
        m_free -= bytes;
    }
    void give(std::size_t bytes)
    {
        {
            std::lock_guard lock(m_lock);
            m_free += bytes;
        }
        m_freed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_freed;
    std::size_t m_free = kMaxScreenDecodeBytes;
};

DecodeAllowance& allowance()
{
    static DecodeAllowance shared;
    return shared;
}


// Every 8 x 8 block of a JPEG costs at least one bit of entropy-coded data,
// even in a flat-colour picture with optimised tables, so a real file holds
// well over one byte per 1024 of its pixels (a single-colour progressive
// picture from libjpeg holds one byte per 170 to 250). A picture that declares
// more pixels than that is a decompression bomb and is refused before
// anything is allocated. Small pictures always pass: decoding them is cheap.
constexpr long long kPixelsPerFileByte = 1024;
constexpr long long kAlwaysDecodedPixels = 4LL * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;  // a warning about the compressed data
};

// Bytes read a piece at a time through Source::read (a file by position,
// whatever its stream buffers, or on demand): the decoder works on a buffer
// that stays in the processor's cache, and one large enough that its fast
// path, which needs some hundreds of bytes at hand, is almost always taken
// (about a tenth fewer instructions per picture than through the library's
// 4 KB file buffer).
struct PieceSource {
    jpeg_source_mgr pub;
    const Source* source;
    std::size_t total;    // bytes in all
    std::size_t offset;   // of the next piece
    JOCTET piece[65536];
};

// The library's state as plain data: nothing here has a destructor, so the
// long jump out of the library crosses no C++ object.
struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    jpeg_progress_mgr progress;
    PieceSource pieces;
    bool created;
    bool cmyk;
};

// The length of the compressed data.
long long sourceBytes(const Source& source)
{
    return static_cast<long long>(source.size());
}

void initPieces(j_decompress_ptr) {}
void termPieces(j_decompress_ptr) {}

std::size_t readPiece(PieceSource& s, std::size_t count)
{
    return s.source->read(s.offset, s.piece, count);
}

boolean fillPiece(j_decompress_ptr cinfo)
{
    auto* s = reinterpret_cast<PieceSource*>(cinfo->src);
    std::size_t got = 0;
    if (s->offset < s->total)
        got = readPiece(*s, std::min(sizeof s->piece, s->total - s->offset));
    if (got == 0 && s->offset == 0)
        ERREXIT(cinfo, JERR_INPUT_EMPTY);
    if (got == 0) {
        // As the library's own sources do: the picture ends here, as much of
        // it shown as there is.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->piece[0] = 0xFF;
        s->piece[1] = JPEG_EOI;
        got = 2;
    }
    s->offset += got;
    s->pub.next_input_byte = s->piece;
    s->pub.bytes_in_buffer = got;
    return TRUE;
}

void skipPieces(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    auto* s = reinterpret_cast<PieceSource*>(cinfo->src);
    const auto n = static_cast<std::size_t>(count);
    if (n <= s->pub.bytes_in_buffer) {
        s->pub.next_input_byte += n;
        s->pub.bytes_in_buffer -= n;
        return;
    }
    s->offset += n - s->pub.bytes_in_buffer;
    s->pub.bytes_in_buffer = 0;
}

void readInPieces(Decoder& d, const Source& source)
{
    PieceSource& s = d.pieces;
    s.source = &source;
    s.total = static_cast<std::size_t>(std::max(sourceBytes(source), 0LL));
    s.offset = 0;
    s.pub.init_source = initPieces;
    s.pub.fill_input_buffer = fillPiece;
    s.pub.skip_input_data = skipPieces;
    s.pub.resync_to_restart = jpeg_resync_to_restart;
    s.pub.term_source = termPieces;
    s.pub.bytes_in_buffer = 0;
    s.pub.next_input_byte = nullptr;
    d.cinfo.src = &s.pub;
}

void onError(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (corrupt data the library can step over) stay quiet: the picture is
// shown as far as it decodes, as viewers usually do. Those about the data
// are noted, for callers that name such pictures.
void onOutputMessage(j_common_ptr) {}

void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;  // trace messages
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        error->damaged = true;
        break;
    default:
        break;
    }
    cinfo->err->num_warnings++;
}

void onProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans) {
        auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(error->message, sizeof error->message, "too many scans (over %d)",
                      kMaxScans);
        std::longjmp(error->jump, 1);
    }
}

// Step 1: create the decompressor, read the header and choose the output.
// setjmp lives only here, in calcOutput and in readPixels; their locals are
// plain data.
bool readHeader(Decoder& d, const Source& source, int scaleNum, bool fast)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    d.cinfo.progress = &d.progress;
    if (source.data())
        jpeg_mem_src(&d.cinfo, source.data(), static_cast<unsigned long>(source.size()));
    else
        readInPieces(d, source);
    jpeg_read_header(&d.cinfo, TRUE);
    d.cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    d.cinfo.out_color_space = d.cmyk ? JCS_CMYK : JCS_RGB;
    d.cinfo.scale_num = static_cast<unsigned>(scaleNum);
    d.cinfo.scale_denom = 8;
    if (fast) {
        d.cinfo.do_fancy_upsampling = FALSE;
        d.cinfo.do_block_smoothing = FALSE;
        d.cinfo.dct_method = JDCT_IFAST;
    }
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

// Step 2: decode every row into the caller's pixel buffer (stride bytes per
// row, 3 bytes per pixel). CMYK rows pass through cmykRow and are converted.
bool readPixels(Decoder& d, unsigned char* bits, std::size_t stride, unsigned char* cmykRow)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_start_decompress(&d.cinfo);
    // Adobe writes CMYK inverted; files without its marker are taken as plain.
    const bool inverted = d.cinfo.saw_Adobe_marker;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        unsigned char* out = bits + stride * d.cinfo.output_scanline;
        JSAMPROW row = d.cmyk ? cmykRow : out;
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1)
            break;
        if (!d.cmyk)
            continue;
        for (JDIMENSION x = 0; x < d.cinfo.output_width; ++x) {
            unsigned c = cmykRow[4 * x], m = cmykRow[4 * x + 1], y = cmykRow[4 * x + 2],
                     k = cmykRow[4 * x + 3];
            if (!inverted) {
                c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
            }
            out[3 * x] = static_cast<unsigned char>(c * k / 255);
            out[3 * x + 1] = static_cast<unsigned char>(m * k / 255);
            out[3 * x + 2] = static_cast<unsigned char>(y * k / 255);
        }
    }
    return true;
}

// Owns the decoder and always destroys the library state.
class DecoderGuard {
public:
    DecoderGuard()
    {
        std::memset(&m_d, 0, sizeof m_d);
        m_d.cinfo.err = jpeg_std_error(&m_d.error.pub);
        m_d.error.pub.error_exit = onError;
        m_d.error.pub.output_message = onOutputMessage;
        m_d.error.pub.emit_message = onMessage;
        m_d.progress.progress_monitor = onProgress;
    }
    ~DecoderGuard()
    {
        if (m_d.created)
            jpeg_destroy_decompress(&m_d.cinfo);
    }
    DecoderGuard(const DecoderGuard&) = delete;
    DecoderGuard& operator=(const DecoderGuard&) = delete;
    Decoder& get() { return m_d; }

private:
    Decoder m_d;
};

[[noreturn]] void fail(const std::string& name, const std::string& reason)
{
    throw PictureError("Cannot decode the JPEG picture \"" + name + "\": " + reason);
}

void checkLimits(const Decoder& d, const Source& source, const std::string& name)
{
    const long long w = d.cinfo.image_width;
    const long long h = d.cinfo.image_height;
    const std::string size = std::to_string(w) + " x " + std::to_string(h) + " pixels";
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide
        || w * h > kMaxPicturePixels)
        fail(name, "the picture is too large (" + size + ")");
    const long long bytes = sourceBytes(source);
    if (w * h > kAlwaysDecodedPixels && bytes < w * h / kPixelsPerFileByte)
        fail(name, "the file is far too short for its size (" + size + " in "
                       + std::to_string(bytes) + " bytes)");
}

// The library's own memory for a picture: a progressive or multi-scan file
// keeps every DCT coefficient (64 of 2 bytes per 8 x 8 block of each
// component) until its last scan, whatever the output scale; a single-scan
// file needs only a few rows. Valid once the header is read.
std::size_t coefficientBytes(const Decoder& d)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&d.cinfo)))
        return 0;
    std::size_t blocks = 0;
    for (int c = 0; c < d.cinfo.num_components; ++c) {
        const jpeg_component_info& comp = d.cinfo.comp_info[c];
        const std::size_t h = static_cast<std::size_t>(std::max(comp.h_samp_factor, 1));
        const std::size_t v = static_cast<std::size_t>(std::max(comp.v_samp_factor, 1));
        const std::size_t wide = (comp.width_in_blocks + h - 1) / h * h;
        const std::size_t high = (comp.height_in_blocks + v - 1) / v * v;
        blocks += wide * high;
    }
    return blocks * DCTSIZE2 * sizeof(JCOEF);
}

// The decoded picture's pixel bytes at the chosen output size.
std::size_t imageBytes(const Decoder& d)
{
    const std::size_t stride = (static_cast<std::size_t>(d.cinfo.output_width) * 3 + 3) / 4 * 4;
    return stride * d.cinfo.output_height;
}

// The library's rows in work: a few of the full width per component.
std::size_t rowBytes(const Decoder& d)
{
    return static_cast<std::size_t>(d.cinfo.image_width) * 4 * 16
           * static_cast<std::size_t>(std::max(d.cinfo.num_components, 1));
}

// Recomputes the output size after a change of scale.
bool calcOutput(Decoder& d)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

// For a decode for the screen: the largest scale, at most the one asked
// for, at which the picture fits kMaxScreenDecodeBytes; refuses a picture
// whose coefficients alone do not fit. Returns the bytes it will hold.
std::size_t fitScreenAllowance(Decoder& d, const std::string& name)
{
    const std::size_t work = coefficientBytes(d) + rowBytes(d);
    while (work + imageBytes(d) > kMaxScreenDecodeBytes && d.cinfo.scale_num > 1) {
        --d.cinfo.scale_num;
        if (!calcOutput(d))
            fail(name, d.error.message);
    }
    const std::size_t need = work + imageBytes(d);
    if (need > kMaxScreenDecodeBytes)
        fail(name, "the picture is too large to be shown (" + std::to_string(d.cinfo.image_width)
                       + " x " + std::to_string(d.cinfo.image_height) + " pixels, "
                       + std::to_string((need + (1 << 20) - 1) >> 20) + " MB to decode)");
    // The library stops with an error rather than take more than was
    // counted for it.
    d.cinfo.mem->max_memory_to_use = static_cast<long>(kMaxScreenDecodeBytes - imageBytes(d));
    return need;
}

} // namespace

ScreenDecodeShare::ScreenDecodeShare(std::size_t bytes) : m_bytes(bytes)
{
    allowance().take(m_bytes);
}

ScreenDecodeShare::~ScreenDecodeShare()
{
    allowance().give(m_bytes);
}

QSize readSize(const Source& source, const std::string& name)
{
    DecoderGuard guard;
    Decoder& d = guard.get();
    if (!readHeader(d, source, 8, false))
        fail(name, d.error.message);
    return QSize(static_cast<int>(std::min<JDIMENSION>(d.cinfo.image_width, 0x7fffffff)),
                 static_cast<int>(std::min<JDIMENSION>(d.cinfo.image_height, 0x7fffffff)));
}

QImage decode(const Source& source, int scaleNum, bool fast, const std::string& name,
              QSize* fullSize, QImage* reuse, bool forScreen, bool* damaged)
{
    DecoderGuard guard;
    Decoder& d = guard.get();
    if (!readHeader(d, source, std::clamp(scaleNum, 1, 8), fast))
        fail(name, d.error.message);
    checkLimits(d, source, name);
    std::optional<ScreenDecodeShare> share;
    if (forScreen)
        share.emplace(fitScreenAllowance(d, name));
    if (fullSize)
        *fullSize = QSize(static_cast<int>(d.cinfo.image_width),
                          static_cast<int>(d.cinfo.image_height));

    const QSize output(static_cast<int>(d.cinfo.output_width),
                       static_cast<int>(d.cinfo.output_height));
    // A picture of the size before is decoded into its memory: no new pages
    // to fault in for every picture of a show.
    QImage image;
    if (reuse && reuse->size() == output && reuse->format() == kPictureFormat
        && reuse->isDetached())
        image = std::move(*reuse);
    else
        image = QImage(output, kPictureFormat);
    if (image.isNull())
        fail(name, "not enough memory for the picture");
    std::vector<unsigned char> cmykRow(d.cmyk ? 4u * d.cinfo.output_width : 0u);
    if (!readPixels(d, image.bits(), static_cast<std::size_t>(image.bytesPerLine()),
                    cmykRow.data()))
        fail(name, d.error.message);
    // Rows the decoder never delivered stay grey, not uninitialised memory.
    for (int y = static_cast<int>(d.cinfo.output_scanline); y < image.height(); ++y)
        std::memset(image.scanLine(y), 0x80, static_cast<std::size_t>(image.bytesPerLine()));
    if (reuse)
        *reuse = image;
    if (damaged)
        *damaged = d.error.damaged || d.cinfo.output_scanline < d.cinfo.output_height;
    return image;
}

QImage decodeCovering(const Source& source, QSize target, const std::string& name,
                      QSize* fullSize, bool fast, QImage* reuse, bool* damaged)
{
    const QSize full = readSize(source, name);
    // The output side for scale n/8 is ceil(side * n / 8).
    auto covers = [&](int n) {
        const long long w = (static_cast<long long>(full.width()) * n + 7) / 8;
        const long long h = (static_cast<long long>(full.height()) * n + 7) / 8;
        return w >= target.width() && h >= target.height();
    };
    int scaleNum = 1;
    while (scaleNum < 8 && !covers(scaleNum))
        ++scaleNum;
    return decode(source, scaleNum, fast, name, fullSize, reuse, true, damaged);
}

} // namespace pictura::jpeg
