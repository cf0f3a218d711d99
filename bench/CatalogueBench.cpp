// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the catalogue's writing operations on a real file system:
//  - build: a catalogue grown from the sample album to 5,000 albums, one
//    album (with two pictures) at a time, as a user or a script adds them;
//  - growth: the single insertion that grows the node table of a catalogue
//    that already holds 5,000 albums (the whole file is rewritten);
//  - add: 200 additions of 10 pictures each, alternating between the tail
//    album and another album (whose block is copied to the end first).
//
// Run: build/bench/bench_catalogue [FOLDER]
// FOLDER (default: the system's temporary folder) decides the file system,
// and so the cost of flushing to the disk.
//
//      build/bench/bench_catalogue --make ALBUMS FOLDER
// only builds a catalogue in FOLDER (created; it must not hold a catalogue
// yet) the way the build above does, up to ALBUMS nodes (albums of two
// pictures, a folder for every 50), and keeps it there: the catalogue that
// pictura-cli check is timed on (bench/check.sh).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Albumdb.h"

namespace fs = std::filesystem;
using namespace pictura;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> paths(int first, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back("/home/user/Pictures/2024/holiday/IMG_" + std::to_string(first + i) + ".JPG");
    return out;
}

// Grows the catalogue from the sample album to `albums` albums, one album
// with two pictures at a time, a folder for every 50 nodes; `picture` counts
// the picture names used.
void buildTo(AlbumDB& db, int albums, int& picture)
{
    std::int32_t folderId = 0;
    while (db.Header().nodeCount < albums) {
        if (db.Header().nodeCount % 50 == 0)
            folderId = db.InsertFolder(0, "Year " + std::to_string(db.Header().nodeCount));
        db.InsertAlbum(folderId, AlbumData{"Album " + std::to_string(db.Header().nextNodeId), "", "comment"});
        db.AddPictures(paths(picture, 2));
        picture += 2;
    }
}

int make(const std::string& count, const fs::path& folder)
{
    const int albums = std::atoi(count.c_str());
    if (albums < 1 || albums > 1000000) {
        std::fprintf(stderr, "bench_catalogue: --make needs a number of nodes from 1 to 1000000\n");
        return 2;
    }
    try {
        fs::create_directories(folder);
        AlbumDB db(folder);
        if (fs::exists(db.DatabasePath())) {
            std::fprintf(stderr, "bench_catalogue: %s exists already\n", db.DatabasePath().string().c_str());
            return 2;
        }
        db.OpenDatabase();
        const auto start = Clock::now();
        int picture = 0;
        buildTo(db, albums, picture);
        std::printf("%s: %d nodes, %lld bytes, built in %.1f s\n", db.DatabasePath().string().c_str(),
                    db.Header().nodeCount, static_cast<long long>(fs::file_size(db.DatabasePath())),
                    secondsSince(start));
        db.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--make") {
        if (argc != 4) {
            std::fprintf(stderr, "usage: bench_catalogue --make ALBUMS FOLDER\n");
            return 2;
        }
        return make(argv[2], argv[3]);
    }
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path folder = base / ("bench-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    try {
        AlbumDB db(folder);
        db.OpenDatabase();

        auto start = Clock::now();
        int picture = 0;
        buildTo(db, 5000, picture);
        const double build = secondsSince(start);
        const std::size_t inserts = static_cast<std::size_t>(db.Header().nodeCount);

        // Fill the table to its last free entry, then time the growth.
        while (db.Header().nodeCount < db.Header().blockCount * 32)
            db.InsertFolder(0, "Filler");
        start = Clock::now();
        db.InsertFolder(0, "Grows the table");
        const double growth = secondsSince(start);

        std::vector<std::int32_t> albums;
        for (const TreeNode& node : db.FillTree())
            if (node.isAlbum())
                albums.push_back(node.id);
        const std::int32_t tail = db.InsertAlbum(0, AlbumData{"Tail", "", ""});
        start = Clock::now();
        for (int i = 0; i < 200; ++i) {
            db.OpenAlbum(i % 2 ? tail : albums[static_cast<std::size_t>(i * 37) % albums.size()]);
            db.AddPictures(paths(picture, 10));
            picture += 10;
        }
        const double add = secondsSince(start);

        std::printf("folder: %s\n", base.string().c_str());
        std::printf("build to 5,000 albums: %.2f s for %zu insertions and as many additions (%.2f ms each)\n",
                    build, inserts, build * 1000.0 / static_cast<double>(2 * inserts));
        std::printf("growth at %d nodes (%lld bytes): %.1f ms\n", db.Header().nodeCount,
                    static_cast<long long>(fs::file_size(db.DatabasePath())), growth * 1000.0);
        std::printf("add pictures: %.2f ms per addition of 10 pictures\n", add * 1000.0 / 200.0);
        db.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fs::remove_all(folder);
        return 1;
    }
    fs::remove_all(folder);
    return 0;
}
