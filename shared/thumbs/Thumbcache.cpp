// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thumbcache.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include "Files.h"
#include "Orientation.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace pictura {

namespace {

namespace files = platform::files;

std::atomic<bool> g_sharedThumbnails{true};

// The program's folder under fail/, as the cache's rules ask of every program.
constexpr const char* kFailFolder = "fail/pictura";

// Our own keys beside the cache's: the EXIF orientation, so a list can show
// an entry as stored without opening the picture.
constexpr const char* kOrientationKey = "X-Pictura::Orientation";

// An entry far beyond the largest flavor is no thumbnail; it is not read.
constexpr int kMaxEntrySide = 4096;

// What the file system says of a picture file now.
struct FileState {
    std::string uri;
    std::string mtime;   // whole seconds, as the cache records them
    std::string size;    // bytes

    bool operator==(const FileState&) const = default;
};

bool stateOf(const fs::path& file, FileState& state, std::string& error)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = "Cannot open the picture \"" + file.string() + "\": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "Cannot open the picture \"" + file.string() + "\": not a regular file";
        return false;
    }
    state.uri = FileUri(file);
    state.mtime = std::to_string(static_cast<long long>(st.st_mtime));
    state.size = std::to_string(static_cast<long long>(st.st_size));
    return true;
}

