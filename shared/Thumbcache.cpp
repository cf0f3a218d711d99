#include "Thumbcache.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include "Files.h"
#include "Orientation.h"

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

ThumbnailCache::ThumbnailCache(fs::path root, Maker maker, Store store)
    : m_root(std::move(root)), m_maker(std::move(maker)), m_store(store)
{
}

fs::path ThumbnailCache::DefaultRoot()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return fs::path(cache) / "thumbnails";
    const char* home = std::getenv("HOME");
    return fs::path(home && home[0] ? home : "/tmp") / ".cache" / "thumbnails";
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
            result.thumbnail.head = complete ? head : ReadPictureHead(file);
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
    if (m_store == Store::Everything || !result.thumbnail.fromExif)
        writeEntry(entry, result.thumbnail.image, state, result.thumbnail.head);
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
    QImage scaled = shown.size() == fit
        ? shown
        : shown.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    thumbnail = scaled.format() == kPictureFormat ? std::move(scaled)
                                                  : scaled.convertToFormat(kPictureFormat);
}

} // namespace pictura
