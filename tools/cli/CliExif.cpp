#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "Cli.h"
#include "Error.h"
#include "Exif.h"

namespace pictura::cli {

namespace {

int exifCommand(Context& context)
{
    auto& args = context.args;
    if (args.empty())
        throw UsageError{"exif needs a FILE"};
    const std::filesystem::path file = args.front();
    args.erase(args.begin());
    expectNoMore(args);

    // The reader treats an unreadable file as "no EXIF"; here the user named
    // the file, so say why it cannot be read.
    if (!std::ifstream(file, std::ios::binary))
        throw Error("Cannot open \"" + file.string() + "\": " + std::strerror(errno));
    if (std::filesystem::is_directory(file))
        throw Error("Cannot open \"" + file.string() + "\": it is a folder");

    ExifInfo info;
    if (const int result = ReadExif(file, info); result != 0)
        throw Error("Cannot read the EXIF data of \"" + file.string()
                    + "\": out of memory (code " + std::to_string(result) + ")");
    for (const ExifRow& row : GetExifRows(info))
        std::cout << row.label << '\t' << row.value << '\n';
    std::cout << "pixel size: " << info.pixelWidth << " x " << info.pixelHeight << '\n';
    std::cout << "thumbnail: " << GetExifThumbnail(info).size() << " bytes\n";
    ReleaseExif(info);
    return 0;
}

} // namespace

std::vector<Command> exifCommands()
{
    return {
        {"exif", "FILE  print the EXIF rows of a picture (label TAB value), its recorded pixel "
                 "size and its thumbnail size",
         exifCommand},
    };
}

} // namespace pictura::cli
