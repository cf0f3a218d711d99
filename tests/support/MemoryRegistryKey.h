// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <map>
#include <string>

#include "Error.h"
#include "RegistryKey.h"

namespace pictura::test {

// A settings key held in memory, for tests of code that takes a
// platform::RegistryKey. Set `refuseWrites` to make every write fail as a
// full or read-only store would.
class MemoryRegistryKey : public platform::RegistryKey {
public:
    // Every value is kept as text: writeInteger stores the decimal form, so readString also
    // returns integers, as text.
    std::map<std::string, std::string> values;
    bool refuseWrites = false;

    std::optional<std::int32_t> readInteger(const std::string& name) const override
    {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        std::int32_t v = 0;
        const std::string& t = it->second;
        // The whole text must be a decimal that fits in int32: "12x", "", " 7" and "3000000000"
        // all give nullopt, while "-5" gives -5.
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || p != t.data() + t.size())
            return std::nullopt;
        return v;
    }
    std::optional<std::string> readString(const std::string& name) const override
    {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    bool valueExists(const std::string& name) const override { return values.count(name) != 0; }
    void writeInteger(const std::string& name, std::int32_t value) override { store(name, std::to_string(value)); }
    void writeString(const std::string& name, const std::string& value) override { store(name, value); }
    // With refuseWrites it throws even when the name is absent; otherwise a missing name leaves
    // the map unchanged.
    void deleteValue(const std::string& name) override
    {
        if (refuseWrites)
            throw Error("Unable to write to memory key");
        values.erase(name);
    }

private:
    void store(const std::string& name, const std::string& text)
    {
        // The throw comes before any change, so a refused write leaves values as they were.
        if (refuseWrites)
            throw Error("Unable to write to memory key");
        values[name] = text;
    }
};

} // namespace pictura::test
