// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scratch folder of a fuzz target: made on first use under /tmp and
// removed when the process exits.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace pictura::fuzz {

// /tmp/fuzz-<name>-XXXXXX; one per process, named at the first call.
inline const std::filesystem::path& scratchFolder(const char* name)
{
    static const std::filesystem::path path = [name] {
        // A plain array outlives every static destructor, so the exit
        // handler can still use it.
        static char templ[128];
        std::snprintf(templ, sizeof templ, "/tmp/fuzz-%s-XXXXXX", name);
        if (!mkdtemp(templ))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(templ, ec);
        });
        return std::filesystem::path(templ);
    }();
    return path;
}

// The empty folder "run" in the scratch folder, for one input.
inline std::filesystem::path freshRunFolder(const char* name)
{
    const std::filesystem::path dir = scratchFolder(name) / "run";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace pictura::fuzz
