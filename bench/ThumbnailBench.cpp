// SPDX-License-Identifier: GPL-3.0-or-later
// thumbnail_bench [--box N] [--repeat R] [--memory | --cache-entry] FILE...: makes the
// thumbnail of each picture the way the manager's loader does (MakeCellThumbnail)
// and prints the time per picture measured inside the program. --memory reads
// each file into memory first and makes the thumbnail from there, as the
// viewer does with a package's pictures (the reading is timed too).
// --cache-entry makes the shared cache's entry (without writing it) and the
// list thumbnail from it, as the manager does on a first listing.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QImage>

#include "Common.h"
#include "Thumbcache.h"

int main(int argc, char** argv)
{
    int box = 80;
    int repeat = 1;
    bool memory = false;
    bool entry = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--box") && i + 1 < argc)
            box = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--memory"))
            memory = true;
        else if (!std::strcmp(argv[i], "--cache-entry"))
            entry = true;
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty() || box < 1 || repeat < 1) {
        std::cerr << "usage: thumbnail_bench [--box N] [--repeat R] [--memory | --cache-entry] FILE...\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long pixels = 0;
    for (int r = 0; r < repeat; ++r) {
        for (const auto& file : files) {
            QImage thumbnail;
            QSize size;
            try {
                if (memory) {
                    std::ifstream in(file, std::ios::binary | std::ios::ate);
                    std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
                    in.seekg(0);
                    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                    const pictura::CellThumbnail made = pictura::MakeCellThumbnail(
                        pictura::Source::memory(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)), file),
                        QSize(box, box), Qt::black);
                    thumbnail = made.image;
                    size = made.pictureSize;
                } else if (entry) {
                    const pictura::UprightThumbnail made
                        = pictura::MakeUprightThumbnail(pictura::Source::file(file),
                                                        static_cast<int>(pictura::FlavorFor(box)), Qt::black);
                    pictura::ShownThumbnail(made, box, thumbnail, size);
                } else {
                    const pictura::CellThumbnail made
                        = pictura::MakeCellThumbnail(pictura::Source::file(file), QSize(box, box), Qt::black);
                    thumbnail = made.image;
                    size = made.pictureSize;
                }
            } catch (const std::exception& e) {
                std::cerr << e.what() << '\n';
                return 1;
            }
            pixels += static_cast<long long>(thumbnail.width()) * thumbnail.height();
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double perPicture = ms / (static_cast<double>(files.size()) * repeat);
    std::cout << (memory ? "pictura cell thumbnail from memory: "
                  : entry ? "pictura cache entry and list thumbnail: " : "pictura cell thumbnail: ") << perPicture << " ms per picture ("
              << files.size() * static_cast<std::size_t>(repeat) << " thumbnails, " << pixels
              << " thumbnail pixels)\n";
    return 0;
}
