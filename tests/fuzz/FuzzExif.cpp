// SPDX-License-Identifier: GPL-3.0-or-later
// ReadExif on arbitrary bytes: as a whole file and as a bare EXIF block.
#include <cstddef>
#include <cstdint>

#include "Exif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pictura::ExifInfo info;
    pictura::ReadExifFromMemory(data, size, info);
    std::size_t total = 0;
    for (const auto& row : pictura::GetExifRows(info))
        total += row.label.size() + row.value.size();
    pictura::ReleaseExif(info);
    pictura::ReadExifBlock(data, size, info);
    return total > 0 ? 0 : 0;
}
