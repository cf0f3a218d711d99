// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace pictura::platform {

// The folder of the running program file (through /proc/self/exe, so links
// resolve to the real folder). The stubs lie here.
std::filesystem::path programFolder();

// The folder of the read-only, architecture-independent data (the sample
// pictures, the manual) of programs in `programFolder`: that folder itself
// when it holds them (a build tree, a portable copy), else
// <prefix>/share/pictura for programs installed in <prefix>/lib/pictura
// when that exists, else the program folder.
std::filesystem::path resourceFolder(const std::filesystem::path& programFolder);
std::filesystem::path resourceFolder();

// The folder that holds the catalogue, its backup, the settings file and a
// legacy catalogue to import: `override` when given (created if missing),
// else the program folder when it keeps the data (below), else
// $XDG_DATA_HOME/pictura (~/.local/share/pictura), created on first use.
// Throws pictura::Error when that folder cannot be made, or when it is
// needed and neither XDG_DATA_HOME nor a home folder is known.
std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& override = std::nullopt);

// Whether a program folder keeps the data beside the programs: a build tree
// or a portable copy that the user can write to. A copy installed for the
// whole system (under /usr) never does, not even for root, who could write
// there.
bool keepsDataBesideProgram(const std::filesystem::path& programFolder);

// The user's home folder: $HOME when it is an absolute path, else the one
// the password database gives for the user; nullopt when neither names one.
std::optional<std::filesystem::path> homeFolder();

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config). Throws
// pictura::Error when neither that variable nor a home folder is known.
std::filesystem::path configFolder();

// A private temporary folder (mode 0700) and a descriptor open on it, so
// that files in it are opened relative to the folder (openat, O_NOFOLLOW)
// and nothing can be swapped in after the checks.
struct PrivateFolder {
    std::filesystem::path path;
    int handle = -1;
};

// Makes the private folder: `pictura` in `runtimeFolder` when one is given
// (reused by later runs), else a new folder `pictura-XXXXXX` made with
// mkdtemp in `tempFolder`. Every folder on the way must be owned by the user
// or root and writable by nobody else (a sticky folder such as /tmp, where
// nobody can rename what others own, excepted), and the folder itself must
// be a real folder of the user, not a link. Throws pictura::Error otherwise.
PrivateFolder openPrivateFolder(const std::optional<std::filesystem::path>& runtimeFolder,
                                const std::filesystem::path& tempFolder);

// The running program's private folder: made on first use from
// $XDG_RUNTIME_DIR, else in $TMPDIR or /tmp; a folder made with mkdtemp is
// removed with its files when the program ends. Throws pictura::Error when
// it cannot be made or is not private.
std::filesystem::path privateTempFolder();
// The descriptor open on privateTempFolder() (owned by this module).
int privateTempFolderHandle();
// Removes a file of the private folder through its descriptor; a path that
// is not directly in the folder is left alone.
void removePrivateTempFile(const std::filesystem::path& file);

// Resolves a picture path stored in the catalogue: relative paths resolve
// against the program folder, or against the resource folder when the file
// is only there (the sample album of an installed copy), and backslashes of paths written on another
// platform count as separators.
std::filesystem::path resolveStoredPath(const std::string& stored);
// The same against the given program folder (a window told its folder).
std::filesystem::path resolveStoredPath(const std::string& stored, const std::filesystem::path& program);

} // namespace pictura::platform
