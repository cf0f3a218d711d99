// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exif.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include "Files.h"

namespace pictura {

namespace {

enum class Rule {
    Generic,
    Compression,
    Orientation,
    Copyright,
    ExposureTime,
    FNumber,
    ExposureProgram,
    ExifVersion,
    ShutterSpeedValue,
    BrightnessValue,
    ExposureBiasValue,
    SubjectDistance,
    MeteringMode,
    LightSource,
    Flash,
    FocalLength,
    SubjectArea,
    ColorSpace,
    ExposureMode,
    WhiteBalance,
    DigitalZoomRatio,
    SceneCaptureType,
    GainControl,
    ContrastSharpness,
    Saturation,
};

struct Label {
    std::uint16_t tag;
    const char* label;
    Rule rule;
    ExifRowColour colour;
};

using C = ExifRowColour;

// The tags that become rows, searched in this order.
constexpr std::array<Label, 44> kLabels{{
    {0x0100, "图像宽度", Rule::Generic, C::MoneyGreen},
    {0x0101, "图像高度", Rule::Generic, C::MoneyGreen},
    {0x0103, "压缩方式", Rule::Compression, C::Background},
    {0x010E, "描述", Rule::Generic, C::Background},
    {0x010F, "相机厂家", Rule::Generic, C::MoneyGreen},
    {0x0110, "相机型号", Rule::Generic, C::MoneyGreen},
    {0x0112, "方向", Rule::Orientation, C::Background},
    {0x0131, "软件", Rule::Generic, C::Background},
    {0x0132, "修改时间", Rule::Generic, C::Background},
    {0x013B, "作者", Rule::Generic, C::Yellow},
    {0x013E, "白点", Rule::Generic, C::Background},
    {0x828F, "电池电量", Rule::Generic, C::Background},
    {0x8298, "版权", Rule::Copyright, C::Background},
    {0x829A, "曝光时间", Rule::ExposureTime, C::InfoBackground},
    {0x829D, "光圈", Rule::FNumber, C::MoneyGreen},
    {0x8822, "曝光程序", Rule::ExposureProgram, C::Background},
    {0x8827, "感光度(ISO)", Rule::Generic, C::MoneyGreen},
    {0x9000, "Exif版本", Rule::ExifVersion, C::Background},
    {0x9003, "拍摄时间", Rule::Generic, C::Background},
    {0x9004, "数据化时间", Rule::Generic, C::Background},
    {0x9201, "快门速度", Rule::ShutterSpeedValue, C::InfoBackground},
    {0x9203, "亮度值", Rule::BrightnessValue, C::Background},
    {0x9204, "曝光补偿", Rule::ExposureBiasValue, C::Background},
    {0x9206, "拍摄距离", Rule::SubjectDistance, C::Background},
    {0x9207, "测光方式", Rule::MeteringMode, C::Cream},
    {0x9208, "光源", Rule::LightSource, C::Silver},
    {0x9209, "闪光", Rule::Flash, C::MoneyGreen},
    {0x920A, "焦距", Rule::FocalLength, C::InfoBackground},
    {0xA001, "色彩空间", Rule::ColorSpace, C::Background},
    {0xA002, "图像宽度", Rule::Generic, C::Background},
    {0xA003, "图像高度", Rule::Generic, C::Background},
    {0xA004, "声音文件", Rule::Generic, C::Background},
    {0xA20B, "闪光灯电量", Rule::Generic, C::Background},
    {0xA214, "主体位置", Rule::Generic, C::Background},
    {0x9214, "主体区域", Rule::SubjectArea, C::Background},
    {0xA402, "曝光方式", Rule::ExposureMode, C::MoneyGreen},
    {0xA403, "白平衡", Rule::WhiteBalance, C::InfoBackground},
    {0xA404, "数字放大倍率", Rule::DigitalZoomRatio, C::Background},
    {0xA405, "相当于35mm焦距", Rule::Generic, C::Background},
    {0xA406, "场景类型", Rule::SceneCaptureType, C::Background},
    {0xA407, "增益控制", Rule::GainControl, C::Background},
    {0xA408, "对比度", Rule::ContrastSharpness, C::Background},
    {0xA409, "饱和度", Rule::Saturation, C::Background},
    {0xA40A, "锐度", Rule::ContrastSharpness, C::Background},
}};

const Label* findLabel(std::uint16_t tag)
{
    for (const Label& l : kLabels)
        if (l.tag == tag)
            return &l;
    return nullptr;
}

// A value's text for one number of a table; nullptr for numbers not listed.
struct Name {
    unsigned value;
    const char* text;
};

template <std::size_t N>
const char* lookup(const std::array<Name, N>& names, unsigned value)
{
    for (const Name& n : names)
        if (n.value == value)
            return n.text;
    return nullptr;
}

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

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...)
{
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
    if (text.size() <= max)
        return text;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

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

// Everything a value rule needs about one entry.
class EntryReader {
public:
    EntryReader(const ExifEntry& e, ExifByteOrder order) : m_e(e), m_order(order) {}

    unsigned count() const { return static_cast<unsigned>(m_e.components); }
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
        for (std::size_t i = from; i < m_e.size && out.size() < max && m_e.data[i]; ++i)
            out.push_back(static_cast<char>(m_e.data[i]));
        return out;
    }
    std::size_t size() const { return m_e.size; }
    const unsigned char* data() const { return m_e.data; }

private:
    const ExifEntry& m_e;
    ExifByteOrder m_order;
};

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

bool spacesOnly(const std::string& text)
{
    return !text.empty() && text.find_first_not_of(' ') == std::string::npos;
}

std::string copyrightText(const EntryReader& r)
{
    const std::string photographer = r.text(0, r.size());
    const bool blank = photographer.empty() || spacesOnly(photographer);
    std::string out = blank ? "[None]" : photographer;
    out += " (Photographer) - ";
    if (r.size() > photographer.size() + 1 && !spacesOnly(photographer))
        out += r.text(photographer.size() + 1, r.size());
    else
        out += "[None]";
    out += " (Editor)";
    return out;
}

std::string exposureTimeText(const ExifRational& v)
{
    if (v.denominator == 0)
        return rationalText(v);
    const double d = double(v.numerator) / double(v.denominator);
    // A zero time would read "1/inf"; it is written as the whole seconds it is.
    if (d >= 1 || v.numerator == 0)
        return format("%lld 秒", static_cast<long long>(d));
    return format("1/%.0f 秒", 1 / d);
}

std::string shutterSpeedText(const ExifSRational& v)
{
    if (v.denominator == 0)
        return srationalText(v);
    const std::int64_t num = v.numerator;
    const std::int64_t den = v.denominator;
    if (num % den == 0) {
        const std::int64_t t = num / den;
        if (t >= -5 && t <= 11)
            return format("%s秒", kShutterSpeeds[static_cast<std::size_t>(t + 5)]);
    }
    const double t = double(num) / double(den);
    const double time = std::pow(2.0, -t);  // seconds
    if (!std::isfinite(time) || !std::isfinite(1 / time))
        return srationalText(v);
    // Exposures of two seconds and longer are written in whole seconds; the
    // reciprocal form would round them to "1/0".
    if (std::pow(2.0, t) < 0.5)
        return format("%.0f秒", time);
    return format("1/%.0f秒", std::pow(2.0, t));
}

std::string exposureBiasText(const ExifSRational& v)
{
    if (v.denominator == 0)
        return srationalText(v);
    const std::int64_t sign = std::int64_t(v.numerator) * std::int64_t(v.denominator);
    return format("%s%.01f", sign > 0 ? "+" : "", double(v.numerator) / double(v.denominator));
}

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
    const ExifByteOrder order = exif_data_get_byte_order(data);
    const std::string makeText = EntryReader(*make, order).text();
    const std::string modelText = EntryReader(*model, order).text();
    if (makeText.rfind("Minolta", 0) != 0)
        return std::nullopt;
    if (modelText.rfind("DiMAGE 7", 0) == 0)
        return 3.9;
    if (modelText.rfind("DiMAGE 5", 0) == 0)
        return 4.9;
    return std::nullopt;
}

