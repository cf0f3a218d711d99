// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary album.adb files and runs catalogue operations on them.
//
// The first input byte chooses the mode. Raw: the rest is the whole file.
// Patched: a sound catalogue (sample album, folders, albums with pictures,
// stale copies) gets the input's (offset, byte) patches, which reaches deep
// into records that random bytes would hardly form. The remaining bytes then
// drive a sequence of operations. Every failure must be a CatalogueError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// A file that cannot be opened yields an empty string.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& soundCatalogue()
{
    // The catalogue is built once per process and cached, and each input patches its own copy. The
    // fixed clock keeps its bytes the same from run to run, and the inner scope destroys the
    // AlbumDB before the file is read.
    static const std::string bytes = [] {
        const fs::path dir = fuzz::scratchFolder("catalogue") / "base";
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            pictura::AlbumDB db(dir);
            db.setClock([] { return std::time_t{1700000000}; });
            db.OpenDatabase();
            const auto f = db.InsertFolder(0, "Folder");
            const auto a = db.InsertAlbum(f, {"Album", "/m.mp3", "comment"});
            db.AddPictures({"/a.jpg", "/b.jpg", "/c.jpg"});
            db.InsertFolder(f, "Inner");
            db.OpenAlbum(1);
            db.AddPictures({"/d.jpg"});
            db.OpenAlbum(a);
            db.DeletePicture(4);
        }
        return readAll(dir / "album.adb");
    }();
    return bytes;
}

// Reads past the end give 0 instead of failing, so a truncated input still completes the step it
// began.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
};

void runOperations(pictura::AlbumDB& db, Input& in)
{
    using namespace pictura;
    // A run takes at most 24 steps. Each step uses an operation byte and an id byte, and some
    // operations take one more byte.
    for (int step = 0; step < 24 && !in.empty(); ++step) {
        const std::uint8_t op = in.byte();
        // The id is read as a signed byte, so ids from -128 to 127 reach negative and missing
        // nodes. For example, byte 0xF9 gives -7, and -7 % 6 is -1 as a parent.
        const std::int32_t id = static_cast<std::int8_t>(in.byte());
        try {
            switch (op % 12) {
            case 0: db.InsertFolder(id % 6, "F"); break;
            case 1: db.InsertAlbum(id % 6, {"A", "", "c"}); break;
            case 2: db.OpenAlbum(id); db.AddPictures({"/p.jpg", "/q.jpg"}); break;
            case 3: db.OpenAlbum(id); db.DeletePicture(static_cast<std::int8_t>(in.byte())); break;
            case 4: db.OpenAlbum(id); db.UpdatePicture(static_cast<std::int8_t>(in.byte()), CaptionBlock{}, 7); break;
            case 5: db.SetAlbumMusic(id, "/music.wav"); break;
            case 6: db.SetAlbumComment(id, std::string(600, 'x')); break;
            case 7: db.MoveNode(id, static_cast<std::int8_t>(in.byte())); break;
            case 8: db.DeleteNode(id); break;
            case 9: db.ListPictures(id); break;
            case 10: {
                AlbumRecord record;
                db.GetAlbumRecord(id, record);
                db.FillTree();
                break;
            }
            case 11: {
                // Fill the table until it grows.
                const auto blocks = db.Header().blockCount;
                // At most 40 inserts are made, stopping as soon as the block count changes.
                for (int i = 0; i < 40 && db.Header().blockCount == blocks; ++i)
                    db.InsertFolder(0, "G");
                break;
            }
            }
        } catch (const CatalogueError&) {
            // An error only ends the sequence once the catalogue has closed itself; otherwise the
            // next step runs.
            if (!db.IsOpen())
                return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pictura;
    // The first byte chooses the mode, so an empty input has nothing to do.
    if (size == 0)
        return 0;
    const fs::path dir = fuzz::freshRunFolder("catalogue");

    Input in{data + 1, size - 1};
    std::string bytes;
    if (data[0] & 1) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        // In raw mode the whole rest of the input is the file, so the cursor is moved to the end
        // and no operations run.
        in.at = in.size;
    } else {
        bytes = soundCatalogue();
        // Up to 15 patches are applied, and each offset wraps over the file. For a 4096-byte
        // catalogue, word 5000 patches offset 904.
        const std::size_t patches = in.byte() % 16;
        for (std::size_t i = 0; i < patches; ++i) {
            const std::size_t offset = in.word() % bytes.size();
            bytes[offset] = static_cast<char>(in.byte());
        }
    }
    fuzz::writeAll(dir / "album.adb", bytes);

    AlbumDB db(dir);
    try {
        db.OpenDatabase();
        db.FillTree();
        fuzz::note("accepted");
        runOperations(db, in);
    } catch (const CatalogueError& e) {
        fuzz::noteError(e.what(), dir);
    }
    // The database is closed on both paths, and the file it leaves must then pass the invariant
    // check.
    db.Close();
    CheckCatalogue(dir / "album.adb");
    return 0;
}
