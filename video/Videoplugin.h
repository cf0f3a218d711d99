// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Videos are rendered by a plugin, pictura-video.so, that lies beside the
// programs and is loaded only when a video is made: it alone links FFmpeg's
// libraries and FluidSynth, whose loading (and start-up work) would
// otherwise slow down every start of every program. The programs link the
// rest of Makevideo.h (the album, the options, containerFor) without them.
//
// The plugin is looked for in the running program's own folder only (never
// through an environment variable or the current folder), and it must come
// from the same version as the program.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "Error.h"
#include "Makevideo.h"

namespace pictura::video {

// The plugin's file name in the programs' folder.
inline constexpr const char* kVideoPluginFile = "pictura-video.so";

// What the plugin offers: one object that lives as long as the process. No
// exception leaves it, so none crosses the library boundary.
class VideoMaker {
public:
    // MakeVideo(). Returns true with `result` filled, or false with the text
    // of the error MakeVideo threw in `failure`.
    virtual bool make(const VideoAlbum& album, const VideoOptions& options, const std::filesystem::path& target,
                      const std::atomic<bool>& cancel, const std::function<void(const VideoProgress&)>& progress,
                      VideoResult& result, std::string& failure) const noexcept = 0;

protected:
    ~VideoMaker() = default;
};

// The plugin's one exported function: its maker when `version` is the
// version it was built as, else null.
extern "C" {
using VideoMakerEntry = const VideoMaker* (*)(const char* version);
}
inline constexpr const char* kVideoMakerEntry = "pictura_video_maker";

// The plugin cannot be loaded. what() is the whole message for the user;
// reason() the loader's own text, which names the file.
class VideoPluginError : public Error {
public:
    explicit VideoPluginError(const std::string& reason);
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

// The folder of the running program's file (/proc/self/exe). Throws
// VideoPluginError when it cannot be read.
std::filesystem::path videoPluginFolder();

// The plugin in `programFolder` (an absolute path), loaded on the first call
// for that file and kept loaded until the process ends. Throws
// VideoPluginError when the file is missing, cannot be loaded or comes from
// another version, or when the running program's file cannot be known.
const VideoMaker& loadVideoPlugin(const std::filesystem::path& programFolder);

// MakeVideo() through the plugin, with its contract: throws pictura::Error
// with the plugin's text.
VideoResult MakeVideoWith(const VideoMaker& maker, const VideoAlbum& album, const VideoOptions& options,
                          const std::filesystem::path& target, const std::atomic<bool>& cancel,
                          const std::function<void(const VideoProgress&)>& progress = {});

} // namespace pictura::video