std::string focalLengthText(const ExifRational& v, ExifData* data)
{
    if (v.denominator == 0)
        return rationalText(v);
    std::string suffix;
    if (const auto factor = focalFactor(data))
        suffix = format(" (35 equivalent: %d mm)",
                        static_cast<int>(*factor * double(v.numerator) / double(v.denominator)));
    return format("%.1f mm%s", double(v.numerator) / double(v.denominator), suffix.c_str());
}

std::string numberOrName(const char* name, unsigned value)
{
    return name ? std::string(name) : format("%u", value);
}

struct Expect {
    ExifFormat format;
    unsigned count;  // 0: any count
};

std::optional<Expect> expected(Rule rule)
{
    switch (rule) {
    case Rule::Generic: return std::nullopt;
    case Rule::Copyright: return Expect{EXIF_FORMAT_ASCII, 0};
    case Rule::SubjectArea: return Expect{EXIF_FORMAT_SHORT, 0};
    case Rule::ExposureTime:
    case Rule::FNumber:
    case Rule::SubjectDistance:
    case Rule::FocalLength:
    case Rule::DigitalZoomRatio: return Expect{EXIF_FORMAT_RATIONAL, 1};
    case Rule::ShutterSpeedValue:
    case Rule::BrightnessValue:
    case Rule::ExposureBiasValue: return Expect{EXIF_FORMAT_SRATIONAL, 1};
    case Rule::ExifVersion: return Expect{EXIF_FORMAT_UNDEFINED, 4};
    default: return Expect{EXIF_FORMAT_SHORT, 1};
    }
}