QString qtPath(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

int parseInt(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// Reads an entry when it belongs to the file as it is now: the same URI and
// time, and the same size when the entry records one. False otherwise (also
// for a missing or damaged entry).
bool readEntry(const fs::path& entry, const FileState& state, QImage& image)
{
    // Most lookups of a first listing miss: a system call says so cheaply.
    if (::access(entry.c_str(), R_OK) != 0)
        return false;
    QImageReader reader(qtPath(entry), "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxEntrySide || size.height() > kMaxEntrySide)
        return false;
    QImage read;
    if (!reader.read(&read))
        return false;
    if (read.text("Thumb::URI").toStdString() != state.uri
        || read.text("Thumb::MTime").toStdString() != state.mtime)
        return false;
    const QString recordedSize = read.text("Thumb::Size");
    if (!recordedSize.isEmpty() && recordedSize.toStdString() != state.size)
        return false;
    image = std::move(read);
    return true;
}

// Creates the folders from the cache's root down to folder, each new one
// private to the user.
void makeFolders(const fs::path& folder)
{
    if (folder.empty() || ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return;
    if (errno != ENOENT)
        return;
    makeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

// Writes an entry under a temporary name and renames it into place; a cache
// that cannot be written is passed over.
void writeEntry(const fs::path& entry, QImage image, const FileState& state, const PictureHead& head)
{
    image.setText("Thumb::URI", QString::fromStdString(state.uri));
    image.setText("Thumb::MTime", QString::fromStdString(state.mtime));
    image.setText("Thumb::Size", QString::fromStdString(state.size));
    if (head.storedSize.isValid()) {
        image.setText("Thumb::Image::Width", QString::number(head.storedSize.width()));
        image.setText("Thumb::Image::Height", QString::number(head.storedSize.height()));
        image.setText(kOrientationKey, QString::number(head.orientation));
    }
    image.setText("Software", "Pictura");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Light compression: a thumbnail is small either way, and the fastest
    // levels cost a fraction of the default's time.
    writer.setQuality(90);
    if (!writer.write(image))
        return;

    const fs::path folder = entry.parent_path();
    makeFolders(folder);
    std::string temporary;
    bool written = false;
    {
        const files::FileHandle handle(
            files::createUniqueFile(folder.string(), entry.filename().string() + ".", temporary));
        if (!handle.isOpen())
            return;
        written = files::writeFile(handle.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    if (!written || !files::renameFile(temporary, entry.string()))
        files::removeFile(temporary);
}

// An entry made and not yet written.
struct Pending {
    fs::path entry;
    QImage image;
    FileState state;
    PictureHead head;
};

// Entries waiting for the background writer hold at most this much pixel
// memory (about a thousand list thumbnails); past it they are written at once.
constexpr qsizetype kMaxPendingBytes = 64 << 20;

// How long the writer waits after the last thumbnail looked up.
constexpr std::chrono::milliseconds kQuiet{200};

// The background writer: one thread for the whole program, started with its
// first entry, at the lowest priority (it still moves on when other programs
// keep the processor busy). Never destroyed: a thread left waiting at the
// program's end holds nothing. It is closed before the application object
// goes, so it never encodes an entry while the program's libraries shut down.
class EntryWriter {
public:
    static EntryWriter& instance()
    {
        static EntryWriter* writer = new EntryWriter;
        return *writer;
    }

    // Queues an entry; false when the queue is full or the writer closed
    // (the caller writes it).
    bool queue(Pending pending)
    {
        std::lock_guard lock(m_lock);
        if (m_closed)
            return false;
        const std::string key = pending.entry.string();
        const qsizetype bytes = pending.image.sizeInBytes();
        const auto found = m_pending.find(key);
        if (found == m_pending.end()) {
            if (m_bytes + bytes > kMaxPendingBytes)
                return false;
            m_order.push_back(key);
        } else {
            m_bytes -= found->second.image.sizeInBytes();
            // Made anew while the one before is being written: written again.
            if (key == m_inHandKey)
                m_order.push_back(key);
        }
        m_bytes += bytes;
        m_pending[key] = std::move(pending);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
            if (QCoreApplication::instance())
                qAddPostRoutine(close);
            else
                std::atexit(close);
        }
        m_work.notify_one();
        return true;
    }

    // The entry waiting for a file as it is now. Every lookup tells the
    // writer that thumbnails are being made.
    bool find(const fs::path& entry, const FileState& state, UprightThumbnail& thumbnail)
    {
        std::lock_guard lock(m_lock);
        m_lastLookup = std::chrono::steady_clock::now();
        const auto found = m_pending.find(entry.string());
        if (found == m_pending.end() || found->second.state != state)
            return false;
        thumbnail.image = found->second.image;
        thumbnail.head = found->second.head;
        return true;
    }

    void finish(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        m_idle.wait_for(lock, limit, [this] { return m_order.empty() && m_inHandKey.empty(); });
        m_order.clear();
        m_pending.clear();
        m_bytes = 0;
        m_idle.wait(lock, [this] { return m_inHandKey.empty(); });
    }

private:
    // Drops what waits and lets the entry in hand be finished; later entries
    // are written by their makers.
    static void close()
    {
        EntryWriter& writer = instance();
        writer.finish(std::chrono::milliseconds(0));
        std::lock_guard lock(writer.m_lock);
        writer.m_closed = true;
    }

    void run()
    {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        std::unique_lock lock(m_lock);
        for (;;) {
            m_work.wait(lock, [this] { return !m_order.empty(); });
            // Writing waits until no thumbnail has been looked up for a
            // moment: a listing has both cores to itself.
            const auto quietSince = m_lastLookup + kQuiet;
            if (std::chrono::steady_clock::now() < quietSince) {
                m_work.wait_until(lock, quietSince);
                continue;
            }
            const std::string key = std::move(m_order.front());
            m_order.pop_front();
            const Pending pending = m_pending.at(key);
            m_inHandKey = key;
            lock.unlock();
            writeEntry(pending.entry, pending.image, pending.state, pending.head);
            lock.lock();
            // Served from memory until it is on disk (unless made anew
            // meanwhile).
            const auto found = m_pending.find(key);
            if (found != m_pending.end() && found->second.image.cacheKey() == pending.image.cacheKey()) {
                m_bytes -= found->second.image.sizeInBytes();
                m_pending.erase(found);
            }
            m_inHandKey.clear();
            if (m_order.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::unordered_map<std::string, Pending> m_pending;
    std::deque<std::string> m_order;   // first made, first written
    qsizetype m_bytes = 0;
    std::string m_inHandKey;          // of the entry being written, if any
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_lastLookup;
    std::thread m_thread;
};

} // namespace

ThumbFlavor FlavorFor(int bound)
{
    for (ThumbFlavor flavor : {ThumbFlavor::Normal, ThumbFlavor::Large, ThumbFlavor::XLarge})
        if (bound <= static_cast<int>(flavor))
            return flavor;
    return ThumbFlavor::XXLarge;
}

const char* FlavorName(ThumbFlavor flavor)
{
    switch (flavor) {
    case ThumbFlavor::Normal: return "normal";
    case ThumbFlavor::Large: return "large";
    case ThumbFlavor::XLarge: return "x-large";
    case ThumbFlavor::XXLarge: return "xx-large";
    }
    return "normal";
}

std::string FileUri(const fs::path& path)
{
    static constexpr std::string_view kKept = "!$&'()*+,-./:=@_~";
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    std::string uri = "file://";
    for (const char c : absolute) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || kKept.find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri;
}

ThumbnailCache::Maker ThumbnailCache::FileThumbnailMaker()
{
    return [](const fs::path& path, int side) {
        return MakeUprightThumbnail(Source::file(path), side, kCellBackground);
    };
}

ThumbnailCache::ThumbnailCache(fs::path root, Maker maker, Store store, Writing writing)
    : m_root(std::move(root)), m_maker(std::move(maker)), m_store(store), m_writing(writing)
{
}

void ThumbnailCache::FinishWriting(std::chrono::milliseconds limit)
{
    EntryWriter::instance().finish(limit);
}

fs::path ThumbnailCache::DefaultRoot()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return fs::path(cache) / "thumbnails";
    if (const std::optional<fs::path> home = platform::homeFolder())
        return *home / ".cache" / "thumbnails";
    // No home folder: thumbnails are kept for this run only, in the private
    // temporary folder, never in a shared folder that others could plant.
    return platform::privateTempFolder() / "thumbnails";
}

namespace {

std::string md5Name(const std::string& uri)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5)
               .toHex()
               .toStdString()
        + ".png";
}

} // namespace

fs::path ThumbnailCache::entryPath(const std::string& uri, ThumbFlavor flavor) const
{
    return m_root / FlavorName(flavor) / md5Name(uri);
}

fs::path ThumbnailCache::failurePath(const std::string& uri) const
{
    return m_root / kFailFolder / md5Name(uri);
}

ThumbnailCache::Result ThumbnailCache::get(const fs::path& file, ThumbFlavor flavor) const
{
    Result result;
    FileState state;
    if (!stateOf(file, state, result.error))
        return result;

    const fs::path entry = entryPath(state.uri, flavor);
    if (EntryWriter::instance().find(entry, state, result.thumbnail)) {
        result.outcome = Outcome::Cached;
        return result;
    }
    QImage image;
    if (readEntry(entry, state, image)) {
        PictureHead head;
        head.storedSize = QSize(parseInt(image.text("Thumb::Image::Width"), 0),
                                parseInt(image.text("Thumb::Image::Height"), 0));
        head.orientation = ValidOrientation(parseInt(image.text(kOrientationKey), 0));
        const bool complete = head.storedSize.width() > 0 && head.storedSize.height() > 0
            && !image.text(kOrientationKey).isEmpty();
        try {
            // An entry another program wrote does not say how the picture
            // is stored; its head does.
            result.thumbnail.head = complete ? head : HeadOf(ReadPictureFacts(Source::file(file)));
            result.thumbnail.image = image.convertToFormat(kPictureFormat);
            result.outcome = Outcome::Cached;
            return result;
        } catch (const std::exception& e) {
            result.error = e.what();
            return result;
        }
    }
    QImage failed;
    if (readEntry(failurePath(state.uri), state, failed)) {
        result.error = "The picture \"" + file.string() + "\" could not be decoded before and has not changed since";
        return result;
    }
    try {
        result.thumbnail = m_maker(file, static_cast<int>(flavor));
    } catch (const std::exception& e) {
        result.error = e.what();
        // A file that cannot be read says nothing of its content: it is
        // tried again next time.
        if (::access(file.c_str(), R_OK) == 0) {
            QImage mark(1, 1, QImage::Format_ARGB32);
            mark.fill(Qt::transparent);
            writeEntry(failurePath(state.uri), mark, state, PictureHead{QSize(), 1});
        }
        return result;
    }
    if (m_store == Store::Everything || !result.thumbnail.fromExif) {
        if (m_writing == Writing::Now
            || !EntryWriter::instance().queue(Pending{entry, result.thumbnail.image, state, result.thumbnail.head}))
            writeEntry(entry, result.thumbnail.image, state, result.thumbnail.head);
    }
    result.outcome = Outcome::Made;
    return result;
}

void SetSharedThumbnails(bool on)
{
    g_sharedThumbnails = on;
}

bool SharedThumbnails()
{
    return g_sharedThumbnails;
}

void ShownThumbnail(const UprightThumbnail& entry, int bound, QImage& thumbnail, QSize& size)
{
    const int tag = ValidOrientation(entry.head.orientation);
    const int shownOrientation = ShownOrientation(tag);
    size = OrientedSize(entry.head.storedSize, shownOrientation);
    // The entry stands upright; shown as stored it is turned back.
    const QImage shown = shownOrientation == tag ? entry.image
                                                 : OrientImage(entry.image, InverseOrientation(tag));
    const QSize fit = FitSize(size.width(), size.height(), bound, bound);
    QImage scaled = shown;
    if (shown.size() != fit)
        ResampleArea(shown, scaled, fit.width(), fit.height());
    thumbnail = scaled.format() == kPictureFormat ? std::move(scaled)
                                                  : scaled.convertToFormat(kPictureFormat);
}

} // namespace pictura
