// SPDX-License-Identifier: GPL-3.0-or-later
#include "Webplib.h"

#include "Openedlibrary.h"

namespace pictura::picture {

namespace {

// The libraries' file names for the interfaces this code was built against.
constexpr const char* kWebpFile = PICTURA_WEBP_SONAME;
constexpr const char* kDemuxFile = PICTURA_WEBPDEMUX_SONAME;

// The demuxer library is opened only once the main one has opened. Any opening failure leaves its
// reason in loaded.failure, and no function is resolved.
OpenedLibrary<WebpLibrary> load()
{
    OpenedLibrary<WebpLibrary> loaded;
    void* webp = openLibraryFile(kWebpFile, "the WebP library", loaded.failure);
    void* demux = webp ? openLibraryFile(kDemuxFile, "the WebP library", loaded.failure) : nullptr;
    if (!demux)
        return loaded;
    WebpLibrary& lib = loaded.library;
    const char* missing = nullptr;
// Each name is looked up with dlsym in its own library and cast to the type of the declared
// function. Every name is tried, but only the first missing one is recorded.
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
    // openedOnce runs load a single time and reports its failure through why.
    return openedOnce(&load, why);
}

} // namespace pictura::picture
