// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The show values the stub programs keep under their settings key (the
// viewer's and the screen saver's own key), with their defaults, and the
// one reader and writer of them.

#include <array>
#include <cstdint>
#include <utility>

#include "Error.h"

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

// How a stored number is brought into a value's range.
enum class ShowValueRule {
    Clamp,   // to the nearest end of the range
    Flag,    // any non-zero number is 1
    Choice,  // a number that names no choice is the default
};

struct ShowValueField {
    const char* name;
    std::int32_t ShowValues::*field;
    ShowValueRule rule;
    std::int32_t min;
    std::int32_t max;
};

// The names the values are stored under, in the order they are written, and
// the values each may take.
inline constexpr std::array<ShowValueField, 7> kShowValueFields{{
    {"PlayDelayTime", &ShowValues::PlayDelayTime, ShowValueRule::Clamp, 1, 30},
    {"ShowPictureType", &ShowValues::ShowPictureType, ShowValueRule::Choice, 0, 2},
    {"LoopPlay", &ShowValues::LoopPlay, ShowValueRule::Flag, 0, 1},
    {"PlayMusic", &ShowValues::PlayMusic, ShowValueRule::Flag, 0, 1},
    {"ShowComment", &ShowValues::ShowComment, ShowValueRule::Flag, 0, 1},
    {"AnimateSwitch", &ShowValues::AnimateSwitch, ShowValueRule::Flag, 0, 1},
    {"AutoRotate", &ShowValues::AutoRotate, ShowValueRule::Flag, 0, 1},
}};

// A stored number brought into the field's range; `fallback` is the
// default of a Choice.
inline std::int32_t ShowValueInRange(const ShowValueField& f, std::int32_t stored, std::int32_t fallback)
{
    switch (f.rule) {
    case ShowValueRule::Flag:
        return stored != 0 ? 1 : 0;
    case ShowValueRule::Choice:
        return stored >= f.min && stored <= f.max ? stored : fallback;
    case ShowValueRule::Clamp:
        break;
    }
    return stored < f.min ? f.min : stored > f.max ? f.max : stored;
}

// Writes the values in their order, each brought into its range, into a
// settings key (platform::RegistryKey). Throws pictura::Error when the store
// refuses a value; values written before it stay written.
template <class Key>
void WriteShowValues(Key& key, const ShowValues& values)
{
    const ShowValues defaults;
    for (const ShowValueField& f : kShowValueFields)
        key.writeInteger(f.name, ShowValueInRange(f, values.*f.field, defaults.*f.field));
}

// Each stored value brought into its range, or its default where it is
// missing (or not a number). A key that holds none of them (a first start)
// is created with the defaults, so that the user finds every value in it; a
// store that refuses the write still gives the defaults.
template <class Key>
ShowValues ReadShowValues(Key& key)
{
    const ShowValues defaults;
    ShowValues values;
    bool anyStored = false;
    for (const ShowValueField& f : kShowValueFields) {
        anyStored = anyStored || key.valueExists(f.name);
        const std::int32_t fallback = defaults.*f.field;
        values.*f.field = ShowValueInRange(f, key.readInteger(f.name).value_or(fallback), fallback);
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
