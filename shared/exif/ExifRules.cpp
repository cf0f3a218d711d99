// SPDX-License-Identifier: GPL-3.0-or-later
// The tags that become rows and the rules that write their values.
#include "ExifRules.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <libexif/exif-utils.h>

// Marks a label for the manager's translators; the manager translates it
// under the same context when it shows the row.
#define PICTURA_TRANSLATE_NOOP(context, text) text

namespace pictura {

namespace {

// A value's text for one number of a table; nullptr for numbers not listed.
struct Name {
    unsigned value;
    const char* text;
};

// Linear scan that returns the text of the first entry whose value matches. No table repeats a
// number, so the order of the entries does not change the result.
template <std::size_t N>
const char* lookup(const std::array<Name, N>& names, unsigned value)
{
    for (const Name& n : names)
        if (n.value == value)
            return n.text;
    return nullptr;
}

// Each table maps a SHORT value to its text for nameText. A value missing from a table is written
// as its decimal number, so a table need not list every value.
constexpr std::array<Name, 2> kCompression{{{1, "未压缩"}, {6, "JPEG压缩"}}};
constexpr std::array<Name, 8> kOrientation{{{1, "top - left"}, {2, "top - right"},
    {3, "bottom - right"}, {4, "bottom - left"}, {5, "left - top"}, {6, "right - top"},
    {7, "right - bottom"}, {8, "left - bottom"}}};
constexpr std::array<Name, 9> kExposureProgram{{{0, "未知"}, {1, "手动模式"}, {2, "普通"},
    {3, "光圈先决"}, {4, "快门先决"}, {5, "景深预置模式"}, {6, "运动模式"}, {7, "肖像模式"},
    {8, "风景模式"}}};
constexpr std::array<Name, 8> kMeteringMode{{{0, "未知"}, {1, "平均测光"},
    {2, "中央重点平均测光"}, {3, "点测光"}, {4, "多点测光"}, {5, "评价测光"}, {6, "局部测光"},
    {255, "其他"}}};
constexpr std::array<Name, 20> kLightSource{{{0, "未知"}, {1, "日光"}, {2, "荧光灯"},
    {3, "白炽灯"}, {4, "闪光灯"}, {9, "晴天"}, {10, "多云天气"}, {11, "阴影"},
    {12, "Daylight fluorescent"}, {13, "Day white fluorescent"},
    {14, "Cool white fluorescent"}, {15, "White fluorescent"}, {17, "Standard light A"},
    {18, "Standard light B"}, {19, "Standard light C"}, {20, "D55"}, {21, "D65"},
    {22, "D75"}, {24, "ISO studio tungsten"}, {255, "其他"}}};
// Several numbers share one text here. They are matched only as whole numbers, so an unlisted
// combination prints as its number, such as "9".
constexpr std::array<Name, 21> kFlash{{{0, "否"}, {1, "是"},
    {5, "Strobe return light not detected."}, {7, "Strobe return light detected."},
    {13, "是(强制)"}, {15, "是(强制)"}, {16, "未闪光(强制)"}, {24, "未闪光(自动)"},
    {25, "是(自动)"}, {29, "是(自动)"}, {31, "是(自动)"}, {32, "无闪光灯"},
    {65, "是(消除红眼模式)"}, {69, "是(消除红眼模式)"}, {71, "是(消除红眼模式)"},
    {73, "是(强制模式、消除红眼模式)"}, {77, "是(强制模式、消除红眼模式)"},
    {79, "是(强制模式、消除红眼模式)"}, {89, "是(自动模式、消除红眼模式)"},
    {93, "是(自动模式、消除红眼模式)"}, {95, "是(自动模式、消除红眼模式)"}}};
constexpr std::array<Name, 2> kColorSpace{{{1, "sRGB"}, {65535, "Uncalibrated"}}};
constexpr std::array<Name, 3> kExposureMode{{{0, "自动曝光"}, {1, "手动曝光"},
    {2, "自动包围曝光"}}};
constexpr std::array<Name, 2> kWhiteBalance{{{0, "自动"}, {1, "手动"}}};
constexpr std::array<Name, 4> kSceneCaptureType{{{0, "标准"}, {1, "风景模式"}, {2, "肖像模式"},
    {3, "夜景"}}};
constexpr std::array<Name, 5> kGainControl{{{0, "Normal"}, {1, "Low gain up"},
    {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"}}};
constexpr std::array<Name, 3> kContrastSharpness{{{0, "Normal"}, {1, "Soft"}, {2, "Hard"}}};
constexpr std::array<Name, 3> kSaturation{{{0, "Normal"}, {1, "Low saturation"},
    {2, "High saturation"}}};

// Shutter-speed texts for whole APEX values -5 .. 11.
constexpr std::array<const char*, 17> kShutterSpeeds{{"30", "15", "8", "4", "2", "1", "1/2",
    "1/4", "1/8", "1/15", "1/30", "1/60", "1/125", "1/250", "1/500", "1/1000", "1/2000"}};

// Format names and sizes as the messages use them; other formats count as
// size 0.
const char* formatName(ExifFormat f)
{
    // These names are used only in valueText's "Invalid format" message. Any format not listed
    // here reads "Unknown".
    switch (f) {
    case EXIF_FORMAT_BYTE: return "Byte";
    case EXIF_FORMAT_ASCII: return "Ascii";
    case EXIF_FORMAT_SHORT: return "Short";
    case EXIF_FORMAT_LONG: return "Long";
    case EXIF_FORMAT_RATIONAL: return "Rational";
    case EXIF_FORMAT_UNDEFINED: return "Undefined";
    case EXIF_FORMAT_SLONG: return "SLong";
    case EXIF_FORMAT_SRATIONAL: return "SRational";
    default: return "Unknown";
    }
}

// Bytes per component. An unlisted format gives 0, so any such entry that holds bytes fails
// valueText's size check and gets the "Invalid size" message instead of being read.
unsigned formatSize(ExifFormat f)
{
    switch (f) {
    case EXIF_FORMAT_BYTE:
    case EXIF_FORMAT_ASCII:
    case EXIF_FORMAT_UNDEFINED: return 1;
    case EXIF_FORMAT_SHORT: return 2;
    case EXIF_FORMAT_LONG:
    case EXIF_FORMAT_SLONG: return 4;
    case EXIF_FORMAT_RATIONAL:
    case EXIF_FORMAT_SRATIONAL: return 8;
    default: return 0;
    }
}

// The printf attribute lets the compiler check each call's arguments against its format string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...)
{
    // vsnprintf returns the length it would have written, so a longer result is cut to the
    // buffer's 1199 usable bytes by the min below. A negative return gives an empty string.
    char buffer[1200];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0)
        return std::string();
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// Cuts UTF-8 text to at most max bytes without splitting a character.
std::string cutText(std::string text, std::size_t max)
{
    // text[end] exists because the text is longer than max. Stepping back over continuation bytes
    // (10xxxxxx) leaves end on a character's first byte, and that byte is dropped with the rest.
    // Example: "ab中" cut to 4 bytes: bytes 4 and 3 are continuations and byte 2 leads, so the
    // result is "ab".
    if (text.size() <= max)
        return text;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// Everything a value rule needs about one entry.
class EntryReader {
public:
    // Keeps a reference to the entry, so the reader must not outlive it. The byte order of the
    // whole EXIF data is fetched once and used for every element read.
    EntryReader(const ExifEntry& e, ExifData* exif)
        : m_e(e), m_exif(exif), m_order(exif_data_get_byte_order(exif))
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_e.components); }
    // The element readers do no bounds checking. Here i must stay below count(), and they rely on
    // valueText having checked first that the entry's size equals its components times the element
    // size.
    std::uint16_t shortAt(unsigned i) const { return exif_get_short(m_e.data + 2 * i, m_order); }
    std::uint32_t longAt(unsigned i) const { return exif_get_long(m_e.data + 4 * i, m_order); }
    std::int32_t slongAt(unsigned i) const { return exif_get_slong(m_e.data + 4 * i, m_order); }
    ExifRational rationalAt(unsigned i) const
    {
        return exif_get_rational(m_e.data + 8 * i, m_order);
    }
    ExifSRational srationalAt(unsigned i) const
    {
        return exif_get_srational(m_e.data + 8 * i, m_order);
    }
    // The entry's bytes as text, up to the first zero.
    std::string text(std::size_t from = 0, std::size_t max = 1024) const
    {
        std::string out;
        // Stops at the entry's end, after max bytes or at the first zero byte, whichever comes
        // first. A from at or past the end gives an empty string.
        for (std::size_t i = from; i < m_e.size && out.size() < max && m_e.data[i]; ++i)
            out.push_back(static_cast<char>(m_e.data[i]));
        return out;
    }
    std::size_t size() const { return m_e.size; }
    const unsigned char* data() const { return m_e.data; }
    // The whole EXIF data, for rules that look at other entries.
    ExifData* exif() const { return m_exif; }

private:
    const ExifEntry& m_e;
    ExifData* m_exif;
    ExifByteOrder m_order;
};

// Joins item(i) for the components with ", ". Once the text passes 1024 bytes the remaining
// components are skipped, which bounds the work on long entries before rowOf cuts the value to 255
// bytes.
std::string join(const EntryReader& r, const std::function<std::string(unsigned)>& item)
{
    std::string out;
    for (unsigned i = 0; i < r.count(); ++i) {
        if (i)
            out += ", ";
        out += item(i);
        if (out.size() > 1024)
            break;
    }
    return out;
}

// The text of kAsIs rows: BYTE as hex pairs, ASCII up to its first zero, integers in decimal and
// rationals as n/d. Other formats and entries with no components give an empty value. Example: two
// SHORTs 3000 and 2000 give "3000, 2000".
std::string genericText(const EntryReader& r, ExifFormat f)
{
    if (r.count() == 0)
        return std::string();
    switch (f) {
    case EXIF_FORMAT_BYTE:
        return join(r, [&](unsigned i) { return format("0x%02x", r.data()[i]); });
    case EXIF_FORMAT_ASCII:
        return r.text();
    case EXIF_FORMAT_SHORT:
        return join(r, [&](unsigned i) { return format("%u", unsigned(r.shortAt(i))); });
    case EXIF_FORMAT_LONG:
        // Long and Rational are unsigned: values from 2^31 on print as such.
        return join(r, [&](unsigned i) { return format("%" PRIu32, r.longAt(i)); });
    case EXIF_FORMAT_RATIONAL:
        return join(r, [&](unsigned i) {
            const ExifRational v = r.rationalAt(i);
            return format("%" PRIu32 "/%" PRIu32, v.numerator, v.denominator);
        });
    case EXIF_FORMAT_SLONG:
        return join(r, [&](unsigned i) { return format("%" PRId32, r.slongAt(i)); });
    // Signed rationals keep their signs as stored, for example "-1/3" or "1/-3".
    case EXIF_FORMAT_SRATIONAL:
        return join(r, [&](unsigned i) {
            const ExifSRational v = r.srationalAt(i);
            return format("%" PRId32 "/%" PRId32, v.numerator, v.denominator);
        });
    default:
        return std::string();
    }
}

std::string rationalText(const ExifRational& v)
{
    return format("%" PRIu32 "/%" PRIu32, v.numerator, v.denominator);
}

std::string srationalText(const ExifSRational& v)
{
    return format("%" PRId32 "/%" PRId32, v.numerator, v.denominator);
}

// An empty string does not count as spaces only; callers test emptiness separately.
bool spacesOnly(const std::string& text)
{
    return !text.empty() && text.find_first_not_of(' ') == std::string::npos;
}

// The entry holds the photographer's text, a zero, then the editor's text. Example: "abc\0xyz\0"
// (8 bytes) gives "abc (Photographer) - xyz (Editor)". Empty or all-space parts read "[None]".
std::string copyrightText(const EntryReader& r)
{
    const std::string photographer = r.text(0, r.size());
    const bool blank = photographer.empty() || spacesOnly(photographer);
    std::string out = blank ? "[None]" : photographer;
    out += " (Photographer) - ";
    // An editor part is read only when bytes follow the photographer's terminating zero, starting
    // just past it. When the photographer text is all spaces, the editor is written "[None]"
    // whatever follows.
    if (r.size() > photographer.size() + 1 && !spacesOnly(photographer))
        out += r.text(photographer.size() + 1, r.size());
    else
        out += "[None]";
    out += " (Editor)";
    return out;
}

// Example: 1/250 gives "1/250 秒", 10/3000 gives "1/300 秒", and 5/2 gives "2 秒", because times of a
// second or more are truncated to whole seconds.
std::string exposureTimeText(const EntryReader& r)
{
    const ExifRational v = r.rationalAt(0);
    if (v.denominator == 0)
        return rationalText(v);
    const double d = double(v.numerator) / double(v.denominator);
    // A zero time would read "1/inf"; it is written as the whole seconds it is.
    if (d >= 1 || v.numerator == 0)
        return format("%lld 秒", static_cast<long long>(d));
    return format("1/%.0f 秒", 1 / d);
}

// APEX shutter value t: the exposure lasts 2^-t seconds.
std::string shutterSpeedText(const EntryReader& r)
{
    const ExifSRational v = r.srationalAt(0);
    if (v.denominator == 0)
        return srationalText(v);
    // Widened to 64 bits so the remainder and quotient below cannot overflow for any pair of
    // 32-bit values, including a minimum numerator over -1.
    const std::int64_t num = v.numerator;
    const std::int64_t den = v.denominator;
    if (num % den == 0) {
        const std::int64_t t = num / den;
        // The table index is t + 5: t = 7 gives index 12, "1/125秒"; t = -5 gives "30秒".
        if (t >= -5 && t <= 11)
            return format("%s秒", kShutterSpeeds[static_cast<std::size_t>(t + 5)]);
    }
    const double t = double(num) / double(den);
    const double time = std::pow(2.0, -t);  // seconds
    // Far-out values drive one of the two powers to infinity or to zero (t of a few thousand
    // either way). Those fall back to the raw n/d text.
    if (!std::isfinite(time) || !std::isfinite(1 / time))
        return srationalText(v);
    // Exposures of two seconds and longer are written in whole seconds; the
    // reciprocal form would round them to "1/0".
    if (std::pow(2.0, t) < 0.5)
        return format("%.0f秒", time);
    return format("1/%.0f秒", std::pow(2.0, t));
}

// Example: 2/3 gives "+0.7", -2/3 gives "-0.7", and 0/1 gives "0.0".
std::string exposureBiasText(const EntryReader& r)
{
    const ExifSRational v = r.srationalAt(0);
    if (v.denominator == 0)
        return srationalText(v);
    // The sign comes from the 64-bit product of numerator and denominator, so -2/-3 also counts as
    // positive and zero gets no sign.
    const std::int64_t sign = std::int64_t(v.numerator) * std::int64_t(v.denominator);
    return format("%s%.01f", sign > 0 ? "+" : "", double(v.numerator) / double(v.denominator));
}

// The first two SHORTs are always x and y. A third is a distance; a third and a fourth are width
// and height. Example: 100, 200, 50 gives "Within distance 50 of (x,y) = (100,200)". The rule
// allows any count, so other counts reach the default message.
std::string subjectAreaText(const EntryReader& r)
{
    switch (r.count()) {
    case 2:
        return format("(x,y) = (%u,%u)", unsigned(r.shortAt(0)), unsigned(r.shortAt(1)));
    case 3:
        return format("Within distance %u of (x,y) = (%u,%u)", unsigned(r.shortAt(2)),
                      unsigned(r.shortAt(0)), unsigned(r.shortAt(1)));
    case 4:
        return format("Within rectangle (width %u, height %u) around (x,y) = (%u,%u)",
                      unsigned(r.shortAt(2)), unsigned(r.shortAt(3)), unsigned(r.shortAt(0)),
                      unsigned(r.shortAt(1)));
    default:
        return format("Unexpected number of components (%u, expected 2, 3, or 4).", r.count());
    }
}

// The rule admits only UNDEFINED entries of exactly four components, so the four bytes compared
// here always exist. Any other four bytes read "Unknown Exif Version".
std::string exifVersionText(const EntryReader& r)
{
    const char* d = reinterpret_cast<const char*>(r.data());
    if (!std::memcmp(d, "0200", 4))
        return "Exif Version 2.0";
    if (!std::memcmp(d, "0210", 4))
        return "Exif Version 2.1";
    if (!std::memcmp(d, "0220", 4))
        return "Exif Version 2.2";
    return "Unknown Exif Version";
}

// The 35 mm factor of the two cameras whose focal length gets an equivalent.
std::optional<double> focalFactor(ExifData* data)
{
    ExifEntry* make = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_MAKE);
    ExifEntry* model = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_MODEL);
    if (!make || !model)
        return std::nullopt;
    const std::string makeText = EntryReader(*make, data).text();
    const std::string modelText = EntryReader(*model, data).text();
    if (makeText.rfind("Minolta", 0) != 0)
        return std::nullopt;
    if (modelText.rfind("DiMAGE 7", 0) == 0)
        return 3.9;
    if (modelText.rfind("DiMAGE 5", 0) == 0)
        return 4.9;
    return std::nullopt;
}

// Example: 72/10 on a DiMAGE 7 gives 7.2 × 3.9 = 28.08, truncated to 28, so "7.2 mm (35
// equivalent: 28 mm)". Other cameras give just "7.2 mm".
std::string focalLengthText(const EntryReader& r)
{
    const ExifRational v = r.rationalAt(0);
    if (v.denominator == 0)
        return rationalText(v);
    std::string suffix;
    if (const auto factor = focalFactor(r.exif()))
        suffix = format(" (35 equivalent: %d mm)",
                        static_cast<int>(*factor * double(v.numerator) / double(v.denominator)));
    return format("%.1f mm%s", double(v.numerator) / double(v.denominator), suffix.c_str());
}

// The rational's quotient as a row writes it ("f/2.8", "1.5 m"); the raw
// "n/0" for a zero denominator.
std::string quotientText(const EntryReader& r, const char* prefix, const char* suffix)
{
    // Example: an FNumber of 28/10 gives "f/2.8", and a distance of 3/2 gives "1.5 m". One decimal
    // is always written, so 2/1 gives "2.0" for the zoom ratio.
    const ExifRational v = r.rationalAt(0);
    if (v.denominator == 0)
        return rationalText(v);
    return format("%s%.01f%s", prefix, double(v.numerator) / double(v.denominator), suffix);
}

std::string fNumberText(const EntryReader& r) { return quotientText(r, "f/", ""); }
std::string subjectDistanceText(const EntryReader& r) { return quotientText(r, "", " m"); }
std::string zoomRatioText(const EntryReader& r) { return quotientText(r, "", ""); }
// Brightness stays the raw signed n/d, a zero denominator included, so it needs no zero test of
// its own.
std::string brightnessText(const EntryReader& r) { return srationalText(r.srationalAt(0)); }

// A SHORT named by a table; the number itself when the table has no name.
template <const auto& names>
std::string nameText(const EntryReader& r)
{
    // The template parameter is a reference to one of the constexpr tables, so each table gets its
    // own function, whose address fits a ValueRule. Example: a metering mode of 5 gives "评价测光",
    // and 7 gives "7".
    const unsigned value = r.shortAt(0);
    const char* name = lookup(names, value);
    return name ? std::string(name) : format("%u", value);
}

// A value rule: the format and count an entry must have (otherwise the row
// says what is wrong with it) and the text it then gets. The rule with no
// text (kAsIs) checks nothing and writes the values as they are.
struct ValueRule {
    // The format and count are compared only when text is set. For kAsIs the BYTE default is never
    // looked at.
    ExifFormat format = EXIF_FORMAT_BYTE;
    unsigned count = 0;  // 0: any count
    std::string (*text)(const EntryReader&) = nullptr;
};

// With no text, valueText checks only that the entry's size agrees with its components and then
// writes genericText, whatever the format.
constexpr ValueRule kAsIs{};

// One SHORT, written with its name from a table.
template <const auto& names>
constexpr ValueRule kOneOf{EXIF_FORMAT_SHORT, 1, &nameText<names>};

// A rule for an entry that must be one unsigned rational, the shape that the divide-by-denominator
// texts read with rationalAt(0).
constexpr ValueRule oneRational(std::string (*text)(const EntryReader&))
{
    return {EXIF_FORMAT_RATIONAL, 1, text};
}

constexpr ValueRule oneSRational(std::string (*text)(const EntryReader&))
{
    return {EXIF_FORMAT_SRATIONAL, 1, text};
}

// One row of kLabels: the tag it matches, the row's label, the manager's English label, how the
// value is written and the row's colour.
struct Label {
    std::uint16_t tag;
    const char* label;    // the rows' label
    const char* english;  // the manager's label, translated under "ExifLabels"
    ValueRule rule;
    ExifRowColour colour;
};

using C = ExifRowColour;

// The tags that become rows, searched in this order. A new tag or value rule
// is one row here.
constexpr std::array<Label, 44> kLabels{{
    {0x0100, "图像宽度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Image width"), kAsIs, C::MoneyGreen},
    {0x0101, "图像高度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Image height"), kAsIs, C::MoneyGreen},
    {0x0103, "压缩方式", PICTURA_TRANSLATE_NOOP("ExifLabels", "Compression"), kOneOf<kCompression>,
     C::Background},
    {0x010E, "描述", PICTURA_TRANSLATE_NOOP("ExifLabels", "Description"), kAsIs, C::Background},
    {0x010F, "相机厂家", PICTURA_TRANSLATE_NOOP("ExifLabels", "Camera maker"), kAsIs, C::MoneyGreen},
    {0x0110, "相机型号", PICTURA_TRANSLATE_NOOP("ExifLabels", "Camera model"), kAsIs, C::MoneyGreen},
    {0x0112, "方向", PICTURA_TRANSLATE_NOOP("ExifLabels", "Orientation"), kOneOf<kOrientation>,
     C::Background},
    {0x0131, "软件", PICTURA_TRANSLATE_NOOP("ExifLabels", "Software"), kAsIs, C::Background},
    {0x0132, "修改时间", PICTURA_TRANSLATE_NOOP("ExifLabels", "Modified"), kAsIs, C::Background},
    {0x013B, "作者", PICTURA_TRANSLATE_NOOP("ExifLabels", "Artist"), kAsIs, C::Yellow},
    {0x013E, "白点", PICTURA_TRANSLATE_NOOP("ExifLabels", "White point"), kAsIs, C::Background},
    {0x828F, "电池电量", PICTURA_TRANSLATE_NOOP("ExifLabels", "Battery level"), kAsIs, C::Background},
    {0x8298, "版权", PICTURA_TRANSLATE_NOOP("ExifLabels", "Copyright"),
     {EXIF_FORMAT_ASCII, 0, copyrightText}, C::Background},
    {0x829A, "曝光时间", PICTURA_TRANSLATE_NOOP("ExifLabels", "Exposure time"),
     oneRational(exposureTimeText), C::InfoBackground},
    {0x829D, "光圈", PICTURA_TRANSLATE_NOOP("ExifLabels", "Aperture"), oneRational(fNumberText),
     C::MoneyGreen},
    {0x8822, "曝光程序", PICTURA_TRANSLATE_NOOP("ExifLabels", "Exposure program"),
     kOneOf<kExposureProgram>, C::Background},
    {0x8827, "感光度(ISO)", PICTURA_TRANSLATE_NOOP("ExifLabels", "ISO speed"), kAsIs, C::MoneyGreen},
    {0x9000, "Exif版本", PICTURA_TRANSLATE_NOOP("ExifLabels", "Exif version"),
     {EXIF_FORMAT_UNDEFINED, 4, exifVersionText}, C::Background},
    {0x9003, "拍摄时间", PICTURA_TRANSLATE_NOOP("ExifLabels", "Taken"), kAsIs, C::Background},
    {0x9004, "数据化时间", PICTURA_TRANSLATE_NOOP("ExifLabels", "Digitized"), kAsIs, C::Background},
    {0x9201, "快门速度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Shutter speed"),
     oneSRational(shutterSpeedText), C::InfoBackground},
    {0x9203, "亮度值", PICTURA_TRANSLATE_NOOP("ExifLabels", "Brightness"),
     oneSRational(brightnessText), C::Background},
    {0x9204, "曝光补偿", PICTURA_TRANSLATE_NOOP("ExifLabels", "Exposure bias"),
     oneSRational(exposureBiasText), C::Background},
    {0x9206, "拍摄距离", PICTURA_TRANSLATE_NOOP("ExifLabels", "Subject distance"),
     oneRational(subjectDistanceText), C::Background},
    {0x9207, "测光方式", PICTURA_TRANSLATE_NOOP("ExifLabels", "Metering mode"),
     kOneOf<kMeteringMode>, C::Cream},
    {0x9208, "光源", PICTURA_TRANSLATE_NOOP("ExifLabels", "Light source"), kOneOf<kLightSource>,
     C::Silver},
    {0x9209, "闪光", PICTURA_TRANSLATE_NOOP("ExifLabels", "Flash"), kOneOf<kFlash>, C::MoneyGreen},
    {0x920A, "焦距", PICTURA_TRANSLATE_NOOP("ExifLabels", "Focal length"),
     oneRational(focalLengthText), C::InfoBackground},
    {0xA001, "色彩空间", PICTURA_TRANSLATE_NOOP("ExifLabels", "Colour space"), kOneOf<kColorSpace>,
     C::Background},
    {0xA002, "图像宽度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Pixel width"), kAsIs, C::Background},
    {0xA003, "图像高度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Pixel height"), kAsIs, C::Background},
    {0xA004, "声音文件", PICTURA_TRANSLATE_NOOP("ExifLabels", "Sound file"), kAsIs, C::Background},
    {0xA20B, "闪光灯电量", PICTURA_TRANSLATE_NOOP("ExifLabels", "Flash energy"), kAsIs, C::Background},
    {0xA214, "主体位置", PICTURA_TRANSLATE_NOOP("ExifLabels", "Subject location"), kAsIs,
     C::Background},
    {0x9214, "主体区域", PICTURA_TRANSLATE_NOOP("ExifLabels", "Subject area"),
     {EXIF_FORMAT_SHORT, 0, subjectAreaText}, C::Background},
    {0xA402, "曝光方式", PICTURA_TRANSLATE_NOOP("ExifLabels", "Exposure mode"),
     kOneOf<kExposureMode>, C::MoneyGreen},
    {0xA403, "白平衡", PICTURA_TRANSLATE_NOOP("ExifLabels", "White balance"),
     kOneOf<kWhiteBalance>, C::InfoBackground},
    {0xA404, "数字放大倍率", PICTURA_TRANSLATE_NOOP("ExifLabels", "Digital zoom ratio"),
     oneRational(zoomRatioText), C::Background},
    {0xA405, "相当于35mm焦距", PICTURA_TRANSLATE_NOOP("ExifLabels", "Focal length in 35 mm film"),
     kAsIs, C::Background},
    {0xA406, "场景类型", PICTURA_TRANSLATE_NOOP("ExifLabels", "Scene type"),
     kOneOf<kSceneCaptureType>, C::Background},
    {0xA407, "增益控制", PICTURA_TRANSLATE_NOOP("ExifLabels", "Gain control"),
     kOneOf<kGainControl>, C::Background},
    {0xA408, "对比度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Contrast"),
     kOneOf<kContrastSharpness>, C::Background},
    {0xA409, "饱和度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Saturation"), kOneOf<kSaturation>,
     C::Background},
    {0xA40A, "锐度", PICTURA_TRANSLATE_NOOP("ExifLabels", "Sharpness"),
     kOneOf<kContrastSharpness>, C::Background},
}};

