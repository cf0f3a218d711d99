// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile files given to the programs that read outside input, each run as
// its own process: pictura-cli's exif, package-info and extract, and the
// viewer's picture list. Whatever a file claims, no program's peak memory
// passes 200 MB, and a FIFO is refused at once.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPainter>

#include "Common.h"
#include "PackageBuilder.h"
#include "Packagepicture.h"
#include "PictureBombs.h"
#include "TempDir.h"

extern char** environ;

using namespace pictura;
namespace fs = std::filesystem;

namespace {

constexpr long kBoundKb = 200 * 1024;

std::string str(const test::Bytes& b) { return std::string(b.begin(), b.end()); }

fs::path binFolder()
{
    const char* bin = std::getenv("PICTURA_BIN_DIR");
    return bin ? fs::path(bin) : fs::path();
}

struct ChildRun {
    int code = -1;  // exit code; -1 when it did not exit normally
    long peakKb = 0;
};

// Runs a program with its output thrown away, or written to `output` when
// given (the viewer's answers come from `answers` when given), and measures
// its peak resident size.
ChildRun run(const std::vector<std::string>& args, const fs::path& answers = {}, const fs::path& output = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("RUNSHOW_ANSWERS=", 0) != 0)
            env.emplace_back(*e);
    if (!answers.empty())
        env.push_back("RUNSHOW_ANSWERS=" + answers.string());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = output.empty() ? std::string("/dev/null") : output.string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildRun result;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKb = usage.ru_maxrss;
    return result;
}

// Runs work in a child process (forked, so it shares nothing afterwards) and
// returns what it wrote and how far its resident size grew over what it
// started with.
struct ForkedRun {
    std::string out;
    long growthKb = -1;
};

