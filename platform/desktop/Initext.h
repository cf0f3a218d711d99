// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pictura::platform {

// The text of a settings key's INI file, in the layout Qt's INI settings
// have always given these files: sections in the order of the file (new ones
// last), each "[Section]" then its keys sorted, one "key=value" a line,
// sections apart by an empty line; keys and values escaped as Qt escapes
// them. Reading and writing it here, rather than through QSettings, lets the
// file be read with a bound and replaced in one checked step, while existing
// files read as they always did.
class IniText {
public:
    // Parses the bytes of a file; lines that are not a section or a
    // key=value (comments, blank lines) are dropped, as Qt drops them.
    explicit IniText(const std::string& bytes = {});

    // The text stored under `key` in `section`; nullopt when it is missing.
    // A value that holds a list (unquoted commas) reads as an empty text.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    void setValue(const std::string& section, const std::string& key, const std::string& text);
    // True when the value was there.
    bool remove(const std::string& section, const std::string& key);

    std::string bytes() const;

    // Qt's escapes of a key and of a string value.
    static std::string escapedKey(const std::string& key);
    static std::string escapedValue(const std::string& text);

private:
    struct Entry {
        std::string key;    // as the program names it (unescaped)
        std::string value;  // as stored in the file (escaped)
    };
    struct Section {
        std::string name;   // unescaped; empty for keys outside any section
        std::vector<Entry> entries;
    };

    Section* find(const std::string& section);
    const Section* find(const std::string& section) const;

    std::vector<Section> m_sections;
};

} // namespace pictura::platform
