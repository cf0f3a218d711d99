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

    // Store a value at once. Throw pictura::Error when the store refuses.
    virtual void writeInteger(const std::string& name, std::int32_t value) = 0;
    virtual void writeString(const std::string& name, const std::string& value) = 0;
    virtual void deleteValue(const std::string& name) = 0;
};

// A key kept as an INI file under the user's configuration folder:
// "Software\Maker\Program" lives in $XDG_CONFIG_HOME/pictura/Software/Maker/Program.ini.
class IniRegistryKey : public RegistryKey {
public:
    // Throws pictura::Error for a key path that has an empty, "." or ".."
    // part, so that a key can never name a file outside the settings folder.
    explicit IniRegistryKey(const std::string& keyPath);

    std::optional<std::int32_t> readInteger(const std::string& name) const override;
    std::optional<std::string> readString(const std::string& name) const override;
    bool valueExists(const std::string& name) const override;
    void writeInteger(const std::string& name, std::int32_t value) override;
    void writeString(const std::string& name, const std::string& value) override;
    void deleteValue(const std::string& name) override;

    const std::filesystem::path& file() const { return m_file; }

    // The INI file that holds the key; throws like the constructor.
    static std::filesystem::path fileFor(const std::string& keyPath);

private:
    void store(const std::string& name, const std::string& text);

    std::filesystem::path m_file;
};

} // namespace pictura::platform
