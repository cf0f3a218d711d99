// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the video plugin (Videoplugin.h): MakeVideo behind the
// plugin's interface. The plugin exports this function only (pictura-video.map).
#include "Videoplugin.h"

// Standard library
#include <cstring>
#include <exception>

namespace pictura::video {

namespace {

class Maker final : public VideoMaker {
public:
    bool make(const VideoAlbum& album, const VideoOptions& options, const std::filesystem::path& target,
              const std::atomic<bool>& cancel, const std::function<void(const VideoProgress&)>& progress,
              VideoResult& result, std::string& failure) const noexcept override
    {
        try {
            result = MakeVideo(album, options, target, cancel, progress);
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "The video could not be made: unknown failure";
        }
        return false;
    }
};

} // namespace

} // namespace pictura::video

extern "C" __attribute__((visibility("default"))) const pictura::video::VideoMaker*
pictura_video_maker(const char* version)
{
    static const pictura::video::Maker maker;
    return version && std::strcmp(version, PICTURA_VERSION) == 0 ? &maker : nullptr;
}
