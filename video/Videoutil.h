#pragma once

// Small helpers shared by the units of the video library (internal).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace pictura::video {

// The text FFmpeg gives for one of its error codes.
inline std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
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
