// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the units of the video library (internal).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace pictura::video {

// The text FFmpeg gives for one of its error codes.
inline std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Failures reach the user as errors of ours; the libraries' own chatter
// (warnings about damaged input, encoder statistics) would only clutter the
// terminal. Called before any FFmpeg library is used.
inline void quietFfmpeg()
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The file's extension with its dot, in lower case ("" when none).
inline std::string lowerExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace pictura::video
