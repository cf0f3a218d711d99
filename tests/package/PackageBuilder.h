// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds package bytes in a test: a synthetic stub of any length, then the
// payload assembled from the format's own encoders. Tests that pin the layout
// itself check bytes at offsets instead.

#include <cstdint>
#include <string>
#include <vector>

#include "Packageformat.h"

namespace pictura::test {

// Bytes that differ from offset to offset, so a shifted copy shows.
inline std::string patternBytes(std::size_t n, unsigned seed)
{
    std::string s(n, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

struct PackageBuilder {
    std::string stub;
    PackageHeader header;
    std::string music;
    std::string pictures;

    explicit PackageBuilder(std::size_t stubLength) : stub(patternBytes(stubLength, 99)) {}

    PackageBuilder& picture(const std::string& name, const std::string& bytes, std::uint8_t captionFill = 0)
    {
        PackagePictureRecord r;
        r.fileName = name;
        r.dataLength = static_cast<std::uint32_t>(bytes.size());
        r.caption.fill(captionFill);
        return raw(r, bytes);
    }

    // A record whose data length need not match the bytes that follow.
    PackageBuilder& raw(const PackagePictureRecord& r, const std::string& bytes)
    {
        const PackageRecordBytes b = encodeRecord(r);
        pictures.append(reinterpret_cast<const char*>(b.data()), b.size());
        pictures += bytes;
        return *this;
    }

    std::string bytes() const
    {
        PackageHeader h = header;
        if (h.musicLength == 0)
            h.musicLength = static_cast<std::uint32_t>(music.size());
        const PackageHeaderBytes b = encodeHeader(h);
        return stub + std::string(reinterpret_cast<const char*>(b.data()), b.size()) + music + pictures;
    }
};

} // namespace pictura::test
