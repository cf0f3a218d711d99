#include "Journalledfile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "Albumfile.h"
#include "Bytes.h"
#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

// Journal layout, all integers little-endian:
//   0  char[8]  "PICJRNL1"
//   8  u64      length of the catalogue before the operation
//  16  u32      number of saved ranges
//  20  ranges:  u64 offset, u32 length, then that many original bytes
//  end u64      FNV-1a checksum of every byte before it
constexpr char kJournalMagic[8] = {'P', 'I', 'C', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kJournalHeader = 20;
constexpr std::size_t kRangeHeader = 12;
constexpr std::size_t kChecksumSize = 8;

void appendU64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    for (int b = 0; b < 8; ++b)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
}

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
}

std::uint64_t readU64(const std::uint8_t* at)
{
    std::uint64_t value = 0;
    for (int b = 7; b >= 0; --b)
        value = value << 8 | at[b];
    return value;
}

std::uint64_t checksum(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

struct Range {
    long long offset;
    long long length;
};

// A journal as it lies on the disk, checked: the old length and the saved
// ranges, or nothing when it is incomplete or damaged.
struct SavedRange {
    long long offset;
    const std::uint8_t* bytes;
    std::size_t length;
};

bool parseJournal(const std::vector<std::uint8_t>& journal, long long catalogueSize, long long& oldLength,
                  std::vector<SavedRange>& ranges)
{
    if (journal.size() < kJournalHeader + kChecksumSize
        || !std::equal(std::begin(kJournalMagic), std::end(kJournalMagic), journal.begin()))
        return false;
    // The file is kept from operation to operation, so bytes of a longer
    // earlier journal may follow this one: its ranges say where it ends.
    const std::size_t limit = journal.size() - kChecksumSize;
    const std::uint64_t length = readU64(&journal[8]);
    // Operations in place only append, so the old length is never beyond the
    // file as it lies now.
    if (length > static_cast<std::uint64_t>(catalogueSize))
        return false;
    oldLength = static_cast<long long>(length);
    const std::uint32_t count = getU32(&journal[16]);
    std::size_t at = kJournalHeader;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (limit - at < kRangeHeader)
            return false;
        const std::uint64_t offset = readU64(&journal[at]);
        const std::uint32_t size = getU32(&journal[at + 8]);
        at += kRangeHeader;
        if (limit - at < size || offset > length || size > length - offset)
            return false;
        ranges.push_back({static_cast<long long>(offset), &journal[at], size});
        at += size;
    }
    return checksum(journal.data(), at) == readU64(&journal[at]);
}

std::string folderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

} // namespace

JournalledFile::~JournalledFile()
{
    close();
}

std::string JournalledFile::JournalPath(const std::string& path)
{
    return path + "-journal";
}

void JournalledFile::attach(int handle, std::string path)
{
    close();
    m_handle = files::FileHandle(handle);
    m_path = std::move(path);
}

void JournalledFile::close()
{
    abandon();
    m_handle = files::FileHandle();
    closeJournal();
}

void JournalledFile::closeJournal() noexcept
{
    if (!m_journal.isOpen())
        return;
    m_journal = files::FileHandle();
    // A journal still live must roll its operation back at the next opening.
    if (!m_journalLive)
        files::removeFile(JournalPath(m_path));
}

void JournalledFile::openJournal()
{
    if (m_journal.isOpen())
        return;
    const std::string journalPath = JournalPath(m_path);
    m_journal = files::FileHandle(files::createFile(journalPath, false));
    if (!m_journal.isOpen() && errno == EEXIST && files::removeFile(journalPath))
        m_journal = files::FileHandle(files::createFile(journalPath, false));   // left by a failed operation that changed nothing
    if (!m_journal.isOpen())
        RaiseSystemError(str::WriteDbError, errno);
    m_journalLive = false;
}

void JournalledFile::begin()
{
    m_active = true;
    m_changes.clear();
    m_copies.clear();
    m_storedSize = m_handle.isOpen() ? FileSizeChecked(m_handle.get()) : 0;
}

long long JournalledFile::size() const
{
    if (!m_active)
        return FileSizeChecked(target());
    long long end = m_storedSize;
    for (const Copy& c : m_copies)
        end = std::max(end, c.to + c.length);
    for (const Change& c : m_changes)
        end = std::max(end, c.offset + static_cast<long long>(c.bytes.size()));
    return end;
}

void JournalledFile::readStored(long long offset, void* buffer, std::size_t count) const
{
    const long long got = files::readFileAt(target(), buffer, count, offset);
    if (got < 0)
        RaiseSystemError(str::ReadFileError, errno);
    if (static_cast<std::size_t>(got) < count)
        RaiseEndOfFile();
}

