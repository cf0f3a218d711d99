// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albumini.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Error.h"
#include "Orientation.h"
#include "Thumbcache.h"
#include "Userfile.h"

namespace fs = std::filesystem;

namespace pictura::manager {

AlbumSettings Settings;

namespace {

fs::path g_settingsFile = "pictura.ini";

struct IniLine {
    std::string key;   // empty for comments and blank lines
    std::string text;  // the whole line as read
};

struct IniSection {
    std::string name;
    std::vector<IniLine> lines;
};

// The file as sections in file order; lines before the first section go to
// a section with an empty name.
struct IniDocument {
    std::vector<IniSection> sections;
};

std::string trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

IniDocument parseIni(const std::string& text)
{
    IniDocument doc;
    doc.sections.push_back({});
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string t = trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            doc.sections.push_back({trim(t.substr(1, t.size() - 2)), {}});
            continue;
        }
        IniLine entry{{}, line};
        if (!t.empty() && t[0] != ';' && t[0] != '#') {
            if (size_t eq = t.find('='); eq != std::string::npos)
                entry.key = trim(t.substr(0, eq));
        }
        doc.sections.back().lines.push_back(std::move(entry));
    }
    return doc;
}

std::optional<std::string> lookup(const IniDocument& doc, const std::string& section, const std::string& key)
{
    for (const IniSection& s : doc.sections) {
        if (!sameName(s.name, section))
            continue;
        for (const IniLine& l : s.lines)
            if (!l.key.empty() && sameName(l.key, key))
                return trim(l.text.substr(l.text.find('=') + 1));
    }
    return std::nullopt;
}

// The leading decimal integer of a value, as the system's INI reader takes
// it; nullopt when the value does not start with a number. Digits past the
// 32-bit range saturate, so that no value can overflow.
std::optional<long long> leadingInteger(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), 0xFFFFFFFFLL);
    return negative ? -value : value;
}

// Integer: clamped into its range; Choice: a number that names no choice
// reads as the default; Boolean: any non-zero number; Colour: 0x00BBGGRR.
enum class Kind { Integer, Choice, Boolean, Colour };

// One key of the file: where it lives, which setting it holds and the
// values it may take, and the show value it is (null: none). A value
// outside the range is clamped into it when read and when written.
struct SettingField {
    const char* section;
    const char* key;
    Kind kind;
    int AlbumSettings::*integer;   // Integer, Choice and Colour
    bool AlbumSettings::*boolean;  // Boolean
    int min;
    int max;
    std::int32_t ShowValues::*show = nullptr;
};

constexpr SettingField number(const char* section, const char* key, int AlbumSettings::*field, int min, int max,
                              Kind kind = Kind::Integer, std::int32_t ShowValues::*show = nullptr)
{
    return {section, key, kind, field, nullptr, min, max, show};
}

constexpr SettingField flag(const char* section, const char* key, bool AlbumSettings::*field,
                            std::int32_t ShowValues::*show = nullptr)
{
    return {section, key, Kind::Boolean, nullptr, field, 0, 1, show};
}

// Window parts are never larger than the largest screens.
constexpr int kMaxExtent = 16384;

// Every key in the order it is written; the six show values are the ones
// the options panel and the show take (ShowValuesOf).
constexpr SettingField kSettingFields[] = {
    number("Set", "ThumbSize", &AlbumSettings::ThumbSize, 40, 200),
    number("Set", "BackGroundColor", &AlbumSettings::BackGroundColor, 0, 0xFFFFFF, Kind::Colour),
    number("Set", "PlayDelayTime", &AlbumSettings::PlayDelayTime, 1, 30, Kind::Integer, &ShowValues::PlayDelayTime),
    number("Set", "ShowPictureType", &AlbumSettings::ShowPictureType, 0, 2, Kind::Choice,
           &ShowValues::ShowPictureType),
    flag("Set", "LoopPlay", &AlbumSettings::LoopPlay, &ShowValues::LoopPlay),
    flag("Set", "PlayMusic", &AlbumSettings::PlayMusic, &ShowValues::PlayMusic),
    flag("Set", "ShowComment", &AlbumSettings::ShowComment, &ShowValues::ShowComment),
    flag("Set", "AnimateSwitch", &AlbumSettings::AnimateSwitch, &ShowValues::AnimateSwitch),
    number("Set", "LeftTreeWidth", &AlbumSettings::LeftTreeWidth, 0, kMaxExtent),
    number("Set", "ExifViewTop", &AlbumSettings::ExifViewTop, 0, kMaxExtent),
    number("Set", "PreviewImageTop", &AlbumSettings::PreviewImageTop, 0, kMaxExtent),
    flag("View", "ShowToolBar", &AlbumSettings::ShowToolBar),
    flag("View", "ShowPreviewImg", &AlbumSettings::ShowPreviewImg),
    flag("View", "ShowStatusLine", &AlbumSettings::ShowStatusLine),
    // Carried for other programs; its meaning is theirs, so only the 32-bit
    // range applies.
    number("View", "ImageType", &AlbumSettings::ImageType, INT_MIN, INT_MAX),
    flag("View", "AutoRotate", &AlbumSettings::AutoRotate),
    flag("View", "SharedThumbnails", &AlbumSettings::SharedThumbnails),
};

// The sections the keys live in, in the order they are written.
constexpr const char* kOurSections[] = {"Set", "View"};

// A stored number as the field holds it: a colour keeps its red, green and
// blue bytes (the file may hold it as an unsigned or a negative 32-bit
// number); `fallback` is the default of a Choice.
int fieldValue(const SettingField& f, long long stored, int fallback)
{
    switch (f.kind) {
    case Kind::Boolean:
        return stored != 0 ? 1 : 0;
    case Kind::Colour:
        return static_cast<int>(static_cast<unsigned long long>(stored) & 0xFFFFFFULL);
    case Kind::Choice:
        return stored >= f.min && stored <= f.max ? static_cast<int>(stored) : fallback;
    case Kind::Integer:
        break;
    }
    return static_cast<int>(std::clamp<long long>(stored, f.min, f.max));
}

