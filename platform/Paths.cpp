/*
 * Finds the program's folders on Linux and resolves the paths stored in the catalogue. The program
 * folder comes from /proc/self/exe. The data folder is an override, or a writable program folder
 * outside /usr, or the XDG data folder. There are also a config folder and a private temp folder.
 * XDG variables count only when they hold absolute paths, and a missing HOME falls back to /tmp.
 * Folders that cannot be made raise pictura::Error.
 */
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"

namespace fs = std::filesystem;

namespace pictura::platform {

namespace {

fs::path homeFolder()
{
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    return "/tmp";
}

fs::path xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    // Relative values are ignored, as the XDG base directory rules require.
    if (const char* value = std::getenv(variable); value && *value && value[0] == '/')
        return value;
    return homeFolder() / fallbackBelowHome;
}

bool isWritableFolder(const fs::path& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void createFolders(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An error counts only when no directory exists afterwards, so an existing folder passes.
    if (ec && !fs::is_directory(folder))
        throw Error("Can not create directory " + folder.string() + ": " + ec.message());
}

} // namespace

fs::path programFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the working folder stands in.
    if (ec || exe.empty())
        return fs::current_path();
    return exe.parent_path();
}

fs::path dataFolder(const std::optional<fs::path>& override)
{
    if (override) {
        createFolders(*override);
        return fs::absolute(*override);
    }
    fs::path program = programFolder();
    if (keepsDataBesideProgram(program))
        return program;
    fs::path data = xdgFolder("XDG_DATA_HOME", ".local/share") / "pictura";
    createFolders(data);
    return data;
}

bool keepsDataBesideProgram(const fs::path& programFolder)
{
    const fs::path system = "/usr";
    // The comparison is by path component. /usr/bin matches, so it keeps no data there, while
    // /usrlocal/bin does not match.
    const auto [end, unused] = std::mismatch(system.begin(), system.end(), programFolder.begin(),
                                             programFolder.end());
    if (end == system.end())
        return false;
    return isWritableFolder(programFolder);
}

fs::path configFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

fs::path privateTempFolder()
{
    fs::path base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        base = runtime;
    else
        base = xdgFolder("XDG_CACHE_HOME", ".cache");
    createFolders(base);
    fs::path folder = base / "pictura";
    // EEXIST is accepted here; the lstat check below decides whether the existing entry is usable.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Error("Can not create directory " + folder.string() + ": " + std::strerror(errno));
    // The folder must be a real folder of ours that nobody else can enter.
    struct stat st {};
    // lstat does not follow links, so a symlink planted in its place fails S_ISDIR. A folder owned
    // by another user fails too.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw Error("Temporary folder is not private: " + folder.string());
    // Group and other bits are stripped from an existing folder of ours.
    if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw Error("Temporary folder is not private: " + folder.string());
    return folder;
}

fs::path resolveStoredPath(const std::string& stored)
{
    fs::path path(stored);
    // A name holding backslashes is first tried as is. If "photos\a.jpg" does not exist, it
    // becomes "photos/a.jpg", which is then joined to the program folder.
    if (stored.find('\\') != std::string::npos) {
        fs::path asIs = path.is_absolute() ? path : programFolder() / path;
        std::error_code ec;
        if (!fs::exists(asIs, ec)) {
            std::string converted = stored;
            for (char& c : converted)
                if (c == '\\')
                    c = '/';
            path = converted;
        }
    }
    if (path.is_relative())
        path = programFolder() / path;
    // Removes "." and ".." lexically, without looking at the disk.
    return path.lexically_normal();
}

} // namespace pictura::platform
