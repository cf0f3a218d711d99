// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a package of 40 pictures of about 3 MB, compared with `cat` of the
// same files into one file. Both read from a warm page cache; each is run
// several times, alternating, and the median is reported.
//
//   package_bench [WORK_DIR] [RUNS]
//
// Prints one line per tool and the ratio; exits 1 when the package writer
// takes more than 1.2 times as long as cat.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Albumdb.h"
#include "Packagewriter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPictures = 40;
constexpr std::size_t kPictureBytes = 3 * 1000 * 1000;

void writeRandomFile(const fs::path& path, std::size_t size, std::mt19937& rng)
{
    std::vector<char> bytes(size);
    for (auto& b : bytes)
        b = static_cast<char>(rng());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string quoted(const fs::path& p)
{
    return "'" + p.string() + "'";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pictura-package-bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    fs::create_directories(work / "pictures");
    fs::remove(work / "album.adb");

    std::mt19937 rng(42);
    std::vector<std::string> paths;
    std::string catArgs;
    for (int i = 0; i < kPictures; ++i) {
        const fs::path p = work / "pictures" / ("IMG_" + std::to_string(1000 + i) + ".JPG");
        // Sizes around 3 MB, as camera files vary.
        const std::size_t size = kPictureBytes + static_cast<std::size_t>(rng() % 400000) - 200000;
        if (!fs::exists(p) || fs::file_size(p) != size)
            writeRandomFile(p, size, rng);
        paths.push_back(p.string());
        catArgs += " " + quoted(p);
    }
    const fs::path stub = work / "runshow";
    writeRandomFile(stub, 883712, rng);

    pictura::AlbumDB db(work);
    db.OpenDatabase();
    const std::int32_t album = db.InsertAlbum(0, pictura::AlbumData{"Bench", "", "40 pictures"});
    db.AddPictures(paths);

    const fs::path package = work / "bench.exe";
    const fs::path joined = work / "cat.out";
    const std::string catCommand = "cat " + quoted(stub) + catArgs + " > " + quoted(joined);

    auto timePackage = [&] {
        fs::remove(package);
        const auto start = Clock::now();
        pictura::WritePackage(db, package.string(), stub.string(), album, "", "", false, false);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto timeCat = [&] {
        fs::remove(joined);
        const auto start = Clock::now();
        if (std::system(catCommand.c_str()) != 0)
            std::fprintf(stderr, "cat failed\n");
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    timePackage();   // warm the page cache
    timeCat();
    std::vector<double> packageTimes, catTimes;
    for (int i = 0; i < runs; ++i) {
        packageTimes.push_back(timePackage());
        catTimes.push_back(timeCat());
    }
    const double p = median(packageTimes), c = median(catTimes);
    const double mb = static_cast<double>(fs::file_size(joined)) / 1e6;
    std::printf("data\t%.1f MB in %d pictures + stub\n", mb, kPictures);
    std::printf("WritePackage\t%.1f ms\t%.0f MB/s\n", p * 1000, mb / p);
    std::printf("cat\t%.1f ms\t%.0f MB/s\n", c * 1000, mb / c);
    std::printf("ratio\t%.2f (target at most 1.20)\n", p / c);
    fs::remove(package);
    fs::remove(joined);
    return p / c <= 1.2 ? 0 : 1;
}
