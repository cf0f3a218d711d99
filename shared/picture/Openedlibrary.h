// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to pictura_picture: a library opened when first needed (with
// dlopen) instead of at every program's start, kept open for the life of
// the process.

#include <mutex>
#include <string>

#include <dlfcn.h>

namespace pictura::picture {

// A library's table of functions, or why it cannot be used.
template <typename Library>
struct OpenedLibrary {
    Library library;
    std::string failure;
};

// Opens a library file; null with the reason, naming `what`, in `failure`.
inline void* openLibraryFile(const char* file, const char* what, std::string& failure)
{
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        failure = std::string(what) + " cannot be loaded (" + (error ? error : file) + ")";
    }
    return handle;
}

// The table `load` makes, made on the first call from any thread; null when
// the library cannot be used, with the reason in `why`.
template <typename Library>
const Library* openedOnce(OpenedLibrary<Library> (*load)(), std::string& why)
{
    static std::once_flag once;
    static OpenedLibrary<Library> opened;
    std::call_once(once, [load] { opened = load(); });
    if (!opened.failure.empty()) {
        why = opened.failure;
        return nullptr;
    }
    return &opened.library;
}

} // namespace pictura::picture
