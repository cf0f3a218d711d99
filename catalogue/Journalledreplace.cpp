// SPDX-License-Identifier: GPL-3.0-or-later
// JournalledFile: an operation that builds a new file under a temporary name
// (a growth, a creation) and lets one rename or link make it the catalogue.
#include "Journalledfile.h"

#include <cerrno>
#include <string>
#include <utility>

#include "Albumfile.h"
#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

void JournalledFile::replaceWith(int handle, std::string temporary, Replace how, std::string backup)
{
    m_replacement = files::FileHandle(handle);
    m_temporary = std::move(temporary);
    m_replace = how;
    m_backup = std::move(backup);
    m_changes.clear();
    m_copies.clear();
    m_storedSize = FileSizeChecked(handle, m_path);
}

void JournalledFile::copyBackup(const std::string& folder) const
{
    std::string copyName;
    const files::FileHandle copy(files::createUniqueFile(folder, kBackupCopyPrefix, copyName));
    if (!copy.isOpen())
        RaiseFileError(str::ModifyDbError, m_backup, errno);
    try {
        CopyRange(m_handle.get(), 0, copy.get(), 0, FileSizeChecked(m_handle.get(), m_path), m_path, m_backup);
        if (!files::syncFile(copy.get()) || !files::renameFile(copyName, m_backup))
            RaiseFileError(str::ModifyDbError, m_backup, errno);
    } catch (...) {
        files::removeFile(copyName);
        throw;
    }
}

void JournalledFile::commitReplacement()
{
    const std::string folder = FolderOf(m_path);
    try {
        // Errors name the catalogue the new file is to become.
        apply(m_replacement.get(), m_path);
        if (!files::syncFile(m_replacement.get()))
            RaiseFileError(str::WriteDbError, m_path, errno);
        if (m_replace == Replace::Grow) {
            // The backup: the catalogue as it was before this growth, as a
            // second name of the old file (a copy where hard links are not
            // possible).
            if (!files::removeFile(m_backup) && errno != ENOENT)
                RaiseFileError(str::ModifyDbError, m_backup, errno);
            if (!files::linkFile(m_path, m_backup))
                copyBackup(folder);
            // One step replaces the catalogue: before it the old one is
            // whole, after it the new one is.
            SafeRename(m_temporary, m_path);
        } else if (files::linkFile(m_temporary, m_path)) {
            // link() never replaces an existing catalogue; where the file
            // system has no hard links, rename() does the same job.
            files::removeFile(m_temporary);
        } else if (errno == EEXIST || !files::renameFile(m_temporary, m_path)) {
            RaiseFileError(str::CreateDbError, m_path, errno);
        }
    } catch (...) {
        abandon();
        throw;
    }
    files::syncFolder(folder);
    m_handle = std::move(m_replacement);
    m_temporary.clear();
    endOperation();
}

void JournalledFile::discardReplacement() noexcept
{
    if (!m_replacement.isOpen())
        return;
    m_replacement = files::FileHandle();
    files::removeFile(m_temporary);
    m_temporary.clear();
}

} // namespace pictura
