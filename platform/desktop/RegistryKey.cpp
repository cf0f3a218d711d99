// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryKey.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "Error.h"
#include "Initext.h"
#include "Paths.h"
#include "Userfile.h"

namespace fs = std::filesystem;

namespace pictura::platform {

namespace {

// Every value of the key lives in this one section, so a value name can never become a group of
// its own.
const std::string kGroup = "Values";

// Both kinds of slash become an underscore, so "Window/Left" and "Window\Left" are both stored as
// "Window_Left"; a name that already reads "Window_Left" shares that entry.
std::string valueKey(const std::string& name)
{
    // Slashes would split the name into groups; a value name is one name.
    std::string key = name;
    std::replace(key.begin(), key.end(), '/', '_');
    std::replace(key.begin(), key.end(), '\\', '_');
    return key;
}

} // namespace

// Unlike the constructor, this lets the Error from configFolder() reach the caller when there is
// no configuration folder.
fs::path IniRegistryKey::fileFor(const std::string& keyPath)
{
    return configFolder() / "pictura" / relativeFileFor(keyPath);
}

// Either slash separates parts, and only the last part gets ".ini": "Software\Maker\Program" gives
// Software/Maker/Program.ini. A leading or trailing slash or a doubled one makes an empty part, so
// addPart throws.
fs::path IniRegistryKey::relativeFileFor(const std::string& keyPath)
{
    fs::path file;
    std::string part;
    auto addPart = [&](bool last) {
        if (part.empty() || part == "." || part == "..")
            throw Error("Invalid settings key: " + keyPath);
        file /= last ? part + ".ini" : part;
        part.clear();
    };
    for (char c : keyPath) {
        if (c == '\\' || c == '/')
            addPart(false);
        else
            part += c;
    }
    addPart(true);
    return file;
}

IniRegistryKey::IniRegistryKey(const std::string& keyPath)
    : m_keyPath(keyPath)
{
    // Worked out before the try, so a bad key path throws out of the constructor instead of being
    // caught and taken for a missing folder.
    const fs::path relative = relativeFileFor(keyPath);
    try {
        m_file = configFolder() / "pictura" / relative;
    } catch (const Error& e) {
        // Without a configuration folder the key holds nothing and refuses
        // writes; the program still runs with its defaults.
        m_noFolder = e.what();
    }
}

// The file is read only to learn whether reading throws; its content is thrown away.
std::optional<std::string> IniRegistryKey::problem() const
{
    if (m_file.empty())
        return m_noFolder + " The stored settings are not used.";
    try {
        readUserFile(m_file);
    } catch (const Error& e) {
        return std::string(e.what()) + " The stored settings are not used.";
    }
    return std::nullopt;
}

// A file that is not there (an empty optional) reads as empty text, like one that cannot be read.
IniText IniRegistryKey::load() const
{
    if (m_file.empty())
        return IniText();
    try {
        return IniText(readUserFile(m_file).value_or(std::string()));
    } catch (const Error&) {
        // Reported by problem(); reading goes on with nothing stored.
        return IniText();
    }
}

std::optional<std::string> IniRegistryKey::readString(const std::string& name) const
{
    return load().value(kGroup, valueKey(name));
}

// from_chars must use up the whole text: "42" gives 42, but "42a", " 42", "+42", an empty text or
// a number beyond the int32 range give nullopt.
std::optional<std::int32_t> IniRegistryKey::readInteger(const std::string& name) const
{
    std::optional<std::string> text = readString(name);
    if (!text)
        return std::nullopt;
    std::int32_t value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool IniRegistryKey::valueExists(const std::string& name) const
{
    return readString(name).has_value();
}

// Unlike load(), a read failure throws here, so a write never replaces an unreadable file with one
// holding only the new value.
IniText IniRegistryKey::loadForChange() const
{
    if (m_file.empty())
        throw Error("Unable to write to the settings key " + m_keyPath + ": " + m_noFolder);
    try {
        return IniText(readUserFile(m_file).value_or(std::string()));
    } catch (const Error& e) {
        // What is there cannot be kept, so it is not replaced.
        throw Error("Unable to write to " + m_file.string() + ": its present content cannot be read back, so it "
                    "is left as it is. " + e.what());
    }
}

void IniRegistryKey::store(const std::string& name, const std::string& text)
{
    std::error_code ec;
    // Errors are ignored here; with no configuration folder m_file is empty and loadForChange()
    // throws just after.
    fs::create_directories(m_file.parent_path(), ec);
    IniText ini = loadForChange();
    ini.setValue(kGroup, valueKey(name), text);
    replaceUserFile(m_file, ini.bytes());
}

void IniRegistryKey::writeInteger(const std::string& name, std::int32_t value)
{
    store(name, std::to_string(value));
}

void IniRegistryKey::writeString(const std::string& name, const std::string& value)
{
    store(name, value);
}

// A value that is not stored leaves the file untouched, yet no folder or an unreadable file still
// throws before that is known.
void IniRegistryKey::deleteValue(const std::string& name)
{
    IniText ini = loadForChange();
    if (!ini.remove(kGroup, valueKey(name)))
        return;
    replaceUserFile(m_file, ini.bytes());
}

} // namespace pictura::platform
