// SPDX-License-Identifier: GPL-3.0-or-later
// bench_viewer_memory [--pictures N] [--side S] [--runshow PATH] [--keep DIR]:
// writes a self-running album of N small real pictures (S x 3/4 S pixels,
// each a little different, about 2 KB apiece at the default 64) behind the
// runshow stub, lets the real program list it to the end (its scripted mode,
// as the tests run it) and prints the wall time and the program's peak
// resident memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include "Packageformat.h"

// The current environment is read through this so the child album gets everything this process
// has, plus the two variables added below.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Builds a side by side*3/4 picture whose every pixel mixes its coordinates with the seed, so each
// seed gives a different picture (side 64 gives 64 x 48), and returns it encoded as a quality-85
// JPEG.
std::string jpegOf(int side, int seed)
{
    QImage image(side, side * 3 / 4, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 4 + seed) & 255, (y * 4 + seed * 3) & 255, (x * y + seed) & 255));
    // QBuffer over a QByteArray lets QImage::save encode into memory instead of a file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int pictures = 100000;
    int side = 64;
    fs::path runshow = fs::path(PICTURA_BIN_DIR) / "runshow";
    fs::path folder;
    // Options are read in pairs, so an option given last without a value is ignored, and an
    // unknown option skips the word after it too; a value that is not a number reads as 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pictures")
            pictures = std::atoi(argv[i + 1]);
        else if (option == "--side")
            side = std::atoi(argv[i + 1]);
        else if (option == "--runshow")
            runshow = argv[i + 1];
        else if (option == "--keep")
            folder = argv[i + 1];
    }
    const bool keep = !folder.empty();
    // The process id in the name keeps runs started at the same time out of each other's folders.
    if (!keep)
        folder = fs::temp_directory_path() / ("pictura-viewer-memory-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path package = folder / "many.exe";
    const fs::path answers = folder / "answers";
    std::ofstream(answers).close();

    // A few hundred different pictures, used in turn.
    std::vector<std::string> samples;
    // Picture i reuses sample i % 256, so the package grows with the picture count while only 256
    // JPEGs are ever encoded.
    for (int i = 0; i < 256; ++i)
        samples.push_back(jpegOf(side, i));
    {
        // The package is the stub's bytes, then the encoded header, then for each picture its
        // record followed at once by its JPEG bytes, with dataLength giving their size.
        std::ifstream stub(runshow, std::ios::binary);
        std::ofstream out(package, std::ios::binary);
        out << stub.rdbuf();
        pictura::PackageHeader header;
        header.albumName = "Many";
        header.pictureCount = pictures;
        const auto h = pictura::encodeHeader(header);
        out.write(reinterpret_cast<const char*>(h.data()), static_cast<std::streamsize>(h.size()));
        for (int i = 0; i < pictures; ++i) {
            const std::string& bytes = samples[static_cast<std::size_t>(i) % samples.size()];
            pictura::PackagePictureRecord record;
            record.fileName = "picture" + std::to_string(i) + ".jpg";
            record.dataLength = static_cast<std::uint32_t>(bytes.size());
            const auto r = pictura::encodeRecord(record);
            out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    // The package is started as a program, so the owner needs execute permission; bits for group
    // and others are cleared.
    fs::permissions(package, fs::perms::owner_all);
    std::printf("%d pictures of %d x %d, package %.0f MB\n", pictures, side, side * 3 / 4,
                static_cast<double>(fs::file_size(package)) / (1 << 20));

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("RUNSHOW_ANSWERS=" + answers.string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    // envp points into the strings of env, so env must stay unchanged until posix_spawn has run.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = package.string();
    char* args[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output and error go to /dev/null, so only this program's report reaches
    // the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn reports failure by a nonzero return value, not by errno.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        return 1;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The exit shows -1 when the child did not end normally, for example when a signal killed it.
    std::printf("listed in %.1f s (CPU %.1f s), exit %d, peak resident %.0f MB\n", wall,
                static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                    + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<double>(usage.ru_maxrss) / 1024);
    if (!keep)
        fs::remove_all(folder);
    return 0;
}
