// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>

namespace pictura::platform {

// Opens a file (a manual, a picture) with the desktop's default program for
// its type. Returns false when the desktop reports at once that it could
// not. The desktop's opener may find out only later that no program takes
// the file: `failedLater` is then called on the program's event loop.
bool shellOpen(const std::filesystem::path& file, std::function<void()> failedLater = {});

} // namespace pictura::platform
