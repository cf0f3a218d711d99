// SPDX-License-Identifier: GPL-3.0-or-later
#include "Webplib.h"

#include <mutex>

#include <dlfcn.h>

namespace pictura::picture {

namespace {

// The libraries' file names for the interfaces this code was built against.
constexpr const char* kWebpFile = PICTURA_WEBP_SONAME;
constexpr const char* kDemuxFile = PICTURA_WEBPDEMUX_SONAME;

struct Loaded {
    WebpLibrary library;
    std::string failure;
};

// Opens one of the libraries for the life of the process; null with the
// reason in `failure`.
void* open(const char* file, std::string& failure)
{
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        failure = std::string("the WebP library cannot be loaded (") + (error ? error : file) + ")";
    }
    return handle;
}

Loaded load()
{
    Loaded loaded;
    void* webp = open(kWebpFile, loaded.failure);
    void* demux = webp ? open(kDemuxFile, loaded.failure) : nullptr;
    if (!demux)
        return loaded;
    WebpLibrary& lib = loaded.library;
    const char* missing = nullptr;
#define PICTURA_WEBP_RESOLVE(handle, name)                                                         \
    lib.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                        \
    if (!lib.name && !missing)                                                                     \
        missing = #name;
#define PICTURA_WEBP_RESOLVE_MAIN(name) PICTURA_WEBP_RESOLVE(webp, name)
#define PICTURA_WEBP_RESOLVE_DEMUX(name) PICTURA_WEBP_RESOLVE(demux, name)
    PICTURA_WEBP_FUNCTIONS(PICTURA_WEBP_RESOLVE_MAIN)
    PICTURA_WEBPDEMUX_FUNCTIONS(PICTURA_WEBP_RESOLVE_DEMUX)
#undef PICTURA_WEBP_RESOLVE_DEMUX
#undef PICTURA_WEBP_RESOLVE_MAIN
#undef PICTURA_WEBP_RESOLVE
    if (missing)
        loaded.failure = std::string("the WebP library is too old: it has no ") + missing;
    return loaded;
}

} // namespace

const WebpLibrary* webpLibrary(std::string& why)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.failure.empty()) {
        why = loaded.failure;
        return nullptr;
    }
    return &loaded.library;
}

} // namespace pictura::picture
