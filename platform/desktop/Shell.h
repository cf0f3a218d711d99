#pragma once

#include <filesystem>

namespace pictura::platform {

// Opens a file (a manual, a picture) with the desktop's default program for
// its type. Returns false when the desktop reports that it could not.
bool shellOpen(const std::filesystem::path& file);

} // namespace pictura::platform
