// SPDX-License-Identifier: GPL-3.0-or-later
// The picture commands as the program lists them; their code is loaded from
// the plugin when one of them runs.
#include "Picturecommands.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include <dlfcn.h>

#include "Error.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

[[noreturn]] void cannotLoad(const std::string& reason)
{
    throw Error("pictura-cli cannot read pictures: " + reason);
}

PictureCommandEntry loadPlugin()
{
    static PictureCommandEntry entry = nullptr;
    if (entry)
        return entry;
    // Only the file beside the program is loaded, never one found by name in
    // the system's library folders.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute())
        cannotLoad("the program's own file cannot be found (/proc/self/exe)");
    const fs::path file = exe.parent_path() / kPicturePluginFile;
    // Never closed: the picture libraries' threads and state live as long
    // as the process.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        cannotLoad(error ? error : file.string() + ": cannot be loaded");
    }
    ::dlerror();
    entry = reinterpret_cast<PictureCommandEntry>(::dlsym(handle, kPicturePluginEntry));
    if (!entry) {
        const char* error = ::dlerror();
        cannotLoad(error ? error : file.string() + ": " + kPicturePluginEntry + " is missing");
    }
    return entry;
}

std::function<int(Context&)> fromPlugin(const char* name)
{
    return [name](Context& context) {
        const PictureCommandRun run = loadPlugin()(PICTURA_VERSION, name);
        if (!run)
            cannotLoad(std::string(kPicturePluginFile) + " is not made for version " PICTURA_VERSION);
        return run(context);
    };
}

} // namespace

std::vector<Command> pictureCommands()
{
    return {
        {"exif", "FILE  print the EXIF rows of a picture (label TAB value), its recorded pixel "
                 "size and its thumbnail size",
         fromPlugin("exif")},
        {"thumbnails", "[--large] PATH...  make the desktop's shared thumbnails of pictures and "
                       "of the pictures (JPEG, HEIC, AVIF, WebP, PNG) in folders (and their subfolders), printing cached, "
                       "made or failed with each",
         fromPlugin("thumbnails")},
    };
}

} // namespace pictura::cli
