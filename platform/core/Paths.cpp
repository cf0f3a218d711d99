// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Error.h"

namespace fs = std::filesystem;

namespace pictura::platform {

namespace {

// The variable counts only when set and absolute, as the XDG rules ask; otherwise the folder lies
// below home. For example, XDG_DATA_HOME unset and HOME=/home/u with ".local/share" give
// /home/u/.local/share.
fs::path xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    if (const char* value = std::getenv(variable); value && *value && value[0] == '/')
        return value;
    const std::optional<fs::path> home = homeFolder();
    // Never a stand-in such as /tmp, where anybody could have made the
    // folder first.
    if (!home)
        throw Error(std::string("Cannot find the home folder: HOME is not set and the password database "
                                "names none for this user, so there is no folder for the settings and "
                                "the data (")
                    + variable + " is not set either). Start the program with --data FOLDER.");
    return *home / fallbackBelowHome;
}

bool isWritableFolder(const fs::path& folder)
{
    // access() checks with the real user id; write and search permission are both needed to create
    // files inside.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void createFolders(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories can report an error when another process made the folder first; the
    // folder counts as made when it is a folder afterwards.
    if (ec && !fs::is_directory(folder))
        throw Error("Can not create directory " + folder.string() + ": " + ec.message());
}

} // namespace

