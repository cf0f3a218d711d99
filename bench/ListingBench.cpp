// SPDX-License-Identifier: GPL-3.0-or-later
// Time from selecting an album of 200 twelve-megapixel pictures in the
// manager's window to the list shown, and to the last thumbnail drawn, for
// pictures with and without embedded EXIF thumbnails; each album first with
// an empty shared thumbnail cache (cold), then a second time (warm, the
// cache filled by the first listing); and the peak resident memory of the
// whole run. The cache is a fresh folder of the run's own.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_listing [--no-cache] [--pictures DIR] [pictures]
//
// The pictures are written by a child process first, so the memory figure
// is the window's alone: copies of one painted gradient, quick to decode.
// --pictures DIR lists the JPEGs of DIR/plain and DIR/exif instead (the
// photographs of bench/thumbnails.sh, the same the viewer's benchmark
// lists from its packages).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>

#include "BenchPhoto.h"
#include "Albumdb.h"
#include "Albumini.h"
#include "JpegWriter.h"
#include "Loadimage.h"
#include "Mainform.h"
#include "MessageBox.h"
#include "Thumbcache.h"

namespace fs = std::filesystem;
using namespace pictura;
using Clock = std::chrono::steady_clock;

namespace {

using pictura::bench::makePhoto;

void writeBytes(const fs::path& path, const sample::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two folders of `count` copies of a 4000 x 3000 photo: one plain, one with
// a 160 x 120 EXIF thumbnail and the recorded pixel size.
void writePictures(const fs::path& root, int count)
{
    const QImage photo = makePhoto(4000, 3000);
    const sample::Bytes plain = sample::encodeJpeg(photo);
    sample::ExifBuilder exif;
    exif.ascii(0, 0x010F, "Bench Camera")
        .longs(2, 0xA002, {4000})
        .longs(2, 0xA003, {3000})
        .thumbnail(sample::encodeJpeg(photo.scaled(160, 120)));
    sample::JpegOptions options;
    options.exifBlock = exif.save();
    const sample::Bytes withThumbnail = sample::encodeJpeg(photo, options);
    for (const char* folder : {"plain", "exif"}) {
        fs::create_directories(root / folder);
        for (int i = 0; i < count; ++i)
            writeBytes(root / folder / ("IMG_" + std::to_string(1000 + i) + ".JPG"),
                       std::string(folder) == "plain" ? plain : withThumbnail);
    }
}

class EndWatch : public QObject {
public:
    int ended = 0;
    int done = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == static_cast<QEvent::Type>(WM_PROGRESS_END))
            ++ended;
        if (e->type() == static_cast<QEvent::Type>(WM_THUMBNAIL_DONE))
            ++done;
        return false;
    }
};

// CPU time of the whole process (all threads), user and system, in ms: the
// work done, whatever else the machine runs meanwhile.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The JPEG files of a folder in name order, at most count of them.
std::vector<std::string> picturesIn(const fs::path& folder, int count)
{
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".JPG" || extension == ".jpg"))
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    if (paths.size() > static_cast<std::size_t>(count))
        paths.resize(static_cast<std::size_t>(count));
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // --no-cache: thumbnails made as without the shared cache (the setting
    // SharedThumbnails off), for the work of every listing without it.
    bool noCache = false;
    fs::path given;
    int count = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-cache")
            noCache = true;
        else if (arg == "--pictures" && i + 1 < argc)
            given = argv[++i];
        else
            count = std::atoi(argv[i]);
    }
    char templ[] = "/tmp/pictura-bench-XXXXXX";
    if (!mkdtemp(templ))
        return 1;
    const fs::path root = templ;
    const fs::path pictures = given.empty() ? root : given;

    if (given.empty()) {
        const pid_t child = fork();
        if (child == 0) {
            writePictures(root, count);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "could not write the pictures\n");
            return 1;
        }
    }

    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    QApplication app(argc, argv);
    platform::setMessageHandler([](const platform::MessageRequest&) { return platform::MsgResult::Ok; });
    {
        AlbumDB db(root);
        db.OpenDatabase();
        for (const char* folder : {"plain", "exif"}) {
            const std::vector<std::string> paths = picturesIn(pictures / folder, count);
            db.InsertAlbum(0, AlbumData{folder, "", ""});
            db.AddPictures(paths);
        }
    }
    if (noCache)
        std::ofstream(root / "pictura.ini") << "[View]\nSharedThumbnails=0\n";
    manager::setSettingsFile(root / "pictura.ini");
    AlbumDB db(root);
    EndWatch watch;
    {
        manager::TMainFrm window(db, root);
        window.installEventFilter(&watch);
        window.resize(1280, 800);
        window.show();
        auto* tree = window.findChild<QTreeWidget*>("AlbumTV");
        auto* list = window.findChild<QListWidget*>("AlbumLV");
        int expectedEnds = 1;  // the sample album listed at start-up
        while (watch.ended < expectedEnds)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const char* const runs[][2] = {
            {"exif", "cold"}, {"plain", "cold"}, {"exif", "warm"}, {"plain", "warm"}};
        for (const auto& run : runs) {
            const char* name = run[0];
            QTreeWidgetItem* node = tree->findItems(name, Qt::MatchExactly).front();
            watch.done = 0;
            const double cpuStart = cpuMs();
            const auto start = Clock::now();
            tree->setCurrentItem(node);
            list->viewport()->repaint();
            const auto listed = Clock::now();
            ++expectedEnds;
            while (watch.ended < expectedEnds)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            list->viewport()->repaint();
            const auto drawn = Clock::now();
            std::printf("%s, %-24s %d pictures: list shown %8.1f ms, last thumbnail drawn %8.1f ms (%.1f ms per picture, %d thumbnails), CPU %.0f ms\n",
                        run[1], std::string(name) == "exif" ? "with EXIF thumbnails" : "without EXIF thumbnails",
                        list->count(), ms(start, listed), ms(start, drawn), ms(start, drawn) / std::max(1, list->count()), watch.done, cpuMs() - cpuStart);
            // The cache's entries are written in the background once the
            // list is complete; the warm listing needs them on disk.
            ThumbnailCache::FinishWriting(std::chrono::minutes(5));
            if (std::string(run[1]) == "cold")
                std::printf("      entries written %8.1f ms after the last thumbnail was drawn\n", ms(drawn, Clock::now()));
        }
        window.close();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    fs::remove_all(root);
    return 0;
}
