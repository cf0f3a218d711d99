// Hostile files given to the programs that read outside input, each run as
// its own process: pictura-cli's exif, package-info and extract, and the
// viewer's picture list. Whatever a file claims, no program's peak memory
// passes 200 MB, and a FIFO is refused at once.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PackageBuilder.h"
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

// Runs a program with its output thrown away (the viewer's answers come from
// `answers` when given) and measures its peak resident size.
ChildRun run(const std::vector<std::string>& args, const fs::path& answers = {})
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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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

} // namespace