// A linear scan over kLabels, whose tags are all distinct. Only the tag is matched, so a tag met
// in any IFD (for example 0x0100 in IFD 1) gets the same row.
const Label* findLabel(std::uint16_t tag)
{
    for (const Label& l : kLabels)
        if (l.tag == tag)
            return &l;
    return nullptr;
}

// The checks run in this order: size, then generic text for rules without a text, then format,
// then count. So a malformed entry never reaches a reader.
std::string valueText(const ExifEntry& e, const ValueRule& rule, ExifData* data)
{
    const EntryReader r(e, data);
    const unsigned size = formatSize(e.format);
    // Compared in 64 bits so components × size cannot wrap. Example: two SHORTs stored in 3 bytes
    // give "Invalid size of entry (3, expected 2 x 2)."
    if (std::uint64_t(e.size) != std::uint64_t(e.components) * size)
        return format("Invalid size of entry (%u, expected %lu x %u).", e.size,
                      static_cast<unsigned long>(e.components), size);
    if (!rule.text)
        return genericText(r, e.format);
    // Example: an FNumber stored as SRATIONAL reads "Invalid format 'SRational', expected
    // 'Rational'."
    if (e.format != rule.format)
        return format("Invalid format '%s', expected '%s'.", formatName(e.format),
                      formatName(rule.format));
    // A count of 0 admits any number of components. Example: a Flash entry with two SHORTs reads
    // "Invalid number of components (2, expected 1)."
    if (rule.count && e.components != rule.count)
        return format("Invalid number of components (%u, expected %u).", r.count(), rule.count);
    return rule.text(r);
}
} // namespace

