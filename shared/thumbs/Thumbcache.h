// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's shared thumbnail cache: one PNG per picture file and size, in
// $XDG_CACHE_HOME/thumbnails/<size>/ (~/.cache when the variable is unset or
// not absolute), named by the MD5 of the file's URI and carrying the URI and
// the file's modification time, so any program of the desktop (file managers,
// image viewers, this one) makes a picture's thumbnail once and all of them
// read it. An entry whose recorded time or size differs from the file's is
// stale and made anew. Pictures that cannot be decoded leave an entry under
// fail/pictura/ so they are not tried again until they change.
//
// Entries are written to a temporary name in the same folder and renamed, so
// a reader never sees half a file; files are 0600 and the folders this code
// creates 0700. Every function may run on any thread at once.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <QImage>
#include <QSize>

#include "Common.h"
#include "Pipeline.h"

namespace pictura {

// The sizes the cache keeps: the bound of each entry's width and height.
enum class ThumbFlavor : int {
    Normal = 128,
    Large = 256,
    XLarge = 512,
    XXLarge = 1024,
};

// The smallest flavor whose entries are at least `bound` pixels on the longer
// side (XXLarge when none is).
ThumbFlavor FlavorFor(int bound);
// The folder name of a flavor ("normal", "large", "x-large", "xx-large").
const char* FlavorName(ThumbFlavor flavor);

// The URI of a file as the cache names it: "file://" and the absolute path,
// every byte but letters, digits and !$&'()*+,-./:=@_~ written as %XX.
std::string FileUri(const std::filesystem::path& path);

// The colour a picture's transparent parts are composed over in a
// thumbnail: the lists' base colour.
inline const QColor kCellBackground = QColor(Qt::white);

class ThumbnailCache {
public:
    // Makes an entry's thumbnail for a side x side box.
    using Maker = std::function<UprightThumbnail(const std::filesystem::path& path, int side)>;

    // The pipeline's upright thumbnail of the picture file, over
    // kCellBackground.
    static Maker FileThumbnailMaker();

    // What is written: every thumbnail made, or only those that needed the
    // picture decoded (a camera's EXIF thumbnail is read as fast as an
    // entry, so a list need not store it).
    enum class Store { Everything, DecodedOnly };

    // When entries are written: at once, or by a writer thread in the
    // background once no thumbnail has been looked up for a moment, so a
    // listing keeps both cores to itself (an entry waiting to be written is
    // served from memory meanwhile).
    enum class Writing { Now, InBackground };

    // The cache in root (the thumbnails folder); entries are made by maker.
    explicit ThumbnailCache(std::filesystem::path root = DefaultRoot(),
                            Maker maker = FileThumbnailMaker(), Store store = Store::Everything,
                            Writing writing = Writing::Now);

    // Waits until the entries waiting for the background writer are
    // written, at most `limit`; those left then are dropped (they are made
    // again when next needed). For the end of the program, and for callers
    // that need the entries on disk.
    static void FinishWriting(std::chrono::milliseconds limit);

    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails; without a home
    // folder, a folder in the program's private temporary folder.
    static std::filesystem::path DefaultRoot();

    enum class Outcome { Cached, Made, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        UprightThumbnail thumbnail;   // Cached and Made only
        std::string error;            // Failed only: what went wrong
    };

    // The file's thumbnail of the flavor: read from a current entry, else
    // made and stored (an entry that cannot be written is no failure: the
    // thumbnail is still returned as made).
    Result get(const std::filesystem::path& file, ThumbFlavor flavor) const;

    // Where the entry of a file URI and flavor lives.
    std::filesystem::path entryPath(const std::string& uri, ThumbFlavor flavor) const;
    std::filesystem::path failurePath(const std::string& uri) const;

private:
    std::filesystem::path m_root;
    Maker m_maker;
    Store m_store;
    Writing m_writing;
};

// Whether the manager keeps its thumbnails in the shared cache (process-wide,
// on by default; the setting SharedThumbnails).
void SetSharedThumbnails(bool on);
bool SharedThumbnails();

// A list thumbnail from a cache entry: the picture as shown (turned back to
// as stored when pictures are not turned, see Orientation.h), fit into a
// bound x bound box exactly as FitSize gives it, and the picture's full size
// as shown.
void ShownThumbnail(const UprightThumbnail& entry, int bound, QImage& thumbnail, QSize& size);

} // namespace pictura