void JournalledFile::read(long long offset, void* buffer, std::size_t count) const
{
    if (!m_active) {
        readStored(offset, buffer, count);
        return;
    }
    const long long end = offset + static_cast<long long>(count);
    if (offset < 0 || end > size())
        RaiseEndOfFile();
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (offset < m_storedSize)
        readStored(offset, out, static_cast<std::size_t>(std::min(end, m_storedSize) - offset));
    for (const Copy& c : m_copies) {
        const long long from = std::max(offset, c.to);
        const long long to = std::min(end, c.to + c.length);
        if (from < to)
            readStored(c.from + (from - c.to), out + (from - offset), static_cast<std::size_t>(to - from));
    }
    // Later changes cover earlier ones.
    for (const Change& c : m_changes) {
        const long long from = std::max(offset, c.offset);
        const long long to = std::min(end, c.offset + static_cast<long long>(c.bytes.size()));
        if (from < to)
            std::copy(c.bytes.begin() + (from - c.offset), c.bytes.begin() + (to - c.offset), out + (from - offset));
    }
}

void JournalledFile::write(long long offset, const void* buffer, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // A record written again (the header, say) replaces its earlier change,
    // unless a later change covers part of it.
    const long long end = offset + static_cast<long long>(count);
    for (auto c = m_changes.rbegin(); c != m_changes.rend(); ++c) {
        if (c->offset == offset && c->bytes.size() >= count) {
            std::copy(in, in + count, c->bytes.begin());
            return;
        }
        if (c->offset < end && offset < c->offset + static_cast<long long>(c->bytes.size()))
            break;
    }
    // Records written one behind the other become one change.
    if (!m_changes.empty()) {
        Change& last = m_changes.back();
        if (last.offset + static_cast<long long>(last.bytes.size()) == offset) {
            last.bytes.insert(last.bytes.end(), in, in + count);
            return;
        }
    }
    m_changes.push_back({offset, std::vector<std::uint8_t>(in, in + count)});
}

void JournalledFile::copy(long long from, long long to, long long length)
{
    // Only behind the old end, from bytes no change has touched: then the
    // copies can go first at commit and need no journal.
    if (from + length > m_storedSize || to < m_storedSize || !m_changes.empty())
        throw CatalogueError("album file error: a block cannot be copied there");
    m_copies.push_back({from, to, length});
}

void JournalledFile::apply(int handle) const
{
    for (const Copy& c : m_copies)
        CopyRange(handle, c.from, handle, c.to, c.length);
    for (const Change& c : m_changes)
        if (!files::writeFileAt(handle, c.bytes.data(), c.bytes.size(), c.offset))
            RaiseSystemError(str::WriteDbError, errno);
}

void JournalledFile::replaceWith(int handle, std::string temporary, Replace how, std::string backup)
{
    m_replacement = files::FileHandle(handle);
    m_temporary = std::move(temporary);
    m_replace = how;
    m_backup = std::move(backup);
    m_changes.clear();
    m_copies.clear();
    m_storedSize = FileSizeChecked(handle);
}

void JournalledFile::commit()
{
    if (m_replacement.isOpen())
        commitReplacement();
    else
        commitInPlace();
}

void JournalledFile::commitInPlace()
{
    if (m_changes.empty() && m_copies.empty()) {
        endOperation();
        return;
    }
    // The ranges of the old file that the changes overwrite, merged.
    std::vector<Range> ranges;
    for (const Change& c : m_changes) {
        const long long end = std::min(m_storedSize, c.offset + static_cast<long long>(c.bytes.size()));
        if (c.offset < end)
            ranges.push_back({c.offset, end - c.offset});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.offset < b.offset; });
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && r.offset <= merged.back().offset + merged.back().length)
            merged.back().length = std::max(merged.back().length, r.offset + r.length - merged.back().offset);
        else
            merged.push_back(r);
    }

    std::vector<std::uint8_t> journal(std::begin(kJournalMagic), std::end(kJournalMagic));
    appendU64(journal, static_cast<std::uint64_t>(m_storedSize));
    appendU32(journal, static_cast<std::uint32_t>(merged.size()));
    std::vector<std::size_t> saved;   // where each range's original bytes lie in the journal
    for (const Range& r : merged) {
        appendU64(journal, static_cast<std::uint64_t>(r.offset));
        appendU32(journal, static_cast<std::uint32_t>(r.length));
        saved.push_back(journal.size());
        journal.resize(journal.size() + static_cast<std::size_t>(r.length));
        readStored(r.offset, &journal[saved.back()], static_cast<std::size_t>(r.length));
    }
    appendU64(journal, checksum(journal.data(), journal.size()));

    try {
        openJournal();
    } catch (...) {
        endOperation();
        throw;
    }
    bool started = false;
    try {
        // The journal file stays open from operation to operation: writing
        // over it costs the disk less than creating and deleting a file.
        m_journalLive = true;
        if (!m_journal.writeAll(0, journal.data(), journal.size()) || !files::syncFile(m_journal.get()))
            RaiseSystemError(str::WriteDbError, errno);
        started = true;
        apply(m_handle.get());
        if (!files::syncFile(m_handle.get()))
            RaiseSystemError(str::WriteDbError, errno);
        // Spoiling the journal's mark is the moment the operation takes
        // effect. It needs no flush of its own: until it reaches the disk a
        // power cut only rolls back a complete operation, and the next
        // journal's flush takes it along.
        static constexpr std::uint8_t spoiled[sizeof kJournalMagic] = {};
        if (!m_journal.writeAll(0, spoiled, sizeof spoiled))
            RaiseSystemError(str::WriteDbError, errno);
        m_journalLive = false;
    } catch (...) {
        bool restored = !started;
        if (started) {
            // Put the old bytes back now; when that fails too, the journal
            // does it at the next opening, and nothing may write meanwhile.
            restored = true;
            for (std::size_t i = 0; i < merged.size() && restored; ++i)
                restored = m_handle.writeAll(merged[i].offset, &journal[saved[i]],
                                             static_cast<std::size_t>(merged[i].length));
            restored = restored && files::truncateFile(m_handle.get(), m_storedSize) && files::syncFile(m_handle.get());
        }
        // The journal goes with the file that held it; the next operation
        // makes a new one.
        m_journal = files::FileHandle();
        m_journalLive = false;
        restored = restored && files::removeFile(JournalPath(m_path));
        endOperation();
        if (!restored && started)
            close();
        throw;
    }
    endOperation();
}

