// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journalledfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <utility>

#include "Albumfile.h"
#include "Bytes.h"
#include "StringTable.h"

namespace pictura {

namespace files = platform::files;

namespace {

// Journal layout, all integers little-endian:
//   0  char[8]  "PICJRNL2"
//   8  u64      nonce: a number of its own for every journal
//  16  u64      length of the journal (this header and the ranges)
//  24  u64      length of the catalogue before the change
//  32  u32      number of saved ranges
//  36  u32      zero
//  40  u64      FNV-1a checksum of bytes 0 to 40 and of every byte from 48
//               to the journal's length
//  48  ranges:  u64 offset, u32 length, then that many original bytes
// The file is kept from change to change, so bytes of a longer earlier
// journal may follow; the length says where this one ends. A header of zeros
// (or an empty file) is a journal out of force.
//
// Journals of the previous version, "PICJRNL1", have a header of 20 bytes
// (magic, old length, number of ranges), the ranges, then the checksum of
// every byte before it. They are still played when they check out.
constexpr char kJournalMagic[8] = {'P', 'I', 'C', 'J', 'R', 'N', 'L', '2'};
constexpr char kOldJournalMagic[8] = {'P', 'I', 'C', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kJournalHeader = 48;
constexpr std::size_t kChecksumAt = 40;
constexpr std::size_t kOldJournalHeader = 20;
constexpr std::size_t kRangeHeader = 12;
constexpr long long kPiece = 64 * 1024;

void putU64(std::uint8_t* at, std::uint64_t value)
{
    for (int b = 0; b < 8; ++b)
        at[b] = static_cast<std::uint8_t>(value >> (8 * b));
}

void appendU64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    out.resize(out.size() + 8);
    putU64(&out[out.size() - 8], value);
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

// FNV-1a, fed piece by piece.
class Checksum {
public:
    void add(const std::uint8_t* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 1099511628211ull;
        }
    }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

struct Range {
    long long offset;
    long long length;
};

// Where the saved ranges of a journal that checked out lie.
struct SavedJournal {
    long long oldLength = 0;
    long long firstRange = 0;   // offset of the first range in the journal
    std::uint32_t count = 0;
};

// A journal on the disk and the reads that check it; every failing read
// names the journal.
class JournalReader {
public:
    JournalReader(int handle, const std::string& path) : m_handle(handle), m_path(path) {}

    // Reads up to `count` bytes at `offset`; returns how many were there.
    std::size_t read(long long offset, std::uint8_t* buffer, std::size_t count) const
    {
        const long long got = files::readFileAt(m_handle, buffer, count, offset);
        if (got < 0)
            RaiseFileError(str::ReadFileError, m_path, errno);
        return static_cast<std::size_t>(got);
    }

    // Feeds bytes [from, to) to the checksum a piece at a time, so that a
    // large journal is never in memory; false when they are not all there.
    bool addToChecksum(long long from, long long to, Checksum& sum) const
    {
        std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(to - from, kPiece)));
        while (from < to) {
            const auto step = static_cast<std::size_t>(std::min(to - from, kPiece));
            if (read(from, piece.data(), step) < step)
                return false;
            sum.add(piece.data(), step);
            from += static_cast<long long>(step);
        }
        return true;
    }

    // Checks the journal: its header, every range against the old length,
    // and the checksum. False for a journal incomplete, damaged, out of
    // force or not ours; it is never played.
    bool check(long long journalSize, long long catalogueSize, SavedJournal& out) const
    {
        std::uint8_t header[kJournalHeader] = {};
        const std::size_t got = read(0, header, sizeof header);
        Checksum sum;
        long long at = 0;
        long long end = 0;   // where the ranges must end
        const bool current = got == kJournalHeader && std::equal(std::begin(kJournalMagic), std::end(kJournalMagic), header);
        if (current) {
            const std::uint64_t length = readU64(&header[16]);
            if (length < kJournalHeader || length > static_cast<std::uint64_t>(journalSize))
                return false;
            out.oldLength = static_cast<long long>(std::min<std::uint64_t>(readU64(&header[24]), INT64_MAX));
            out.count = getU32(&header[32]);
            sum.add(header, kChecksumAt);
            at = kJournalHeader;
            end = static_cast<long long>(length);
        } else if (got >= kOldJournalHeader
                   && std::equal(std::begin(kOldJournalMagic), std::end(kOldJournalMagic), header)) {
            out.oldLength = static_cast<long long>(std::min<std::uint64_t>(readU64(&header[8]), INT64_MAX));
            out.count = getU32(&header[16]);
            sum.add(header, kOldJournalHeader);
            at = kOldJournalHeader;
            end = journalSize - 8;   // room for its checksum behind the ranges
        } else {
            return false;
        }
        // Changes in place only append, so the old length is never beyond
        // the catalogue as it lies now.
        if (out.oldLength > catalogueSize)
            return false;
        out.firstRange = at;
        // Ranges are saved in order, never empty, with a gap between two
        // (touching ones are merged): so a journal never reads more than its
        // catalogue's length, however many ranges it claims.
        long long previousEnd = -1;
        for (std::uint32_t i = 0; i < out.count; ++i) {
            std::uint8_t range[kRangeHeader] = {};
            if (end - at < static_cast<long long>(kRangeHeader) || read(at, range, sizeof range) < sizeof range)
                return false;
            sum.add(range, sizeof range);
            const std::uint64_t offset = readU64(range);
            const std::uint32_t size = getU32(&range[8]);
            at += static_cast<long long>(kRangeHeader);
            const auto old = static_cast<std::uint64_t>(out.oldLength);
            if (offset > old || size == 0 || size > old - offset || end - at < static_cast<long long>(size)
                || static_cast<long long>(offset) <= previousEnd)
                return false;
            previousEnd = static_cast<long long>(offset + size);
            if (!addToChecksum(at, at + size, sum))
                return false;
            at += size;
        }
        if (current)
            return at == end && sum.value() == readU64(&header[kChecksumAt]);
        std::uint8_t stored[8] = {};
        return read(at, stored, sizeof stored) == sizeof stored && sum.value() == readU64(stored);
    }

