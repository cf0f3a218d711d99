// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Showvalues.h"
#include "Slideshow.h"

namespace pictura::platform {
class RegistryKey;
}

// The viewer's show settings, kept per user in one settings key that every
// self-running album on the machine shares.
namespace pictura::viewer {

// The key that holds the settings.
inline constexpr const char* kRunshowKey = "SOFTWARE\\VellumoRunshow";

// The settings with their defaults. Values are brought into their ranges
// when read (kShowValueFields).
using ViewerSettings = ShowValues;

// Each stored value, or its default where it is missing (or not a number). A
// key that holds none of them is created with the defaults.
ViewerSettings LoadSettings(platform::RegistryKey& key);

// Writes all values in the order PlayDelayTime, ShowPictureType,
// LoopPlay, PlayMusic, ShowComment, AnimateSwitch, AutoRotate. Throws pictura::Error
// when the store refuses a value; values written before it stay written.
void SaveSettings(platform::RegistryKey& key, const ViewerSettings& settings);

} // namespace pictura::viewer
