// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace pictura::test {

// Every test program runs headless and keeps per-user settings away from the
// real home folder: offscreen Qt, dummy audio, a private configuration folder
// (and cache, so no thumbnail reaches the desktop's).
inline void prepareEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef PICTURA_TEST_BIN_DIR
    setenv("PICTURA_BIN_DIR", PICTURA_TEST_BIN_DIR, 0);
#endif
    static std::string config;
    static pid_t owner = 0;
    if (config.empty()) {
        char templ[] = "/tmp/pictura-config-XXXXXX";
        if (mkdtemp(templ)) {
            config = templ;
            owner = getpid();
            // Gone with the test program (not with a child it forked).
            std::atexit([] {
                std::error_code ignored;
                if (getpid() == owner)
                    std::filesystem::remove_all(config, ignored);
            });
        }
    }
    if (!config.empty()) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", config.c_str(), 1);
        setenv("XDG_CACHE_HOME", (config + "/cache").c_str(), 1);
    }
}

} // namespace pictura::test