    // Puts the saved bytes of a journal that checked out back into the
    // catalogue and cuts it to its old length.
    void play(const SavedJournal& saved, int catalogue, const std::string& cataloguePath) const
    {
        long long at = saved.firstRange;
        for (std::uint32_t i = 0; i < saved.count; ++i) {
            std::uint8_t range[kRangeHeader] = {};
            if (read(at, range, sizeof range) < sizeof range)
                RaiseEndOfFile(m_path);
            const std::uint32_t size = getU32(&range[8]);
            at += static_cast<long long>(kRangeHeader);
            CopyRange(m_handle, at, catalogue, static_cast<long long>(readU64(range)), size, m_path, cataloguePath);
            at += size;
        }
        if (!files::truncateFile(catalogue, saved.oldLength) || !files::syncFile(catalogue))
            RaiseFileError(str::WriteDbError, cataloguePath, errno);
    }

private:
    int m_handle;
    const std::string& m_path;
};

// A number no earlier journal of this catalogue is likely to have had.
std::uint64_t firstNonce()
{
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 1;
    try {
        std::random_device device;
        seed ^= static_cast<std::uint64_t>(device()) << 32 | device();
    } catch (...) {
        // No source of randomness: the clocks alone make it.
    }
    return seed;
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
    // A journal still live must roll its change back at the next opening.
    // One out of force may go without a flush of the folder: found again
    // after a power cut, it is only deleted.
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
        m_journal = files::FileHandle(files::createFile(journalPath, false));   // left by a failed change that changed nothing
    if (!m_journal.isOpen())
        RaiseFileError(str::CreateDbError, journalPath, errno);
    m_journalLive = false;
    // The journal's name must be on the disk before anything it protects:
    // otherwise a power cut could keep the catalogue's new bytes and lose it.
    // (A file system that cannot flush a folder says EINVAL: nothing more
    // can be done there.)
    if (!files::syncFolder(FolderOf(m_path)) && errno != EINVAL) {
        const int error = errno;
        m_journal = files::FileHandle();
        files::removeFile(journalPath);
        RaiseFileError(str::CreateDbError, journalPath, error);
    }
    if (m_nonce == 0)
        m_nonce = firstNonce();
}

bool JournalledFile::retireJournal() noexcept
{
    // Overwriting the header costs the disk less than cutting the file; a
    // file too short for a header is cut to nothing, which needs no room.
    const long long size = files::fileSize(m_journal.get());
    static constexpr std::uint8_t zeros[kJournalHeader] = {};
    const bool cleared = size >= static_cast<long long>(kJournalHeader)
        ? m_journal.writeAll(0, zeros, sizeof zeros)
        : size >= 0 && files::truncateFile(m_journal.get(), 0);
    return cleared && files::syncFile(m_journal.get());
}

void JournalledFile::begin()
{
    m_active = true;
    m_changes.clear();
    m_copies.clear();
    m_storedSize = m_handle.isOpen() ? FileSizeChecked(m_handle.get(), m_path) : 0;
}

long long JournalledFile::size() const
{
    if (!m_active)
        return FileSizeChecked(target(), m_path);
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
        RaiseFileError(str::ReadFileError, m_path, errno);
    if (static_cast<std::size_t>(got) < count)
        RaiseEndOfFile(m_path);
}

void JournalledFile::read(long long offset, void* buffer, std::size_t count) const
{
    if (!m_active) {
        readStored(offset, buffer, count);
        return;
    }
    const long long end = offset + static_cast<long long>(count);
    if (offset < 0 || end > size())
        RaiseEndOfFile(m_path);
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

void JournalledFile::apply(int handle, const std::string& path) const
{
    for (const Copy& c : m_copies)
        CopyRange(handle, c.from, handle, c.to, c.length, m_path, path);
    for (const Change& c : m_changes)
        if (!files::writeFileAt(handle, c.bytes.data(), c.bytes.size(), c.offset))
            RaiseFileError(str::WriteDbError, path, errno);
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

    std::vector<std::uint8_t> journal(kJournalHeader, 0);
    std::vector<std::size_t> saved;   // where each range's original bytes lie in the journal
    for (const Range& r : merged) {
        appendU64(journal, static_cast<std::uint64_t>(r.offset));
        appendU32(journal, static_cast<std::uint32_t>(r.length));
        saved.push_back(journal.size());
        journal.resize(journal.size() + static_cast<std::size_t>(r.length));
        readStored(r.offset, &journal[saved.back()], static_cast<std::size_t>(r.length));
    }

    try {
        openJournal();
    } catch (...) {
        endOperation();
        throw;
    }
    std::copy(std::begin(kJournalMagic), std::end(kJournalMagic), journal.begin());
    putU64(&journal[8], ++m_nonce);
    putU64(&journal[16], journal.size());
    putU64(&journal[24], static_cast<std::uint64_t>(m_storedSize));
    for (int b = 0; b < 4; ++b)
        journal[32 + b] = static_cast<std::uint8_t>(merged.size() >> (8 * b));
    Checksum sum;
    sum.add(journal.data(), kChecksumAt);
    sum.add(journal.data() + kJournalHeader, journal.size() - kJournalHeader);
    putU64(&journal[kChecksumAt], sum.value());

    const std::string journalPath = JournalPath(m_path);
    bool started = false;
    try {
        // The journal goes to the disk in one write and one flush: until the
        // flush returns the catalogue is untouched, and a journal only partly
        // on the disk fails its checksum.
        m_journalLive = true;
        if (!m_journal.writeAll(0, journal.data(), journal.size()) || !files::syncFile(m_journal.get()))
            RaiseFileError(str::WriteDbError, journalPath, errno);
        started = true;
        apply(m_handle.get(), m_path);
        if (!files::syncFile(m_handle.get()))
            RaiseFileError(str::WriteDbError, m_path, errno);
        // The change takes effect when the journal is out of force on the
        // disk; only then may anything build on it (a growth replaces the
        // catalogue, and a live journal would be played over the new file).
        if (!retireJournal())
            RaiseFileError(str::WriteDbError, journalPath, errno);
        m_journalLive = false;
    } catch (...) {
        bool restored = true;
        if (started) {
            // Put the old bytes back now; when that fails too, the journal
            // does it at the next opening, and nothing may write meanwhile.
            for (std::size_t i = 0; i < merged.size() && restored; ++i)
                restored = m_handle.writeAll(merged[i].offset, &journal[saved[i]],
                                             static_cast<std::size_t>(merged[i].length));
            restored = restored && files::truncateFile(m_handle.get(), m_storedSize) && files::syncFile(m_handle.get());
        }
        // A journal that may still be in force must not outlive the file it
        // belongs to; when it cannot be put out of force, the catalogue
        // closes and the next opening plays it (over the old bytes, which
        // changes nothing).
        if (restored && retireJournal())
            m_journalLive = false;
        endOperation();
        if (m_journalLive)
            close();
        throw;
    }
    endOperation();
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
    const files::FileHandle journal(files::openFile(journalPath, Access::ReadWrite, false));
    if (!journal.isOpen())
        RaiseFileError(str::OpenDbError, journalPath, errno);
    const bool haveCatalogue = files::fileExists(path);
    const files::FileHandle catalogue(haveCatalogue ? files::openFile(path, Access::ReadWrite, false) : -1);
    if (haveCatalogue && !catalogue.isOpen())
        RaiseFileError(str::OpenDbError, path, errno);
    const JournalReader reader(journal.get(), journalPath);
    SavedJournal saved;
    if (catalogue.isOpen()
        && reader.check(FileSizeChecked(journal.get(), journalPath), FileSizeChecked(catalogue.get(), path), saved))
        reader.play(saved, catalogue.get(), path);
    // Emptied on the disk before it goes: should the deletion not reach the
    // disk, what comes back is no journal to be played over later changes.
    if (!files::truncateFile(journal.get(), 0) || !files::syncFile(journal.get()))
        RaiseFileError(str::WriteDbError, journalPath, errno);
    if (!files::removeFile(journalPath))
        RaiseFileError(str::ModifyDbError, journalPath, errno);
}

} // namespace pictura