std::string valueText(const ExifEntry& e, Rule rule, ExifData* data)
{
    const ExifByteOrder order = exif_data_get_byte_order(data);
    const EntryReader r(e, order);
    const unsigned size = formatSize(e.format);
    if (std::uint64_t(e.size) != std::uint64_t(e.components) * size)
        return format("Invalid size of entry (%u, expected %lu x %u).", e.size,
                      static_cast<unsigned long>(e.components), size);
    const auto expect = expected(rule);
    if (!expect)
        return genericText(r, e.format);
    if (e.format != expect->format)
        return format("Invalid format '%s', expected '%s'.", formatName(e.format),
                      formatName(expect->format));
    if (expect->count && e.components != expect->count)
        return format("Invalid number of components (%u, expected %u).", r.count(),
                      expect->count);

    switch (rule) {
    case Rule::Compression: return numberOrName(lookup(kCompression, r.shortAt(0)), r.shortAt(0));
    case Rule::Orientation: return numberOrName(lookup(kOrientation, r.shortAt(0)), r.shortAt(0));
    case Rule::Copyright: return copyrightText(r);
    case Rule::ExposureTime: return exposureTimeText(r.rationalAt(0));
    case Rule::FNumber: {
        const ExifRational v = r.rationalAt(0);
        if (v.denominator == 0)
            return rationalText(v);
        return format("f/%.01f", double(v.numerator) / double(v.denominator));
    }
    case Rule::ExposureProgram:
        return numberOrName(lookup(kExposureProgram, r.shortAt(0)), r.shortAt(0));
    case Rule::ExifVersion: return exifVersionText(r);
    case Rule::ShutterSpeedValue: return shutterSpeedText(r.srationalAt(0));
    case Rule::BrightnessValue: return srationalText(r.srationalAt(0));
    case Rule::ExposureBiasValue: return exposureBiasText(r.srationalAt(0));
    case Rule::SubjectDistance: {
        const ExifRational v = r.rationalAt(0);
        if (v.denominator == 0)
            return rationalText(v);
        return format("%.1f m", double(v.numerator) / double(v.denominator));
    }
    case Rule::MeteringMode:
        return numberOrName(lookup(kMeteringMode, r.shortAt(0)), r.shortAt(0));
    case Rule::LightSource: return numberOrName(lookup(kLightSource, r.shortAt(0)), r.shortAt(0));
    case Rule::Flash: return numberOrName(lookup(kFlash, r.shortAt(0)), r.shortAt(0));
    case Rule::FocalLength: return focalLengthText(r.rationalAt(0), data);
    case Rule::SubjectArea: return subjectAreaText(r);
    case Rule::ColorSpace: return numberOrName(lookup(kColorSpace, r.shortAt(0)), r.shortAt(0));
    case Rule::ExposureMode:
        return numberOrName(lookup(kExposureMode, r.shortAt(0)), r.shortAt(0));
    case Rule::WhiteBalance:
        return numberOrName(lookup(kWhiteBalance, r.shortAt(0)), r.shortAt(0));
    case Rule::DigitalZoomRatio: {
        const ExifRational v = r.rationalAt(0);
        if (v.denominator == 0)
            return rationalText(v);
        return format("%.01f", double(v.numerator) / double(v.denominator));
    }
    case Rule::SceneCaptureType:
        return numberOrName(lookup(kSceneCaptureType, r.shortAt(0)), r.shortAt(0));
    case Rule::GainControl: return numberOrName(lookup(kGainControl, r.shortAt(0)), r.shortAt(0));
    case Rule::ContrastSharpness:
        return numberOrName(lookup(kContrastSharpness, r.shortAt(0)), r.shortAt(0));
    case Rule::Saturation: return numberOrName(lookup(kSaturation, r.shortAt(0)), r.shortAt(0));
    case Rule::Generic: break;
    }
    return genericText(r, e.format);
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
                const Label* label = findLabel(tag);
                if (!label)
                    continue;
                if (rows && info.rows.size() == info.rows.capacity())
                    info.rows.reserve(info.rows.size() + 80);
                ExifRow row;
                row.tag = label->tag;
                row.label = cutText(label->label, 79);
                row.value = cutText(valueText(*e, label->rule, data), 255);
                row.colour = label->colour;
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

ExifRowColour exifRowColour(std::uint16_t tag)
{
    const Label* label = findLabel(tag);
    return label ? label->colour : ExifRowColour::Background;
}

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
