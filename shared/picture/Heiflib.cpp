// SPDX-License-Identifier: GPL-3.0-or-later
#include "Heiflib.h"

#include "Openedlibrary.h"

namespace pictura::picture {

namespace {

// The library's file name for the interface this code was built against.
constexpr const char* kHeifFile = PICTURA_HEIF_SONAME;

// Opens the library file, resolves every function listed in PICTURA_HEIF_FUNCTIONS, then
// initialises the library. Each failure is reported as text in loaded.failure rather than thrown.
OpenedLibrary<HeifLibrary> load()
{
    OpenedLibrary<HeifLibrary> loaded;
    // Its codecs' plugins and threads stay with it.
    void* handle = openLibraryFile(kHeifFile, "libheif", loaded.failure);
    if (!handle)
        return loaded;
    HeifLibrary& lib = loaded.library;
    const char* missing = nullptr;
// Each pointer is looked up by the function's own name and cast to that function's type. Only the
// first name not found is kept, for the message.
#define PICTURA_HEIF_RESOLVE(name)                                                                 \
    lib.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                        \
    if (!lib.name && !missing)                                                                     \
        missing = #name;
    PICTURA_HEIF_FUNCTIONS(PICTURA_HEIF_RESOLVE)
#undef PICTURA_HEIF_RESOLVE
    if (missing) {
        loaded.failure = std::string(kHeifFile) + " is too old: it has no " + missing;
        return loaded;
    }
    // heif_init is reached only once every function has resolved. If it fails, the pointers stay
    // filled but failure holds the library's message, or a stock reason when it gives none.
    const heif_error init = lib.heif_init(nullptr);
    if (init.code != heif_error_Ok)
        loaded.failure = std::string("libheif cannot start: ")
                         + (init.message && *init.message ? init.message : "no reason given");
    return loaded;
}

} // namespace

const HeifLibrary* heifLibrary(std::string& why)
{
    return openedOnce(&load, why);
}

} // namespace pictura::picture
