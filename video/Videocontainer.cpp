// SPDX-License-Identifier: GPL-3.0-or-later
// The container a video's target asks for (Videoencoder.h), apart from the
// encoder: the programs check the name before the plugin is loaded, and the
// plugin needs no album code.
#include "Videoencoder.h"

// Standard library
#include <algorithm>
#include <cctype>
#include <string>

namespace pictura::video {

VideoContainer containerFor(const std::filesystem::path& target)
{
    std::string ext = target.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".mp4" || ext == ".m4v" || ext == ".mov")
        return VideoContainer::Mp4;
    if (ext == ".webm")
        return VideoContainer::WebM;
    throw Error("Cannot make a video of the type \"" + ext
                + "\": choose a file name ending in .mp4 or .webm.");
}

} // namespace pictura::video
