#pragma once

// The show values the stub programs keep under their settings key (the
// viewer's and the screen saver's own key), with their defaults, and the
// one reader and writer of them.

#include <array>
#include <cstdint>
#include <utility>

#include "Error.h"
#include "RegistryKey.h"

namespace pictura {

// The six values every album release has kept, then AutoRotate (turn
// pictures as the camera held them). Member defaults are the defaults of a
// missing value.
struct ShowValues {
    std::int32_t PlayDelayTime = 10;  // seconds; the dialogs offer 1 ... 30
    std::int32_t ShowPictureType = 2; // 0 original size, 1 full screen, other fit visible
    std::int32_t LoopPlay = 0;
    std::int32_t PlayMusic = 1;
    std::int32_t ShowComment = 1;
    std::int32_t AnimateSwitch = 1;
    std::int32_t AutoRotate = 1;

    bool operator==(const ShowValues&) const = default;
};

// The names the values are stored under, in the order they are written.
inline constexpr std::array<std::pair<const char*, std::int32_t ShowValues::*>, 7> kShowValueFields{{
    {"PlayDelayTime", &ShowValues::PlayDelayTime},
    {"ShowPictureType", &ShowValues::ShowPictureType},
    {"LoopPlay", &ShowValues::LoopPlay},
    {"PlayMusic", &ShowValues::PlayMusic},
    {"ShowComment", &ShowValues::ShowComment},
    {"AnimateSwitch", &ShowValues::AnimateSwitch},
    {"AutoRotate", &ShowValues::AutoRotate},
}};

// Writes the values in their order. Throws pictura::Error when the store
// refuses a value; values written before it stay written.
inline void WriteShowValues(platform::RegistryKey& key, const ShowValues& values)
{
    for (const auto& [name, field] : kShowValueFields)
        key.writeInteger(name, values.*field);
}

// Each stored value, or its default where it is missing (or not a number).
// A key that holds none of them (a first start) is created with the
// defaults, so that the user finds every value in it; a store that refuses
// the write still gives the defaults.
inline ShowValues ReadShowValues(platform::RegistryKey& key)
{
    const ShowValues defaults;
    ShowValues values;
    bool anyStored = false;
    for (const auto& [name, field] : kShowValueFields) {
        anyStored = anyStored || key.valueExists(name);
        values.*field = key.readInteger(name).value_or(defaults.*field);
    }
    if (!anyStored) {
        try {
            WriteShowValues(key, defaults);
        } catch (const Error&) {
        }
    }
    return values;
}

} // namespace pictura
