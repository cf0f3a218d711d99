// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the video plugin (Videoplugin.h): MakeVideo behind the
// plugin's interface. The plugin exports this function only (pictura-video.map).
#include "Videoplugin.h"

// Standard library
#include <cstring>
#include <exception>
#include <memory>

// Qt
#include <QGuiApplication>

namespace pictura::video {

namespace {

class Maker final : public VideoMaker {
public:
    bool make(const VideoAlbum& album, const VideoOptions& options, const std::filesystem::path& target,
              const std::atomic<bool>& cancel, const std::function<void(const VideoProgress&)>& progress,
              VideoResult& result, std::string& failure) const noexcept override
    {
        try {
            // Captions are drawn with Qt's fonts, which need an application
            // object. A program without one (the command line) gets one for
            // the video's time; no window is shown, so no display is needed.
            std::unique_ptr<QGuiApplication> app;
            if (!QCoreApplication::instance()) {
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
                static int argc = 1;
                static char name[] = "pictura-video";
                static char* argv[] = {name, nullptr};
                app = std::make_unique<QGuiApplication>(argc, argv);
            }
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
