// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Files.h"

// The catalogue file as the operations see it: every change of one
// operation is collected in memory and reaches the disk all at once, so that
// a crash, a power cut or a full disk leaves the catalogue either as it was
// before the operation or as it is after it, never half-changed.
//
// An operation that changes the file in place first saves the original
// bytes of every range it will overwrite, and the old file length, in a
// rollback journal "<catalogue>-journal" beside it and flushes it; then it
// writes the catalogue and flushes it, and then puts the journal out of force
// (a header of zeros) and flushes that: only now has the change taken effect.
// Every journal carries a number of its own, its own length and a checksum,
// so that neither one only partly on the disk nor the bytes of an earlier one
// behind it are ever played. The journal file is created once (and the folder
// flushed so that its name is on the disk), kept for the following
// operations and deleted at closing. Opening a catalogue whose journal checks
// out puts the saved bytes back and cuts the file to its old length
// (Recover). An operation that rewrites the whole file (a growth of the node
// table, a creation) writes a new file under a temporary name instead and
// lets one rename or link make it the catalogue; no journal is in force then.
namespace pictura {

// Name prefixes of the temporary files beside the catalogue, which nobody
// would give a file of their own: a new catalogue being built, and a copy
// that becomes the backup.
inline constexpr const char* kNewCataloguePrefix = ".album.adb.pictura-new.";
inline constexpr const char* kBackupCopyPrefix = ".album.bak.pictura-copy.";

class JournalledFile {
public:
    // How a replacement file becomes the catalogue at commit.
    enum class Replace {
        Grow,     // the old catalogue becomes the backup, the new one takes its name
        Create,   // the new file takes the catalogue's name, which must not exist
    };

    JournalledFile() = default;
    ~JournalledFile();
    JournalledFile(const JournalledFile&) = delete;
    JournalledFile& operator=(const JournalledFile&) = delete;

    // Takes over the open handle of the catalogue at `path`.
    void attach(int handle, std::string path);
    // Closes the catalogue; changes not committed are dropped.
    void close();
    bool isOpen() const { return m_handle.isOpen(); }
    // The catalogue's path (the journal and temporary files lie beside it).
    const std::string& path() const { return m_path; }

    // Starts collecting the changes of one operation.
    void begin();
    bool active() const { return m_active; }

    // Reads `count` bytes at `offset` as the operation sees the file (its own
    // changes included). Fewer bytes: "Read file error: unexpected end of file".
    void read(long long offset, void* buffer, std::size_t count) const;
    // Reads from the file as it lies on the disk, bypassing the changes.
    void readStored(long long offset, void* buffer, std::size_t count) const;
    // Changes bytes (within or right behind the file). Needs begin().
    void write(long long offset, const void* buffer, std::size_t count);
    // Copies `length` bytes of the file as it was before the operation, from
    // `from` to `to` behind its old end; the bytes move at commit, a piece
    // at a time, so that a large album block never has to be in memory.
    void copy(long long from, long long to, long long length);
    // The file's length as the operation sees it.
    long long size() const;
    // The handle the operation reads its unchanged bytes from.
    int handle() const { return target(); }

    // From now on the operation builds the new file `handle` (named
    // `temporary`, already holding its content) that replaces the catalogue
    // at commit; `backup` is the name the old catalogue keeps after a growth.
    // Only before the operation has changed anything.
    void replaceWith(int handle, std::string temporary, Replace how, std::string backup = {});

    // Makes the changes durable. On failure the catalogue is as before the
    // operation (on the disk at once, or, when even that failed, once the
    // journal is rolled back at the next opening: the file is closed then)
    // and CatalogueError is raised.
    void commit();
    // Drops the changes of the operation.
    void abandon() noexcept;
    // Drops the changes made so far; the operation goes on.
    void discardChanges()
    {
        m_changes.clear();
        m_copies.clear();
    }

    // Rolls back the journal an interrupted operation left beside the
    // catalogue at `path`, and deletes it. A journal that is incomplete,
    // fails its checksum or is out of force belongs to no operation that
    // left the catalogue half-changed: it is only deleted. Call with the
    // catalogue's lock held.
    static void Recover(const std::string& path);
    static std::string JournalPath(const std::string& path);

private:
    struct Change {
        long long offset;
        std::vector<std::uint8_t> bytes;
    };
    struct Copy {
        long long from;
        long long to;
        long long length;
    };

    void commitInPlace();
    void commitReplacement();
    // A copy of the catalogue as the backup, where hard links are not possible.
    void copyBackup(const std::string& folder) const;
    // Writes the copies and the changes into `handle`.
    void apply(int handle, const std::string& path) const;
    void discardReplacement() noexcept;
    void endOperation() noexcept;
    void openJournal();
    void closeJournal() noexcept;
    // Puts the journal out of force on the disk (written and flushed).
    bool retireJournal() noexcept;

    // The file the operation builds: the replacement when there is one.
    int target() const { return m_replacement.isOpen() ? m_replacement.get() : m_handle.get(); }

    platform::files::FileHandle m_handle;        // the catalogue on the disk
    std::string m_path;
    bool m_active = false;
    std::vector<Change> m_changes;
    std::vector<Copy> m_copies;   // applied before the changes
    long long m_storedSize = 0;   // length of the target file when the operation began
    platform::files::FileHandle m_replacement;   // the new file under construction, if any
    std::string m_temporary;
    std::string m_backup;
    Replace m_replace = Replace::Grow;
    platform::files::FileHandle m_journal;   // the rollback journal, open once an operation wrote one
    bool m_journalLive = false;   // it may be in force on the disk
    std::uint64_t m_nonce = 0;    // of the last journal written
};

} // namespace pictura
