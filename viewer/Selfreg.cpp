// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selfreg.h"

#include "RegistryKey.h"
#include "Showvalues.h"

namespace pictura::viewer {

ViewerSettings LoadSettings(platform::RegistryKey& key)
{
    // No defaults or ranges are applied here; ReadShowValues supplies them.
    return ReadShowValues(key);
}

void SaveSettings(platform::RegistryKey& key, const ViewerSettings& settings)
{
    // Any pictura::Error from WriteShowValues reaches the caller.
    WriteShowValues(key, settings);
}

} // namespace pictura::viewer
