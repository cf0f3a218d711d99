// SPDX-License-Identifier: GPL-3.0-or-later
// Imports arbitrary legacy catalogues (olddata.db).
//
// The first input byte chooses the mode. Raw: the rest is the whole file.
// Framed: a well-formed legacy file expanded from a compact description and
// then patched, so the fuzzer spends its time on entries and album records. Every failure must be a CatalogueError, and a catalogue
// that was created must stand the invariant check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Albumdb.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

namespace {

namespace fs = std::filesystem;
namespace fuzz = pictura::fuzz;

void put16(std::string& b, std::size_t at, unsigned value)
{
    b[at] = static_cast<char>(value);
    b[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Framed mode: a well-formed legacy file built from a compact description
// (entry count, then per entry: id, parent, flags, picture count), with the
// bytes that follow applied as (offset, value) patches.
std::string expand(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const std::size_t entries = next() % 48;
    std::string b(28 + 272 * entries, '\0');
    b.replace(0, 7, "albumdb");
    put16(b, 8, 200);
    put16(b, 12, static_cast<unsigned>(entries));
    put16(b, 16, static_cast<unsigned>(entries));
    put16(b, 20, next());
    put16(b, 24, next());
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t e = 28 + 272 * i;
        put16(b, e, next());
        put16(b, e + 4, next());
        const std::uint8_t flags = next();
        const std::uint8_t pictures = next() % 4;
        put16(b, e + 8, flags & 1);
        if (flags & 2)
            continue;   // a free entry: empty name
        b.replace(e + 12, 4, "Node");
        if (!(flags & 1))
            continue;
        const std::size_t record = b.size();
        put32(b, e + 268, static_cast<std::uint32_t>(record));
        b.resize(record + 776 + 856 * pictures, '\0');
        b.replace(record, 5, "Album");
        put16(b, record + 768, pictures);
        put32(b, record + 772, static_cast<std::uint32_t>(flags) << 20);
        for (std::size_t p = 0; p < pictures; ++p) {
            const std::size_t r = record + 776 + 856 * p;
            b.replace(r, 6, "/p.jpg");
            put16(b, r + 260, next());
            b[r + 786] = static_cast<char>(flags);
        }
    }
    while (at + 3 <= size && !b.empty()) {
        const std::size_t offset = (data[at] | data[at + 1] << 8) % b.size();
        b[offset] = static_cast<char>(data[at + 2]);
        at += 3;
    }
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pictura;
    if (size < 1)
        return 0;
    const fs::path dir = fuzz::freshRunFolder("legacy");

    std::string bytes = (data[0] & 1) ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                      : expand(data + 1, size - 1);
    fuzz::writeAll(dir / "olddata.db", bytes);

    AlbumDB db(dir);
    try {
        db.OpenDatabase();
        db.FillTree();
        for (const NodeEntry& e : db.Nodes())
            if (!e.isFree() && e.isAlbum())
                db.ListPictures(e.id);
        fuzz::note("accepted");
    } catch (const CatalogueError& e) {
        fuzz::noteError(e.what(), dir);
    }
    db.Close();
    if (fs::exists(dir / "album.adb"))
        CheckCatalogue(dir / "album.adb");
    return 0;
}
