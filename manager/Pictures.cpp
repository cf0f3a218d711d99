// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoding the manager's windows use, over the shared picture
// services.
#include "Loadimage.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "Common.h"
#include "Thumbcache.h"

namespace pictura::manager {

PictureDecoder pictureDecoder()
{
    return [](const std::string& path, QImage& bitmap, QSize& size) {
        LoadPicture(std::filesystem::path(path), bitmap, size);
    };
}

ThumbnailMaker thumbnailMaker()
{
    // Entries are written in the background: a listing keeps both cores
    // busy making thumbnails, and its entries are written once it is done.
    auto cache = std::make_shared<ThumbnailCache>(ThumbnailCache::DefaultRoot(), LoadUprightThumbnail,
                                                  ThumbnailCache::Store::DecodedOnly,
                                                  ThumbnailCache::Writing::InBackground);
    return [cache](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        if (!SharedThumbnails()) {
            LoadThumbnail(std::filesystem::path(path), bound, bound, thumbnail, size);
            return;
        }
        // A camera's EXIF thumbnail is read as fast as an entry, and such
        // thumbnails are not stored: no need to look the cache up.
        if (const std::optional<UprightThumbnail> camera = LoadUprightExifThumbnail(path, bound)) {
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
