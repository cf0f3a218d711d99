// SPDX-License-Identifier: GPL-3.0-or-later
#include "Videoplugin.h"

// Standard library
#include <map>
#include <mutex>
#include <system_error>

// System
#include <dlfcn.h>

namespace fs = std::filesystem;

namespace pictura::video {

VideoPluginError::VideoPluginError(const std::string& reason)
    : Error(std::string(PICTURA_PRODUCT_NAME) + " cannot make videos: " + reason), m_reason(reason)
{
}

fs::path videoPluginFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute())
        throw VideoPluginError("the program's own file cannot be found (/proc/self/exe"
                               + (ec ? ": " + ec.message() : std::string()) + ")");
    return exe.parent_path();
}

const VideoMaker& loadVideoPlugin(const fs::path& programFolder)
{
    // A name without a slash would be searched for in the system's library
    // folders: only the file in the given folder is loaded.
    const fs::path file = programFolder / kVideoPluginFile;
    if (!file.is_absolute())
        throw VideoPluginError(file.string() + ": not an absolute path");
    // A program whose own file cannot be known may have been given its
    // folder from the current folder: nothing is loaded then.
    videoPluginFolder();

    static std::mutex lock;
    static std::map<fs::path, const VideoMaker*> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto found = loaded.find(file); found != loaded.end())
        return *found->second;

    // Never closed: the plugin's threads and its libraries' state live as
    // long as the process.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        throw VideoPluginError(error ? error : file.string() + ": cannot be loaded");
    }
    ::dlerror();
    const auto entry = reinterpret_cast<VideoMakerEntry>(::dlsym(handle, kVideoMakerEntry));
    if (!entry) {
        const char* error = ::dlerror();
        const std::string reason = error ? error : file.string() + ": " + kVideoMakerEntry + " is missing";
        ::dlclose(handle);
        throw VideoPluginError(reason);
    }
    const VideoMaker* maker = entry(PICTURA_VERSION);
    if (!maker) {
        ::dlclose(handle);
        throw VideoPluginError(file.string() + ": not made for version " PICTURA_VERSION);
    }
    loaded.emplace(file, maker);
    return *maker;
}

VideoResult MakeVideoWith(const VideoMaker& maker, const VideoAlbum& album, const VideoOptions& options,
                          const fs::path& target, const std::atomic<bool>& cancel,
                          const std::function<void(const VideoProgress&)>& progress)
{
    VideoResult result;
    std::string failure;
    if (!maker.make(album, options, target, cancel, progress, result, failure))
        throw Error(failure);
    return result;
}

} // namespace pictura::video
