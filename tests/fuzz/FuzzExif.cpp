// SPDX-License-Identifier: GPL-3.0-or-later
// ReadExif on arbitrary bytes: as a whole file and as a bare EXIF block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Exif.h"
#include "FuzzOutcome.h"

namespace {

// "file: 2 rows (f/2.8 | 28/0)": the read's result code when it is not 0,
// else its row count and value texts.
void noteRead(const char* what, int result, const pictura::ExifInfo& info)
{
    std::string text = what;
    if (result != 0) {
        pictura::fuzz::note(text + ": error " + std::to_string(result));
        return;
    }
    text += ": " + std::to_string(info.rows.size()) + " rows";
    for (std::size_t i = 0; i < info.rows.size(); ++i)
        text += (i ? " | " : " (") + info.rows[i].value + (i + 1 == info.rows.size() ? ")" : "");
    pictura::fuzz::note(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pictura::ExifInfo info;
    noteRead("file", pictura::ReadExifFromMemory(data, size, info), info);
    pictura::ReleaseExif(info);
    noteRead("block", pictura::ReadExifBlock(data, size, info), info);
    return 0;
}
