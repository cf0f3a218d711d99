// SPDX-License-Identifier: GPL-3.0-or-later
#include "Packagewriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

#include "Albumdb.h"
#include "Albumfile.h"
#include "Files.h"
#include "Paths.h"
#include "StringTable.h"

namespace fs = std::filesystem;
namespace files = pictura::platform::files;

namespace pictura {

namespace {

// Music and pictures are copied through one buffer of this size.
constexpr std::size_t kCopyChunk = 1 << 20;

std::mutex g_randomMutex;

std::mt19937& generator()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Makes the packed album current and puts the album that was current before
// back when the writing ends, also when it ends with an error.
class CurrentAlbumScope {
public:
    CurrentAlbumScope(AlbumDB& db, std::int32_t albumId)
        : m_db(db), m_previous(db.CurrentAlbumId()), m_packed(albumId)
    {
        m_db.OpenAlbum(albumId);
    }
    ~CurrentAlbumScope()
    {
        if (m_restored)
            return;
        try {
            restore();
        } catch (const Error&) {
            // The error that ended the writing is the one to report.
        }
    }
    void restore()
    {
        m_restored = true;
        if (m_previous != 0 && m_previous != m_packed)
            m_db.OpenAlbum(m_previous);
    }

private:
    AlbumDB& m_db;
    std::int32_t m_previous;
    std::int32_t m_packed;
    bool m_restored = false;
};

bool fileIsThere(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Length of an open file that must fit the format's 32-bit length fields.
std::uint32_t lengthOf(int handle)
{
    const long long size = FileSizeChecked(handle);
    if (size > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
        RaiseSystemError(str::ReadFileError, EFBIG);
    return static_cast<std::uint32_t>(size);
}

// Copies exactly `length` bytes from the start of `source` to the target.
void copyBytes(int source, int target, std::uint32_t length, std::vector<std::uint8_t>& buffer)
{
    while (length > 0) {
        const std::size_t n = std::min<std::size_t>(buffer.size(), length);
        ReadChecked(source, buffer.data(), n);
        WriteChecked(target, buffer.data(), n);
        length -= static_cast<std::uint32_t>(n);
    }
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Creates the target, replacing a file of that name. The stub and the
// catalogue are never replaced: writing a package over either would destroy
// what the package is made from.
int createTarget(const std::string& path, const std::string& stubPath, const fs::path& catalogue)
{
    if (sameFile(path, stubPath) || sameFile(path, catalogue))
        RaiseSystemError(str::CreateDbError, EEXIST);
    std::error_code ec;
    if (fs::is_symlink(path, ec) || fs::is_regular_file(path, ec))
        files::removeFile(path);
    return CreateChecked(path);
}

// Copies the stub byte for byte and returns its permission bits.
unsigned copyStub(const std::string& stubPath, int target)
{
    const files::FileHandle stub(OpenChecked(stubPath, Access::ReadOnly));
    const long long length = FileSizeChecked(stub.get());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    ReadChecked(stub.get(), bytes.data(), bytes.size());
    WriteChecked(target, bytes.data(), bytes.size());
    const long long mode = files::fileMode(stubPath);
    return mode < 0 ? 0u : static_cast<unsigned>(mode);
}

// Gives the package the execute bits of the stub wherever it can be read.
void keepExecutable(int target, const std::string& targetPath, unsigned stubMode)
{
    const long long mode = files::fileMode(targetPath);
    if (mode < 0)
        return;
    const unsigned current = static_cast<unsigned>(mode);
    const unsigned execute = stubMode & ((current & 0444u) >> 2);
    if (execute != 0)
        files::setMode(target, current | execute);
}

} // namespace

std::uint32_t ProgramRandom()
{
    std::lock_guard lock(g_randomMutex);
    return static_cast<std::uint32_t>(generator()());
}

void SeedProgramRandom(std::uint32_t seed)
{
    std::lock_guard lock(g_randomMutex);
    generator().seed(seed);
}

void WritePackage(AlbumDB& db, const std::string& targetPath, const std::string& stubPath,
                  std::int32_t albumId, const std::string& hint, const std::string& password,
                  bool askPassword, bool includeMusic, const RandomSource& random)
{
    const files::FileHandle target(createTarget(targetPath, stubPath, db.DatabasePath()));
    if (!files::fileExists(stubPath))
        throw CatalogueError(LoadStr(str::ModuleNotFound));
    const unsigned stubMode = copyStub(stubPath, target.get());

    CurrentAlbumScope scope(db, albumId);
    const AlbumRecord& album = db.CurrentAlbumRecord();
    const NodeEntry* node = db.CurrentNode();

    PackageHeader header;
    header.albumName = node ? node->name : album.name;
    header.albumComment = album.comment;
    header.pictureCount = album.pictureCount;
    header.passwordFlag = askPassword ? kPasswordAsked : 0;
    header.scrambleByte = static_cast<std::uint8_t>((random ? random() : ProgramRandom()) % 64);
    header.scrambledPassword = ScramblePassword(password, header.scrambleByte);
    header.hint = hint;

    std::vector<std::uint8_t> buffer(kCopyChunk);
    files::FileHandle music;
    if (includeMusic && !album.music.empty()) {
        const fs::path musicPath = platform::resolveStoredPath(album.music);
        if (fileIsThere(musicPath)) {
            music = files::FileHandle(OpenChecked(musicPath.string(), Access::ReadOnly));
            header.musicLength = lengthOf(music.get());
            if (header.musicLength > 0)
                header.musicPath = album.music;
        }
    }

    const PackageHeaderBytes headerBytes = encodeHeader(header);
    WriteChecked(target.get(), headerBytes.data(), headerBytes.size());
    if (music.isOpen() && header.musicLength > 0)
        copyBytes(music.get(), target.get(), header.musicLength, buffer);
    music = files::FileHandle();

    const std::int32_t count = album.pictureCount;
    for (std::int32_t i = 0; i < count; ++i) {
        const PictureRecord& picture = db.ReadNextPicture();
        const fs::path path = platform::resolveStoredPath(picture.path);
        if (!fileIsThere(path))
            continue;
        const files::FileHandle file(OpenChecked(path.string(), Access::ReadOnly));
        PackagePictureRecord record;
        record.fileName = NamePart(picture.path);
        record.caption = picture.caption;
        record.dataLength = lengthOf(file.get());
        const PackageRecordBytes recordBytes = encodeRecord(record);
        WriteChecked(target.get(), recordBytes.data(), recordBytes.size());
        copyBytes(file.get(), target.get(), record.dataLength, buffer);
    }

    scope.restore();
    keepExecutable(target.get(), targetPath, stubMode);
}

} // namespace pictura
