// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file a video is written to while it is made: a hidden temporary beside
// the target (".NAME.XXXXXX"), which takes the target's name only when the
// video is complete. While it is being written its maker holds a lock on it,
// so a temporary without a lock was left by a renderer that was killed
// (nothing else leaves one: every other way out removes it).

#include <filesystem>
#include <string>

namespace pictura::video {

class PartFile {
public:
    // Removes the unlocked temporaries of earlier videos in the target's
    // folder (removeLeftPartFiles), then creates and locks a new one.
    // Throws pictura::Error naming the target when the folder cannot be
    // written or the target is a folder.
    explicit PartFile(const std::filesystem::path& target);
    // Removes the temporary unless it was committed.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Gives the temporary the target's name, replacing a file of that name.
    // Throws pictura::Error naming the target.
    void commit();

private:
    [[noreturn]] void fail(int code) const;

    std::filesystem::path m_target;
    std::filesystem::path m_path;
    int m_lock = -1;  // the open temporary, locked
};

// True for the name of a video's temporary: "." + a name with a video
// extension + "." + six letters or digits.
bool isPartFileName(const std::string& name);

// Removes every file of folder whose name is a temporary's, that is a
// regular file of this user and that no renderer holds locked. Returns how
// many were removed; failures are not errors (the folder is left as it is).
int removeLeftPartFiles(const std::filesystem::path& folder);

} // namespace pictura::video