void JournalledFile::copyBackup(const std::string& folder) const
{
    std::string copyName;
    const files::FileHandle copy(files::createUniqueFile(folder, "album.bak.", copyName));
    if (!copy.isOpen())
        RaiseSystemError(str::ModifyDbError, errno);
    try {
        CopyRange(m_handle.get(), 0, copy.get(), 0, FileSizeChecked(m_handle.get()));
        if (!files::syncFile(copy.get()) || !files::renameFile(copyName, m_backup))
            RaiseSystemError(str::ModifyDbError, errno);
    } catch (...) {
        files::removeFile(copyName);
        throw;
    }
}

void JournalledFile::commitReplacement()
{
    const std::string folder = folderOf(m_path);
    try {
        apply(m_replacement.get());
        if (!files::syncFile(m_replacement.get()))
            RaiseSystemError(str::WriteDbError, errno);
        if (m_replace == Replace::Grow) {
            // The backup: the catalogue as it was before this growth, as a
            // second name of the old file (a copy where hard links are not
            // possible).
            if (!files::removeFile(m_backup) && errno != ENOENT)
                RaiseSystemError(str::ModifyDbError, errno);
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
            RaiseSystemError(str::CreateDbError, errno);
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

void JournalledFile::endOperation() noexcept
{
    m_active = false;
    m_changes.clear();
    m_copies.clear();
}

void JournalledFile::abandon() noexcept
{
    discardReplacement();
    endOperation();
}

void JournalledFile::Recover(const std::string& path)
{
    const std::string journalPath = JournalPath(path);
    if (!files::fileExists(journalPath))
        return;
    const files::FileHandle journalHandle(files::openFile(journalPath, Access::ReadOnly, false));
    if (!journalHandle.isOpen())
        RaiseSystemError(str::OpenDbError, errno);
    std::vector<std::uint8_t> journal;
    long long oldLength = 0;
    std::vector<SavedRange> ranges;
    bool valid = false;
    const files::FileHandle catalogue(files::fileExists(path) ? files::openFile(path, Access::ReadWrite, false) : -1);
    if (files::fileExists(path) && !catalogue.isOpen())
        RaiseSystemError(str::OpenDbError, errno);
    const long long journalSize = FileSizeChecked(journalHandle.get());
    const long long catalogueSize = catalogue.isOpen() ? FileSizeChecked(catalogue.get()) : 0;
    // Our journals never hold more than the old file and a little more;
    // a larger one is not ours and is not read into memory.
    if (catalogue.isOpen() && journalSize <= 2 * catalogueSize + 4096) {
        journal.resize(static_cast<std::size_t>(journalSize));
        const long long got = files::readFileAt(journalHandle.get(), journal.data(), journal.size(), 0);
        if (got < 0)
            RaiseSystemError(str::ReadFileError, errno);
        journal.resize(static_cast<std::size_t>(got));
        valid = parseJournal(journal, catalogueSize, oldLength, ranges);
    }
    if (valid) {
        for (const SavedRange& r : ranges)
            if (!catalogue.writeAll(r.offset, r.bytes, r.length))
                RaiseSystemError(str::WriteDbError, errno);
        if (!files::truncateFile(catalogue.get(), oldLength) || !files::syncFile(catalogue.get()))
            RaiseSystemError(str::WriteDbError, errno);
    }
    if (!files::removeFile(journalPath))
        RaiseSystemError(str::WriteDbError, errno);
}

} // namespace pictura
