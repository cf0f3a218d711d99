// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pictura::platform {

// One settings key of the current user, holding named 32-bit integers and
// strings. Programs receive a key by reference, so tests can hand in an
// in-memory one.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // The value, or nullopt when it is missing (or, for an integer, when the
    // stored text is not a decimal 32-bit number).
    virtual std::optional<std::int32_t> readInteger(const std::string& name) const = 0;
    virtual std::optional<std::string> readString(const std::string& name) const = 0;
    virtual bool valueExists(const std::string& name) const = 0;

    // Store a value at once. Throw pictura::Error when the store refuses,
    // naming the store and the reason.
    virtual void writeInteger(const std::string& name, std::int32_t value) = 0;
    virtual void writeString(const std::string& name, const std::string& value) = 0;
    virtual void deleteValue(const std::string& name) = 0;
};

class IniText;

// A key kept as an INI file under the user's configuration folder:
// "Software\Maker\Program" lives in $XDG_CONFIG_HOME/pictura/Software/Maker/Program.ini,
// values in its section [Values], in the layout Qt's INI settings give it.
// Each read reads the file (at most a settings file's size, never a FIFO or
// a device); each write replaces it in one checked step. A file that cannot
// be read reads as holding nothing (problem() says why) and is never
// replaced.
class IniRegistryKey : public RegistryKey {
public:
    // Throws pictura::Error for a key path that has an empty, "." or ".."
    // part, so that a key can never name a file outside the settings folder.
    // Without a configuration folder (no HOME, no XDG_CONFIG_HOME) the key
    // holds nothing and refuses writes; problem() says so.
    explicit IniRegistryKey(const std::string& keyPath);

    std::optional<std::int32_t> readInteger(const std::string& name) const override;
    std::optional<std::string> readString(const std::string& name) const override;
    bool valueExists(const std::string& name) const override;
    void writeInteger(const std::string& name, std::int32_t value) override;
    void writeString(const std::string& name, const std::string& value) override;
    void deleteValue(const std::string& name) override;

    // The key's file; empty when there is no configuration folder.
    const std::filesystem::path& file() const { return m_file; }

    // Why the key's file cannot be read ("Cannot read the file X: it is a
    // FIFO ..."), for the program to tell the user once; nullopt when it
    // can be, or when there is none yet.
    std::optional<std::string> problem() const;

    // The INI file that holds the key; throws like the constructor, and
    // when there is no configuration folder (see configFolder()).
    static std::filesystem::path fileFor(const std::string& keyPath);

private:
    IniText load() const;
    // The file as it is, to be changed; throws when it cannot be read.
    IniText loadForChange() const;
    void store(const std::string& name, const std::string& text);

    // The key's file below the configuration folder; throws for a bad path.
    static std::filesystem::path relativeFileFor(const std::string& keyPath);

    std::string m_keyPath;
    std::filesystem::path m_file;  // empty when there is no configuration folder
    std::string m_noFolder;        // why there is none
};

} // namespace pictura::platform
