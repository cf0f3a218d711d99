// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the package reader as if they followed a stub.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzOutcome.h"
#include "Packagereader.h"

namespace {

// Real records are 860 bytes, too long for the fuzzer to grow towards in a
// short run. In this mode the input is a compact list of records that is
// expanded into a package: per record a name length byte, the name, a raw
// 32-bit data length and then whatever bytes follow (possibly fewer).
std::string expand(const std::uint8_t* data, std::size_t size)
{
    using namespace pictura;
    PackageHeader header;
    header.musicLength = size > 0 ? data[0] % 16 : 0;
    const PackageHeaderBytes h = encodeHeader(header);
    std::string out(reinterpret_cast<const char*>(h.data()), h.size());
    out.append(header.musicLength, 'm');
    std::size_t i = 1;
    while (i < size) {
        std::size_t nameLength = std::min<std::size_t>(data[i++], size - i);
        PackageRecordBytes record{};
        std::copy_n(data + i, std::min<std::size_t>(nameLength, 256), record.begin());
        i += nameLength;
        for (std::size_t k = 0; k < 4 && i < size; ++k)
            record[256 + k] = data[i++];
        out.append(reinterpret_cast<const char*>(record.data()), record.size());
        std::size_t take = std::min<std::size_t>(getU32(&record[256]), size - i);
        out.append(reinterpret_cast<const char*>(data + i), take);
        i += take;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pictura;
    if (size == 0)
        return 0;
    std::string bytes;
    std::int64_t offset = 0;
    if (data[0] & 1) {
        bytes = expand(data + 1, size - 1);
    } else {
        // Raw mode; the first byte also chooses a payload offset.
        offset = data[0] % 8;
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    auto stream = PackageStream::fromBytes(bytes.data(), bytes.size());
    PackageHeader header;
    fuzz::note(RewindPayload(*stream, offset, header) ? "header read" : "no header");
    CheckPackagePassword(header, "password");
    MemoryStream memory;
    PackagePictureRecord record;
    // Loop on would go round a readable package for ever: read a bounded number.
    int pictures = 0;
    std::string names;
    for (; pictures < 64 && ReadNextPackagePictureBytes(stream.get(), memory, pictures % 2 == 1, offset, header, record); ++pictures) {
        const std::string name = PlainFileName(record.fileName, "picture");
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
            __builtin_trap();
        if (memory.bytes.size() != (record.dataLength > kMaxPackagePictureBytes ? 0 : record.dataLength))
            __builtin_trap();
        if (pictures < 4)
            names += (pictures ? ", " : " (") + (name.size() > 40 ? name.substr(0, 40) + "..." : name);
    }
    fuzz::note(std::to_string(pictures) + " pictures" + (names.empty() ? "" : names + ")"));
    return 0;
}