std::optional<fs::path> homeFolder()
{
    // An absolute HOME wins; otherwise the password database entry of the effective user is asked.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit; 16384 bytes are tried then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r answers ERANGE when the buffer is too small; doubling from 16384 stops after six
    // rounds at 1 MiB, and found then stays null.
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    if (found && found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

fs::path programFolder()
{
    std::error_code ec;
    // Without /proc the link cannot be read, and the current folder stands in for the program's
    // folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return fs::current_path();
    return exe.parent_path();
}

fs::path resourceFolder(const fs::path& programFolder)
{
    std::error_code ec;
    // A program folder holding a sample or manual subfolder keeps its resources itself, as in a
    // build or an unpacked tree.
    if (fs::is_directory(programFolder / "sample", ec) || fs::is_directory(programFolder / "manual", ec))
        return programFolder;
    // <prefix>/lib/pictura -> <prefix>/share/pictura
    const fs::path shared = programFolder.parent_path().parent_path() / "share" / "pictura";
    // Applies only to an installed layout: /opt/x/lib/pictura gives /opt/x/share/pictura when that
    // folder exists.
    if (programFolder.filename() == "pictura" && fs::is_directory(shared, ec))
        return shared;
    return programFolder;
}

fs::path resourceFolder()
{
    return resourceFolder(programFolder());
}

fs::path dataFolder(const std::optional<fs::path>& override)
{
    // A given folder is created when missing and made absolute against the current folder.
    if (override) {
        createFolders(*override);
        return fs::absolute(*override);
    }
    fs::path program = programFolder();
    // A program outside /usr whose folder it may write keeps its data beside itself.
    if (keepsDataBesideProgram(program))
        return program;
    fs::path data = xdgFolder("XDG_DATA_HOME", ".local/share") / "pictura";
    createFolders(data);
    return data;
}

bool keepsDataBesideProgram(const fs::path& programFolder)
{
    const fs::path system = "/usr";
    // mismatch compares whole path components, so /usr/lib/pictura starts with "/" and "usr" and
    // counts as a system install, while /usrlocal/bin does not.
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

namespace {

[[noreturn]] void notPrivate(const fs::path& folder, const std::string& reason)
{
    throw Error("Temporary folder is not private: " + folder.string() + " (" + reason + ")");
}

// Every folder from the root down to `folder` (which must exist) can be
// changed by nobody but the user and root: owned by one of them, and not
// writable by group or others unless sticky (in a sticky folder nobody can
// rename or remove what another user owns).
void checkFoldersOnTheWay(const fs::path& folder)
{
    std::error_code ec;
    // canonical resolves links, so the real folders are checked rather than a link's name.
    const fs::path real = fs::canonical(folder, ec);
    if (ec)
        notPrivate(folder, ec.message());
    fs::path step = "/";
    // The checks run before the end test, so the final folder is checked too: /run/user/1000
    // checks /, /run, /run/user and then /run/user/1000.
    for (auto part = real.begin();; ++part) {
        struct stat st {};
        if (::lstat(step.c_str(), &st) != 0)
            notPrivate(folder, std::strerror(errno));
        if (!S_ISDIR(st.st_mode))
            notPrivate(folder, step.string() + " is not a folder");
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            notPrivate(folder, step.string() + " belongs to another user");
        // A sticky folder such as /tmp (mode 1777) passes.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
            notPrivate(folder, step.string() + " is writable by others");
        if (part == real.end())
            break;
        if (*part != "/")
            step /= *part;
    }
}

// Opens a folder just made or found, refusing a link, and checks it is the
// user's own with no access for anybody else.
int openOwnFolder(const fs::path& folder)
{
    // O_NOFOLLOW fails when the last name is a symbolic link, and O_DIRECTORY fails when it is not
    // a folder.
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        notPrivate(folder, std::strerror(errno));
    struct stat st {};
    // A folder of the user's own that others can reach is narrowed to 0700 through the handle
    // instead of refused; a failing chmod refuses it.
    if (::fstat(handle, &st) != 0 || st.st_uid != ::geteuid()
        || ((st.st_mode & 0077) != 0 && ::fchmod(handle, 0700) != 0)) {
        ::close(handle);
        notPrivate(folder, "not the user's own folder");
    }
    return handle;
}

// Removes the files of a folder made with mkdtemp, then the folder.
void removeMadeFolder(const PrivateFolder& folder)
{
    // fdopendir takes over the descriptor it is given, so a duplicate keeps folder.handle open for
    // unlinkat; closedir closes only the copy.
    const int copy = ::dup(folder.handle);
    if (DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlinkat(folder.handle, name.c_str(), 0);
        }
        ::closedir(dir);
    } else if (copy >= 0) {
        ::close(copy);
    }
    ::rmdir(folder.path.c_str());
}

struct ProcessFolder {
    PrivateFolder folder;
    bool made = false;
};

const ProcessFolder& processFolder()
{
    // Made once, on first use, under the C++ rules for local statics; an Error thrown inside
    // leaves it unmade, so a later call tries again.
    static const ProcessFolder once = [] {
        std::optional<fs::path> runtime;
        if (const char* value = std::getenv("XDG_RUNTIME_DIR");
            value && value[0] == '/' && fs::is_directory(value))
            runtime = value;
        fs::path temp = "/tmp";
        if (const char* value = std::getenv("TMPDIR"); value && value[0] == '/')
            temp = value;
        // made is true only for a mkdtemp folder under the temp folder, so only that one is
        // removed at exit; the runtime subfolder stays.
        return ProcessFolder{openPrivateFolder(runtime, temp), !runtime};
    }();
    // Registered after `once` is complete, so it runs before its destructor.
    static const bool removedAtExit =
        once.made && std::atexit([] { removeMadeFolder(processFolder().folder); }) == 0;
    (void)removedAtExit;
    return once;
}

} // namespace

PrivateFolder openPrivateFolder(const std::optional<fs::path>& runtimeFolder, const fs::path& tempFolder)
{
    if (runtimeFolder) {
        checkFoldersOnTheWay(*runtimeFolder);
        const fs::path folder = *runtimeFolder / "pictura";
        // The fixed runtime subfolder is reused when it exists (EEXIST); openOwnFolder then checks
        // that it is the user's own.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("Can not create directory " + folder.string() + ": " + std::strerror(errno));
        return {folder, openOwnFolder(folder)};
    }
    checkFoldersOnTheWay(tempFolder);
    std::string templ = (tempFolder / "pictura-XXXXXX").string();
    // mkdtemp fills in the six X in place and creates the folder with mode 0700, so templ becomes
    // its path.
    if (!::mkdtemp(templ.data()))
        throw Error("Can not create directory " + templ + ": " + std::strerror(errno));
    return {templ, openOwnFolder(templ)};
}

fs::path privateTempFolder()
{
    return processFolder().folder.path;
}

int privateTempFolderHandle()
{
    return processFolder().folder.handle;
}

void removePrivateTempFile(const fs::path& file)
{
    const PrivateFolder& folder = processFolder().folder;
    // The parent is compared as text, so only a file named directly inside the private folder is
    // removed, relative to its handle.
    if (file.parent_path() != folder.path || !file.has_filename())
        return;
    ::unlinkat(folder.handle, file.filename().c_str(), 0);
}

fs::path resolveStoredPath(const std::string& stored)
{
    return resolveStoredPath(stored, programFolder());
}

fs::path resolveStoredPath(const std::string& stored, const fs::path& program)
{
    fs::path path(stored);
    // A name with backslashes is kept as stored when it exists; otherwise they become slashes, so
    // a missing "photos\a.jpg" becomes "photos/a.jpg".
    if (stored.find('\\') != std::string::npos) {
        fs::path asIs = path.is_absolute() ? path : program / path;
        std::error_code ec;
        if (!fs::exists(asIs, ec)) {
            std::string converted = stored;
            for (char& c : converted)
                if (c == '\\')
                    c = '/';
            path = converted;
        }
    }
    if (path.is_relative()) {
        const fs::path besideProgram = program / path;
        const fs::path resources = resourceFolder(program);
        std::error_code ec;
        // A relative name lives beside the program unless the resource folder differs and nothing
        // beside the program has the name: program /usr/lib/pictura and "sample/x.jpg" give
        // /usr/share/pictura/sample/x.jpg.
        path = resources != program && !fs::exists(besideProgram, ec) ? resources / path : besideProgram;
    }
    // Removes "." and resolves ".." on the text alone, without following links.
    return path.lexically_normal();
}

} // namespace pictura::platform