long residentKb()
{
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

ForkedRun forked(const std::function<std::string()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const long start = residentKb();
        std::string out;
        try {
            out = work();
        } catch (const std::exception& e) {
            out = std::string("exception: ") + e.what();
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        out = std::to_string(usage.ru_maxrss - start) + "\n" + out;
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(pipe[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ForkedRun result;
    const std::size_t line = all.find('\n');
    if (line == std::string::npos)
        return result;
    result.growthKb = std::stol(all.substr(0, line));
    result.out = all.substr(line + 1);
    return result;
}

class InputBounds : public testing::Test {
protected:
    void SetUp() override
    {
        m_cli = (binFolder() / "pictura-cli").string();
        m_stub = binFolder() / "runshow";
        ASSERT_TRUE(fs::exists(m_cli)) << m_cli;
        ASSERT_TRUE(fs::exists(m_stub)) << m_stub;
        test::writeFile(dir / "answers", "");
    }

    // A self-running album: the real stub followed by the payload (built
    // with an empty stub).
    fs::path album(const std::string& name, const test::PackageBuilder& payload)
    {
        const fs::path path = dir / name;
        test::writeFile(path, test::readFile(m_stub) + payload.bytes());
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // A package of about 4 GB that takes a few kilobytes on disk: a small
    // picture, one whose record claims 4 GB of bytes (a hole in the file),
    // and a last small picture after the hole.
    fs::path sparseAlbum()
    {
        test::PackageBuilder b(0);
        b.picture("first.jpg", str(test::exifThumbnailBomb()));
        PackagePictureRecord huge;
        huge.fileName = "huge.jpg";
        huge.dataLength = 0xFFFF0000u;
        b.raw(huge, "");
        const fs::path path = album("sparse.exe", b);
        const PackageRecordBytes last = encodeRecord(PackagePictureRecord{"last.jpg", 3, {}});
        const int fd = ::open(path.c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        const off_t end = static_cast<off_t>(fs::file_size(path)) + huge.dataLength;
        EXPECT_EQ(::pwrite(fd, last.data(), last.size(), end), static_cast<ssize_t>(last.size()));
        EXPECT_EQ(::pwrite(fd, "abc", 3, end + static_cast<off_t>(last.size())), 3);
        ::close(fd);
        return path;
    }

    test::TempDir dir;
    std::string m_cli;
    fs::path m_stub;
};

TEST_F(InputBounds, NoHostileFileMakesAReaderUseMoreThan200MB)
{
    const std::pair<const char*, test::Bytes> bombs[] = {
        {"progressive.jpg", test::progressiveBomb()},
        {"cmyk.jpg", test::cmykBomb()},
        {"thumbnail.jpg", test::exifThumbnailBomb()},
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> runs;
    for (const auto& [name, bytes] : bombs) {
        const fs::path file = dir / name;
        test::writeFile(file, str(bytes));
        runs.push_back({std::string("exif ") + name, {m_cli, "exif", file.string()}});

        test::PackageBuilder b(0);
        b.picture("thumbnail.jpg", str(test::exifThumbnailBomb())).picture(name, str(bytes));
        const fs::path package = album(std::string(name) + ".exe", b);
        runs.push_back({std::string("package-info ") + name, {m_cli, "package-info", package.string()}});
        runs.push_back({std::string("extract ") + name,
                        {m_cli, "extract", package.string(), (dir / "out").string()}});
        runs.push_back({std::string("viewer list ") + name, {package.string()}});
    }
    const fs::path sparse = sparseAlbum();
    ASSERT_GT(fs::file_size(sparse), 4000000000u);
    runs.push_back({"package-info sparse", {m_cli, "package-info", sparse.string()}});
    runs.push_back({"viewer list sparse", {sparse.string()}});

    for (const auto& [name, args] : runs) {
        SCOPED_TRACE(name);
        const ChildRun result = run(args, dir / "answers");
        EXPECT_NE(result.code, -1);
        EXPECT_GT(result.peakKb, 0);
#ifndef __SANITIZE_ADDRESS__
        // Instrumented programs hold shadow memory and a quarantine of freed
        // blocks: the bound is one of the release build.
        EXPECT_LT(result.peakKb, kBoundKb);
#endif
    }
}

TEST_F(InputBounds, PackageInfoOfASparsePackageListsEveryRecord)
{
    const fs::path sparse = sparseAlbum();
    const std::string out = (dir / "info.txt").string();
    const std::string command = m_cli + " package-info '" + sparse.string() + "' >'" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string info = test::readFile(out);
    EXPECT_NE(info.find("\nfirst.jpg\t"), std::string::npos) << info;
    EXPECT_NE(info.find("\nhuge.jpg\t4294901760\t"), std::string::npos) << info;
    EXPECT_NE(info.find("\nlast.jpg\t3\t"), std::string::npos) << info;
}

// A FIFO named as input would block a reader until somebody writes into it:
// every reader refuses it at once with an error.
TEST_F(InputBounds, AFifoIsRefusedAtOnce)
{
    const fs::path fifo = dir / "pipe.exe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> commands[] = {
        {m_cli, "exif", fifo.string()},
        {m_cli, "package-info", fifo.string()},
        {m_cli, "extract", fifo.string(), (dir / "out").string()},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(run(args).code, 1);
    }
}

// ---- Hostile packages, second round -----------------------------------------

namespace {

std::string lines(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += "listed: " + name + "\n";
    return out;
}

test::Bytes smallPicture(QColor colour, int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return sample::encodeJpeg(image);
}

} // namespace

// A package whose pictures are followed by 4 GB of zero bytes (a hole in the
// file, as a copy that preallocated its target leaves): the zeros read as
// records without name or bytes, and the first of them ends the pictures.
TEST_F(InputBounds, AZeroTailEndsTheListAndTheShowComesBackToTheFirstPicture)
{
    test::PackageBuilder b(0);
    b.picture("one.jpg", str(smallPicture(Qt::red))).picture("two.jpg", str(smallPicture(Qt::green)));
    const fs::path package = album("zeros.exe", b);
    const auto length = fs::file_size(package);
    fs::resize_file(package, length + (std::uintmax_t(4) << 30));
    ASSERT_GT(fs::file_size(package), 4000000000u);

    const ChildRun viewer = run({package.string()}, dir / "answers", dir / "listed.txt");
    EXPECT_EQ(viewer.code, 0);
    // (At most the start of a list gone wrong is shown: it would be millions
    // of lines.)
    EXPECT_EQ(test::readFile(dir / "listed.txt").substr(0, 400), lines({"one.jpg", "two.jpg"}));
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(viewer.peakKb, kBoundKb);
#endif

    // The show (and the screen saver, which always loops) comes back to the
    // first picture instead of going on into the zeros.
    auto stream = PackageStream::openFile(package);
    ASSERT_TRUE(stream);
    PackageHeader header;
    ASSERT_TRUE(RewindPayload(*stream, static_cast<std::int64_t>(fs::file_size(m_stub)), header));
    PackagePictureSource show(stream.get(), static_cast<std::int64_t>(fs::file_size(m_stub)), true);
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        ShowPicture next;
        ASSERT_TRUE(show.fetch(next));
        ids.push_back(next.id);
    }
    EXPECT_EQ(ids[0].substr(0, 8), "one.jpg@");
    EXPECT_EQ(ids[1].substr(0, 8), "two.jpg@");
    EXPECT_EQ(ids[2], ids[0]);
    EXPECT_EQ(ids[3], ids[1]);
    EXPECT_EQ(ids[4], ids[0]);
}

// 11000 x 11000 pixels in 130 KB pass the rule of bytes per pixel. Shown
// whole they would take 363 MB, and a progressive file's coefficients as
// much again: the list, the show and the screen saver decode them reduced,
// or refuse them with a message, and stay well within 200 MB.
TEST_F(InputBounds, HugePicturesAreShownReducedOrRefusedWithinTheirMemory)
{
    const test::Bytes progressive = test::paddedBomb(11000, true, 130 * 1024);
    const test::Bytes baseline = test::paddedBomb(11000, false, 130 * 1024);
    test::PackageBuilder b(0);
    b.picture("progressive.jpg", str(progressive)).picture("baseline.jpg", str(baseline));
    const fs::path package = album("huge.exe", b);
    const ChildRun viewer = run({package.string()}, dir / "answers", dir / "listed.txt");
    EXPECT_EQ(viewer.code, 0);
    EXPECT_EQ(test::readFile(dir / "listed.txt"), lines({"progressive.jpg", "baseline.jpg"}));
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(viewer.peakKb, kBoundKb);
#endif

    // Show frames of a full-HD screen in each scale mode, as the viewer's show
    // and the screen saver make them.
    const std::int64_t offset = static_cast<std::int64_t>(fs::file_size(m_stub));
    const ForkedRun frames = forked([&] {
        auto stream = PackageStream::openFile(package);
        PackageHeader header;
        RewindPayload(*stream, offset, header);
        PackagePictureSource show(stream.get(), offset, false);
        std::ostringstream out;
        for (int picture = 0; picture < 2; ++picture) {
            ShowPicture next;
            if (!show.fetch(next))
                return std::string("no picture");
            for (int mode : {ShowOriginalSize, ShowFullScreen, ShowFitVisible}) {
                QImage buffer, bitmap;
                QSize full;
                try {
                    next.decode(QSize(1920, 1080), mode, Qt::black, buffer, bitmap, full);
                    QImage frame(1920, 1080, kPictureFormat);
                    frame.fill(Qt::black);
                    QPainter painter(&frame);
                    PlacePicture(painter, 1920, 1080, bitmap, full, mode);
                    out << "shown " << full.width() << " " << bitmap.sizeInBytes() << "\n";
                } catch (const PictureError& e) {
                    out << "refused " << e.what() << "\n";
                }
            }
        }
        return out.str();
    });
    std::istringstream out(frames.out);
    std::string line;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(std::getline(out, line)) << frames.out;
        if (i < 3) {
            EXPECT_EQ(line.rfind("refused ", 0), 0u) << line;
            EXPECT_NE(line.find("progressive.jpg"), std::string::npos) << line;
            EXPECT_NE(line.find("too large to be shown"), std::string::npos) << line;
        } else {
            std::istringstream fields(line);
            std::string word;
            long long width = 0, bytes = 0;
            fields >> word >> width >> bytes;
            EXPECT_EQ(word, "shown") << line;
            EXPECT_EQ(width, 11000);
            EXPECT_LE(bytes, 144LL << 20);
        }
    }
    EXPECT_GE(frames.growthKb, 0);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(frames.growthKb, kBoundKb);
#endif
}

// A package of many small pictures: the list keeps their names and places,
// and only a bounded number of thumbnails. 20 000 thumbnails of 100 x 75
// would take 450 MB.
TEST_F(InputBounds, ManyPicturesKeepTheViewerWithinItsMemory)
{
    constexpr int kPictures = 20000;
    const std::string picture = str(smallPicture(Qt::blue, 128, 96));
    test::PackageBuilder b(0);
    std::vector<std::string> names;
    for (int i = 0; i < kPictures; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%05d.jpg", i);
        names.emplace_back(name);
        b.picture(name, picture);
    }
    const fs::path package = album("many.exe", b);
    const ChildRun viewer = run({package.string()}, dir / "answers", dir / "listed.txt");
    EXPECT_EQ(viewer.code, 0);
    EXPECT_TRUE(test::readFile(dir / "listed.txt") == lines(names));
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(viewer.peakKb, 300 * 1024);
#endif
}

} // namespace
