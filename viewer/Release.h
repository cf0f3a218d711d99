// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing the package's pictures out as files: all of them, one of them, or
// a private temporary copy for the picture dialogs. The bytes are written as
// they are stored (no decoding), under the plain file name of the record and
// only inside the chosen folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Packageformat.h"

namespace pictura {
class PackageStream;
}

namespace pictura::viewer {

enum class OverwriteAnswer { Yes, No, Cancel };

// Asked when the target file exists; gets the target path as shown to the
// user.
using OverwriteQuestion = std::function<OverwriteAnswer(const std::string& targetPath)>;

// The target path of a picture as the user sees it: folder, a separator
// unless the folder already ends with one, and the name.
std::string ReleaseTargetText(const std::string& folder, const std::string& name);

// The plain file name a record's picture is written under; a stored name
// that has no usable name part is replaced by "picture<index>" (index counted
// from 1 in package order).
std::string ReleaseFileName(const PackagePictureRecord& record, int index);

// Writes every picture of the package into folder, in package order. A file
// that exists is replaced only when ask answers Yes; No skips that picture
// and Cancel ends the release there (which still counts as success). The end
// of the pictures is the first record that cannot be read in full. Returns
// false when a picture's bytes are cut short or a file cannot be written.
bool ReleaseAllPictures(PackageStream& stream, std::int64_t payloadOffset,
                        const std::filesystem::path& folder, const OverwriteQuestion& ask);

enum class ExportResult { Exported, Declined, Failed };

// Writes the picture whose record starts at recordPosition into folder.
// An existing file is replaced only when ask answers Yes (anything else is
// Declined). Failed when the record or its bytes cannot be read in full or
// the file cannot be written.
ExportResult ExportPicture(PackageStream& stream, std::int64_t recordPosition,
                           const std::filesystem::path& folder, const OverwriteQuestion& ask);

// The record and bytes of the picture whose record starts at recordPosition;
// nullopt when either cannot be read in full.
std::optional<std::vector<std::uint8_t>> ReadPictureAt(PackageStream& stream, std::int64_t recordPosition,
                                                       PackagePictureRecord& record);

} // namespace pictura::viewer
