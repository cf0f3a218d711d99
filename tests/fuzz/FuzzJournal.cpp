// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a sound catalogue with an arbitrary album.adb-journal beside it.
//
// The first input byte chooses the mode. Raw: the rest is the journal as it
// lies on the disk. Mended: the rest gets a header whose length and checksum
// fit it, so that the ranges behind a header (old lengths, offsets, sizes,
// counts) are reached too. Whatever the journal says, the opening either
// plays it or drops it, every failure is a CatalogueError, and nothing but
// the catalogue's own bytes is ever written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Albumdb.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

namespace {

namespace fs = std::filesystem;
namespace fuzz = pictura::fuzz;

const std::string& soundCatalogue()
{
    static const std::string bytes = [] {
        const fs::path dir = fuzz::scratchFolder("journal") / "base";
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            pictura::AlbumDB db(dir);
            db.setClock([] { return std::time_t{1700000000}; });
            db.OpenDatabase();
            db.InsertFolder(0, "Folder");
            db.AddPictures({"/a.jpg", "/b.jpg"});
        }
        std::ifstream in(dir / "album.adb", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void putLe(std::string& bytes, std::size_t at, std::uint64_t value, int count)
{
    for (int b = 0; b < count; ++b)
        bytes[at + static_cast<std::size_t>(b)] = static_cast<char>(value >> (8 * b));
}

std::uint64_t fnv(const char* bytes, std::size_t count, std::uint64_t hash = 14695981039346656037ull)
{
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pictura;
    if (size == 0)
        return 0;
    const fs::path dir = fuzz::freshRunFolder("journal");
    std::string journal(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) && journal.size() >= 48) {
        journal.replace(0, 8, "PICJRNL2");
        putLe(journal, 16, journal.size(), 8);
        const std::uint64_t sum = fnv(journal.data() + 48, journal.size() - 48, fnv(journal.data(), 40));
        putLe(journal, 40, sum, 8);
    }
    fuzz::writeAll(dir / "album.adb", soundCatalogue());
    fuzz::writeAll(dir / "album.adb-journal", journal);

    AlbumDB db(dir);
    try {
        db.OpenDatabase();
        db.FillTree();
        db.InsertFolder(0, "After");
        fuzz::note("accepted");
    } catch (const CatalogueError& e) {
        fuzz::noteError(e.what(), dir);
    }
    db.Close();
    CheckCatalogue(dir / "album.adb");
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "album.adb" && name != "album.adb.lock")
            __builtin_trap();   // the journal must be gone, and nothing else made
    }
    return 0;
}
