// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoding the manager's windows use, over the shared picture
// services.
#include "Loadimage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "Common.h"
#include "Pipeline.h"
#include "Thumbcache.h"

namespace pictura::manager {

namespace {

// The upright thumbnail the file stores, when it serves; nothing for a file
// that cannot be opened (the cache reports it).
std::optional<UprightThumbnail> storedCellThumbnail(const std::string& path, int bound)
{
    try {
        return StoredUprightThumbnail(Source::file(path), bound, kCellBackground);
    } catch (const PictureError&) {
        return std::nullopt;
    }
}

} // namespace

PictureDecoder pictureDecoder()
{
    return [](const std::string& path, QImage& bitmap, QSize& size) {
        CoveringDecode decoded = DecodePicture(Source::file(path), {.background = kCellBackground,
                                                                    .forScreen = false,
                                                                    .storedThumbnail = true});
        bitmap = std::move(decoded.bitmap);
        size = decoded.fullSize;
    };
}

ThumbnailMaker thumbnailMaker()
{
    // Entries are written in the background: a listing keeps both cores
    // busy making thumbnails, and its entries are written once it is done.
    auto cache = std::make_shared<ThumbnailCache>(ThumbnailCache::DefaultRoot(),
                                                  ThumbnailCache::FileThumbnailMaker(),
                                                  ThumbnailCache::Store::DecodedOnly,
                                                  ThumbnailCache::Writing::InBackground);
    return [cache](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        if (!SharedThumbnails()) {
            CellThumbnail made = MakeCellThumbnail(Source::file(path), QSize(bound, bound), kCellBackground);
            thumbnail = std::move(made.image);
            size = made.pictureSize;
            return;
        }
        // A camera's EXIF thumbnail is read as fast as an entry, and such
        // thumbnails are not stored: no need to look the cache up.
        if (const std::optional<UprightThumbnail> camera = storedCellThumbnail(path, bound)) {
            ShownThumbnail(*camera, bound, thumbnail, size);
            return;
        }
        const ThumbnailCache::Result entry = cache->get(path, FlavorFor(bound));
        if (entry.outcome == ThumbnailCache::Outcome::Failed)
            throw PictureError(entry.error);
        ShownThumbnail(entry.thumbnail, bound, thumbnail, size);
    };
}

} // namespace pictura::manager
