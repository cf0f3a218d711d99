// SPDX-License-Identifier: GPL-3.0-or-later
#include "Release.h"

#include <exception>

#include "Packagereader.h"

namespace fs = std::filesystem;

namespace pictura::viewer {

namespace {

// The next record as stored; a data length past the end shows when its
// bytes are read.
bool readRecord(PackageStream& stream, PackagePictureRecord& record)
{
    PackageRecordBytes bytes{};
    if (stream.read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    record = decodeRecord(bytes);
    return true;
}

// The record's picture bytes, which follow it, for a picture that is read
// into memory; nothing when they run past the end of the stream or past
// kMaxPackagePictureBytes.
std::optional<std::vector<std::uint8_t>> readBytes(PackageStream& stream, const PackagePictureRecord& record)
{
    if (record.dataLength > kMaxPackagePictureBytes
        || static_cast<std::int64_t>(record.dataLength) > stream.remaining())
        return std::nullopt;
    std::vector<std::uint8_t> bytes(record.dataLength);
    if (stream.read(bytes.data(), bytes.size()) != bytes.size())
        return std::nullopt;
    return bytes;
}

bool targetExists(const fs::path& target)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(target, error));
}

// Copies the picture bytes at the stream's position into the folder.
bool save(const fs::path& folder, const std::string& name, PackageStream& stream,
          const PackagePictureRecord& record)
{
    try {
        SavePackagePicture(folder, name, stream, record.dataLength);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::string ReleaseTargetText(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string ReleaseFileName(const PackagePictureRecord& record, int index)
{
    return PlainFileName(record.fileName, "picture" + std::to_string(index));
}

bool ReleaseAllPictures(PackageStream& stream, std::int64_t payloadOffset, const fs::path& folder,
                        const OverwriteQuestion& ask)
{
    PackageHeader header;
    if (!RewindPayload(stream, payloadOffset, header))
        return true;
    for (int index = 1;; ++index) {
        PackagePictureRecord record;
        if (!readRecord(stream, record))
            return true;
        const std::string name = ReleaseFileName(record, index);
        const fs::path target = folder / name;
        if (targetExists(target)) {
            const OverwriteAnswer answer = ask(ReleaseTargetText(folder.string(), name));
            if (answer == OverwriteAnswer::Cancel)
                return true;
            if (answer == OverwriteAnswer::No) {
                // Past the end, the next record cannot be read: the release
                // ends there.
                stream.seek(stream.tell() + record.dataLength);
                continue;
            }
        }
        if (!save(folder, name, stream, record))
            return false;
    }
}

ExportResult ExportPicture(PackageStream& stream, std::int64_t recordPosition, const fs::path& folder,
                           const OverwriteQuestion& ask)
{
    stream.seek(recordPosition);
    PackagePictureRecord record;
    if (!readRecord(stream, record))
        return ExportResult::Failed;
    const std::string name = ReleaseFileName(record, 1);
    const fs::path target = folder / name;
    if (targetExists(target) && ask(folder.string() + "/" + name) != OverwriteAnswer::Yes)
        return ExportResult::Declined;
    if (!save(folder, name, stream, record))
        return ExportResult::Failed;
    return ExportResult::Exported;
}

std::optional<std::vector<std::uint8_t>> ReadPictureAt(PackageStream& stream, std::int64_t recordPosition,
                                                       PackagePictureRecord& record)
{
    stream.seek(recordPosition);
    if (!readRecord(stream, record))
        return std::nullopt;
    return readBytes(stream, record);
}

} // namespace pictura::viewer
