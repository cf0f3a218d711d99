#include "Albumini.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include "Error.h"
#include "Orientation.h"
#include "Thumbcache.h"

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

IniDocument readIni(const fs::path& file)
{
    IniDocument doc;
    doc.sections.push_back({});
    std::ifstream in(file, std::ios::binary);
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
// it; nullopt when the value does not start with a number.
std::optional<int> leadingInteger(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0xFFFFFFFFLL)
            value = 0xFFFFFFFFLL;
    }
    if (negative)
        value = -value;
    // 32-bit wrap, so that colours written as unsigned numbers come back.
    return static_cast<int>(static_cast<unsigned int>(value & 0xFFFFFFFFLL));
}

int readInt(const IniDocument& doc, const char* section, const char* key, int def)
{
    std::optional<std::string> text = lookup(doc, section, key);
    if (!text)
        return def;
    return leadingInteger(*text).value_or(def);
}

bool readBool(const IniDocument& doc, const char* section, const char* key, bool def)
{
    return readInt(doc, section, key, def ? 1 : 0) != 0;
}

struct Entry {
    const char* section;
    const char* key;
    std::string value;
};

std::vector<Entry> entriesOf(const AlbumSettings& s)
{
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    auto i = [](int v) { return std::to_string(v); };
    std::vector<Entry> entries{
        {"Set", "ThumbSize", i(s.ThumbSize)},
        {"Set", "BackGroundColor", i(s.BackGroundColor)},
        {"Set", "PlayDelayTime", i(s.PlayDelayTime)},
        {"Set", "ShowPictureType", i(s.ShowPictureType)},
        {"Set", "LoopPlay", b(s.LoopPlay)},
        {"Set", "PlayMusic", b(s.PlayMusic)},
        {"Set", "ShowComment", b(s.ShowComment)},
        {"Set", "AnimateSwitch", b(s.AnimateSwitch)},
        {"Set", "LeftTreeWidth", i(s.LeftTreeWidth)},
        {"Set", "ExifViewTop", i(s.ExifViewTop)},
        {"Set", "PreviewImageTop", i(s.PreviewImageTop)},
        {"View", "ShowToolBar", b(s.ShowToolBar)},
        {"View", "ShowPreviewImg", b(s.ShowPreviewImg)},
        {"View", "ShowStatusLine", b(s.ShowStatusLine)},
        {"View", "ImageType", i(s.ImageType)},
        {"View", "AutoRotate", b(s.AutoRotate)},
        {"View", "SharedThumbnails", b(s.SharedThumbnails)},
    };
    // Once the add-pictures dialog was used; one line per value, so a
    // folder name with a line break is not kept.
    if (!s.AddPictureFolder.empty() && s.AddPictureFolder.find_first_of("\r\n") == std::string::npos)
        entries.push_back({"View", "AddPictureFolder", s.AddPictureFolder});
    return entries;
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
    const IniDocument doc = readIni(file);
    const AlbumSettings d;
    s.ThumbSize = readInt(doc, "Set", "ThumbSize", d.ThumbSize);
    s.BackGroundColor = readInt(doc, "Set", "BackGroundColor", d.BackGroundColor);
    s.PlayDelayTime = readInt(doc, "Set", "PlayDelayTime", d.PlayDelayTime);
    s.ShowPictureType = readInt(doc, "Set", "ShowPictureType", d.ShowPictureType);
    s.LoopPlay = readBool(doc, "Set", "LoopPlay", d.LoopPlay);
    s.PlayMusic = readBool(doc, "Set", "PlayMusic", d.PlayMusic);
    s.ShowComment = readBool(doc, "Set", "ShowComment", d.ShowComment);
    s.AnimateSwitch = readBool(doc, "Set", "AnimateSwitch", d.AnimateSwitch);
    s.LeftTreeWidth = readInt(doc, "Set", "LeftTreeWidth", d.LeftTreeWidth);
    s.ExifViewTop = readInt(doc, "Set", "ExifViewTop", d.ExifViewTop);
    s.PreviewImageTop = readInt(doc, "Set", "PreviewImageTop", s.ThumbSize + 2);
    s.ShowToolBar = readBool(doc, "View", "ShowToolBar", d.ShowToolBar);
    s.ShowPreviewImg = readBool(doc, "View", "ShowPreviewImg", d.ShowPreviewImg);
    s.ShowStatusLine = readBool(doc, "View", "ShowStatusLine", d.ShowStatusLine);
    s.ImageType = readInt(doc, "View", "ImageType", d.ImageType);
    s.AutoRotate = readBool(doc, "View", "AutoRotate", d.AutoRotate);
    s.SharedThumbnails = readBool(doc, "View", "SharedThumbnails", d.SharedThumbnails);
    s.AddPictureFolder = lookup(doc, "View", "AddPictureFolder").value_or(std::string());
}

void LoadSettings()
{
    LoadSettings(g_settingsFile, Settings);
    SetAutoRotate(Settings.AutoRotate);
    SetSharedThumbnails(Settings.SharedThumbnails);
}

void SaveSettings(const fs::path& file, const AlbumSettings& s)
{
    IniDocument doc = readIni(file);
    const std::vector<Entry> entries = entriesOf(s);

    std::string out;
    auto writeSection = [&](const std::string& name, const std::vector<IniLine>* kept) {
        out += "[" + name + "]\n";
        for (const Entry& e : entries)
            if (name == e.section)
                out += std::string(e.key) + "=" + e.value + "\n";
        if (!kept)
            return;
        for (const IniLine& l : *kept) {
            bool ours = false;
            for (const Entry& e : entries)
                ours = ours || (name == e.section && sameName(l.key, e.key));
            if (!ours && !l.key.empty())
                out += l.text + "\n";
        }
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

    QSaveFile saver(QString::fromStdString(file.string()));
    saver.setDirectWriteFallback(true);
    if (!saver.open(QIODevice::WriteOnly)
        || saver.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())
        || !saver.commit())
        throw Error("Unable to write to " + file.string());
}

void SaveSettings()
{
    SaveSettings(g_settingsFile, Settings);
}

} // namespace pictura::manager