// These are the decimal forms of the header's values: 12639424 = 0x00C0DCC0, 65535 = 0x0000FFFF,
// 15793151 = 0x00F0FBFF, 12632256 = 0x00C0C0C0. Background and InfoBackground fall to the default.
std::uint32_t exifColourValue(ExifRowColour colour)
{
    switch (colour) {
    case ExifRowColour::MoneyGreen: return 12639424;
    case ExifRowColour::Yellow: return 65535;
    case ExifRowColour::Cream: return 15793151;
    case ExifRowColour::Silver: return 12632256;
    default: return 0xFFFFFFFF;
    }
}

// Uses the same table as rowOf, so the manager's colour for a tag always matches the row's colour.
ExifRowColour exifRowColour(std::uint16_t tag)
{
    const Label* label = findLabel(tag);
    return label ? label->colour : ExifRowColour::Background;
}

// The returned pointer is a string literal from kLabels, valid for the program's lifetime.
const char* exifEnglishLabel(std::uint16_t tag)
{
    const Label* label = findLabel(tag);
    return label ? label->english : nullptr;
}

// Returns false and leaves row untouched for tags without a label; otherwise every field is
// overwritten. The label is capped at 79 bytes and the value at 255, both cut on a character
// boundary by cutText.
bool exifrules::rowOf(const ExifEntry& entry, ExifData* data, ExifRow& row)
{
    const Label* label = findLabel(static_cast<std::uint16_t>(entry.tag));
    if (!label)
        return false;
    row.tag = label->tag;
    row.label = cutText(label->label, 79);
    row.value = cutText(valueText(entry, label->rule, data), 255);
    row.colour = label->colour;
    return true;
}

} // namespace pictura
