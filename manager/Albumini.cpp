// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albumini.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <sstream>
#include <string>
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
// values it may take. A value outside the range is clamped into it when
// read and when written.
struct SettingField {
    const char* section;
    const char* key;
    Kind kind;
    int AlbumSettings::*integer;   // Integer and Colour
    bool AlbumSettings::*boolean;  // Boolean
    int min;
    int max;
};

// Window parts are never larger than the largest screens.
constexpr int kMaxExtent = 16384;

// Every key in the order it is written.
constexpr SettingField kSettingFields[] = {
    {"Set", "ThumbSize", Kind::Integer, &AlbumSettings::ThumbSize, nullptr, 40, 200},
    {"Set", "BackGroundColor", Kind::Colour, &AlbumSettings::BackGroundColor, nullptr, 0, 0xFFFFFF},
    {"Set", "PlayDelayTime", Kind::Integer, &AlbumSettings::PlayDelayTime, nullptr, 1, 30},
    {"Set", "ShowPictureType", Kind::Choice, &AlbumSettings::ShowPictureType, nullptr, 0, 2},
    {"Set", "LoopPlay", Kind::Boolean, nullptr, &AlbumSettings::LoopPlay, 0, 1},
    {"Set", "PlayMusic", Kind::Boolean, nullptr, &AlbumSettings::PlayMusic, 0, 1},
    {"Set", "ShowComment", Kind::Boolean, nullptr, &AlbumSettings::ShowComment, 0, 1},
    {"Set", "AnimateSwitch", Kind::Boolean, nullptr, &AlbumSettings::AnimateSwitch, 0, 1},
    {"Set", "LeftTreeWidth", Kind::Integer, &AlbumSettings::LeftTreeWidth, nullptr, 0, kMaxExtent},
    {"Set", "ExifViewTop", Kind::Integer, &AlbumSettings::ExifViewTop, nullptr, 0, kMaxExtent},
    {"Set", "PreviewImageTop", Kind::Integer, &AlbumSettings::PreviewImageTop, nullptr, 0, kMaxExtent},
    {"View", "ShowToolBar", Kind::Boolean, nullptr, &AlbumSettings::ShowToolBar, 0, 1},
    {"View", "ShowPreviewImg", Kind::Boolean, nullptr, &AlbumSettings::ShowPreviewImg, 0, 1},
    {"View", "ShowStatusLine", Kind::Boolean, nullptr, &AlbumSettings::ShowStatusLine, 0, 1},
    // Carried for other programs; its meaning is theirs, so only the 32-bit
    // range applies.
    {"View", "ImageType", Kind::Integer, &AlbumSettings::ImageType, nullptr, INT_MIN, INT_MAX},
    {"View", "AutoRotate", Kind::Boolean, nullptr, &AlbumSettings::AutoRotate, 0, 1},
    {"View", "SharedThumbnails", Kind::Boolean, nullptr, &AlbumSettings::SharedThumbnails, 0, 1},
};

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
    values.PlayDelayTime = settings.PlayDelayTime;
    values.ShowPictureType = settings.ShowPictureType;
    values.LoopPlay = settings.LoopPlay;
    values.PlayMusic = settings.PlayMusic;
    values.ShowComment = settings.ShowComment;
    values.AnimateSwitch = settings.AnimateSwitch;
    return values;
}

void SetShowValues(AlbumSettings& settings, const ShowValues& values)
{
    settings.PlayDelayTime = values.PlayDelayTime;
    settings.ShowPictureType = values.ShowPictureType;
    settings.LoopPlay = values.LoopPlay != 0;
    settings.PlayMusic = values.PlayMusic != 0;
    settings.ShowComment = values.ShowComment != 0;
    settings.AnimateSwitch = values.AnimateSwitch != 0;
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
    auto writeSection = [&](const std::string& name, const std::vector<IniLine>* kept) {
        out += "[" + name + "]\n";
        for (const SettingField& f : kSettingFields)
            if (name == f.section)
                out += std::string(f.key) + "=" + std::to_string(currentValue(f, s)) + "\n";
        if (name == "View" && storableFolder(s.AddPictureFolder))
            out += std::string(kAddPictureFolderKey) + "=" + s.AddPictureFolder + "\n";
        if (!kept)
            return;
        for (const IniLine& l : *kept)
            if (!l.key.empty() && !isOurs(name, l.key))
                out += l.text + "\n";
    };
    auto find = [&](const char* name) -> const std::vector<IniLine>* {
        for (const IniSection& sec : doc.sections)
            if (sameName(sec.name, name))
                return &sec.lines;
        return nullptr;
    };
    // Lines before the first section stay first.
    for (const IniLine& l : doc.sections.front().lines)
        if (!trim(l.text).empty())
            out += l.text + "\n";
    writeSection("Set", find("Set"));
    out += "\n";
    writeSection("View", find("View"));
    for (size_t i = 1; i < doc.sections.size(); ++i) {
        const IniSection& sec = doc.sections[i];
        if (sameName(sec.name, "Set") || sameName(sec.name, "View"))
            continue;
        out += "\n[" + sec.name + "]\n";
        for (const IniLine& l : sec.lines)
            if (!trim(l.text).empty())
                out += l.text + "\n";
    }
    platform::replaceUserFile(file, out);
}

void SaveSettings()
{
    SaveSettings(g_settingsFile, Settings);
}

} // namespace pictura::manager
