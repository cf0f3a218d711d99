#pragma once

// The show values the stub programs keep under their settings key: the
// names they are stored under, in the order they are written, and reading
// and writing them. S is a settings struct with std::int32_t members of
// those names. AutoRotate (turn pictures as the camera held them) comes last,
// after the six values every album release has kept.

#include <array>
#include <cstdint>
#include <utility>

#include "Error.h"
#include "RegistryKey.h"

namespace pictura {

template <class S>
inline constexpr std::array<std::pair<const char*, std::int32_t S::*>, 7> kShowValueFields{{
    {"PlayDelayTime", &S::PlayDelayTime},
    {"ShowPictureType", &S::ShowPictureType},
    {"LoopPlay", &S::LoopPlay},
    {"PlayMusic", &S::PlayMusic},
    {"ShowComment", &S::ShowComment},
    {"AnimateSwitch", &S::AnimateSwitch},
    {"AutoRotate", &S::AutoRotate},
}};

// Writes the values in their order. Throws pictura::Error when the store
// refuses a value; values written before it stay written.
template <class S>
void WriteShowValues(platform::RegistryKey& key, const S& values)
{
    for (const auto& [name, field] : kShowValueFields<S>)
        key.writeInteger(name, values.*field);
}

// Each stored value, or the one of `defaults` where it is missing. A key
// that holds none of them (a first start) is created with the defaults,
// so that the user finds every value in it; a store that refuses the write
// still gives the defaults.
template <class S>
S ReadShowValues(platform::RegistryKey& key, const S& defaults)
{
    S values = defaults;
    bool anyStored = false;
    for (const auto& [name, field] : kShowValueFields<S>) {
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
