#include "RegistryKey.h"

#include <charconv>
#include <system_error>

#include <QSettings>
#include <QString>

#include "Error.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace pictura::platform {

namespace {

const QString kGroup = QStringLiteral("Values");

QString valueKey(const std::string& name)
{
    // QSettings treats slashes as group separators; a value name is one name.
    QString key = QString::fromStdString(name);
    key.replace(QLatin1Char('/'), QLatin1Char('_'));
    key.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return kGroup + QLatin1Char('/') + key;
}

QString qpath(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

} // namespace

fs::path IniRegistryKey::fileFor(const std::string& keyPath)
{
    fs::path file = configFolder() / "pictura";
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
    : m_file(fileFor(keyPath))
{
}

std::optional<std::string> IniRegistryKey::readString(const std::string& name) const
{
    QSettings ini(qpath(m_file), QSettings::IniFormat);
    QVariant value = ini.value(valueKey(name));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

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
    QSettings ini(qpath(m_file), QSettings::IniFormat);
    return ini.contains(valueKey(name));
}

void IniRegistryKey::store(const std::string& name, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    QSettings ini(qpath(m_file), QSettings::IniFormat);
    ini.setValue(valueKey(name), QString::fromStdString(text));
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw Error("Unable to write to " + m_file.string());
}

void IniRegistryKey::writeInteger(const std::string& name, std::int32_t value)
{
    store(name, std::to_string(value));
}

void IniRegistryKey::writeString(const std::string& name, const std::string& value)
{
    store(name, value);
}

void IniRegistryKey::deleteValue(const std::string& name)
{
    QSettings ini(qpath(m_file), QSettings::IniFormat);
    if (!ini.contains(valueKey(name)))
        return;
    ini.remove(valueKey(name));
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw Error("Unable to write to " + m_file.string());
}

} // namespace pictura::platform
