// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstring>
#include <iostream>

#include "Error.h"
#include "Exif.h"
#include "Files.h"
#include "PictureExif.h"
#include "Picturecommands.h"

namespace pictura::cli {

int exifCommand(Context& context)
{
    auto& args = context.args;
    if (args.empty())
        throw UsageError{"exif needs a FILE"};
    const std::filesystem::path file = args.front();
    args.erase(args.begin());
    expectNoMore(args);

    // The reader treats an unreadable file as "no EXIF"; here the user named
    // the file, so say why it cannot be read. A FIFO or a device is refused
    // at once instead of being waited on.
    const platform::files::Stream stream = platform::files::openReadStream(file.string());
    if (!stream) {
        const int error = errno;
        throw Error("Cannot open \"" + file.string() + "\": "
                    + (error == EISDIR ? "it is a folder"
                       : error == EINVAL ? "not a regular file" : std::strerror(error)));
    }

    ExifInfo info;
    if (const int result = ReadPictureExif(file, info); result != 0)
        throw Error("Cannot read the EXIF data of \"" + file.string()
                    + "\": out of memory (code " + std::to_string(result) + ")");
    for (const ExifRow& row : GetExifRows(info))
        std::cout << row.label << '\t' << row.value << '\n';
    std::cout << "pixel size: " << info.pixelWidth << " x " << info.pixelHeight << '\n';
    std::cout << "thumbnail: " << GetExifThumbnail(info).size() << " bytes\n";
    ReleaseExif(info);
    return 0;
}

} // namespace pictura::cli