int defaultValue(const SettingField& f)
{
    const AlbumSettings defaults;
    return f.kind == Kind::Boolean ? (defaults.*f.boolean ? 1 : 0) : defaults.*f.integer;
}

int currentValue(const SettingField& f, const AlbumSettings& s)
{
    return f.kind == Kind::Boolean ? (s.*f.boolean ? 1 : 0) : fieldValue(f, s.*f.integer, defaultValue(f));
}

void setValue(const SettingField& f, AlbumSettings& s, int value)
{
    if (f.kind == Kind::Boolean)
        s.*f.boolean = value != 0;
    else
        s.*f.integer = value;
}

// Where the add-pictures dialog was left: a text, kept once the dialog was
// used; one line per value, so a folder name with a line break is not kept.
constexpr const char* kAddPictureFolderKey = "AddPictureFolder";

bool storableFolder(const std::string& folder)
{
    return !folder.empty() && folder.find_first_of("\r\n") == std::string::npos;
}

bool isOurSection(const std::string& section)
{
    return std::any_of(std::begin(kOurSections), std::end(kOurSections),
                       [&](const char* name) { return sameName(section, name); });
}

// The lines that are not blank, as they were.
void appendLines(std::string& out, const std::vector<IniLine>& lines)
{
    for (const IniLine& l : lines)
        if (!trim(l.text).empty())
            out += l.text + "\n";
}

bool isOurs(const std::string& section, const std::string& key)
{
    if (sameName(section, "View") && sameName(key, kAddPictureFolderKey))
        return true;
    return std::any_of(std::begin(kSettingFields), std::end(kSettingFields), [&](const SettingField& f) {
        return sameName(section, f.section) && sameName(key, f.key);
    });
}

} // namespace

ShowValues ShowValuesOf(const AlbumSettings& settings)
{
    ShowValues values;
    for (const SettingField& f : kSettingFields)
        if (f.show)
            values.*f.show = f.kind == Kind::Boolean ? (settings.*f.boolean ? 1 : 0) : settings.*f.integer;
    return values;
}

void SetShowValues(AlbumSettings& settings, const ShowValues& values)
{
    for (const SettingField& f : kSettingFields)
        if (f.show)
            setValue(f, settings, values.*f.show);
}

void setSettingsFile(const fs::path& file)
{
    g_settingsFile = file;
}

const fs::path& settingsFile()
{
    return g_settingsFile;
}

void LoadSettings(const fs::path& file, AlbumSettings& s)
{
    std::optional<std::string> text;
    try {
        text = platform::readUserFile(file);
    } catch (const Error& e) {
        s = AlbumSettings{};
        throw Error(std::string(e.what()) + " The settings start from their defaults.");
    }
    const IniDocument doc = parseIni(text.value_or(std::string()));
    for (const SettingField& f : kSettingFields) {
        int fallback = defaultValue(f);
        // The default follows the thumbnail size just read.
        if (f.integer == &AlbumSettings::PreviewImageTop)
            fallback = s.ThumbSize + 2;
        const std::optional<std::string> value = lookup(doc, f.section, f.key);
        const std::optional<long long> stored = value ? leadingInteger(*value) : std::nullopt;
        setValue(f, s, stored ? fieldValue(f, *stored, fallback) : fallback);
    }
    s.AddPictureFolder = lookup(doc, "View", kAddPictureFolderKey).value_or(std::string());
}

void LoadSettings()
{
    std::optional<Error> problem;
    try {
        LoadSettings(g_settingsFile, Settings);
    } catch (const Error& e) {
        problem = e;
    }
    SetAutoRotate(Settings.AutoRotate);
    SetSharedThumbnails(Settings.SharedThumbnails);
    if (problem)
        throw *problem;
}

void SaveSettings(const fs::path& file, const AlbumSettings& s)
{
    std::optional<std::string> old;
    try {
        old = platform::readUserFile(file);
    } catch (const Error& e) {
        // Keys of others could not be kept: the file stays as it is.
        throw Error("Unable to write to " + file.string() + ": its present content cannot be read back, so "
                    "it is left as it is. " + e.what());
    }
    const IniDocument doc = parseIni(old.value_or(std::string()));

    std::string out;
    // Lines before the first section stay first.
    appendLines(out, doc.sections.front().lines);
    for (const char* name : kOurSections) {
        if (name != kOurSections[0])
            out += "\n";
        out += "[" + std::string(name) + "]\n";
        for (const SettingField& f : kSettingFields)
            if (std::string_view(name) == f.section)
                out += std::string(f.key) + "=" + std::to_string(currentValue(f, s)) + "\n";
        if (sameName(name, "View") && storableFolder(s.AddPictureFolder))
            out += std::string(kAddPictureFolderKey) + "=" + s.AddPictureFolder + "\n";
        for (const IniSection& sec : doc.sections)
            if (sameName(sec.name, name)) {
                for (const IniLine& l : sec.lines)
                    if (!l.key.empty() && !isOurs(name, l.key))
                        out += l.text + "\n";
                break;
            }
    }
    for (size_t i = 1; i < doc.sections.size(); ++i) {
        const IniSection& sec = doc.sections[i];
        if (isOurSection(sec.name))
            continue;
        out += "\n[" + sec.name + "]\n";
        appendLines(out, sec.lines);
    }
    platform::replaceUserFile(file, out);
}

void SaveSettings()
{
    SaveSettings(g_settingsFile, Settings);
}

} // namespace pictura::manager
