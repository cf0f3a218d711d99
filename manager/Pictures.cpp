// The picture decoding the manager's windows use, over the shared picture
// services.
#include "Loadimage.h"

#include <filesystem>

#include "Common.h"

namespace pictura::manager {

PictureDecoder pictureDecoder()
{
    return [](const std::string& path, QImage& bitmap, QSize& size) {
        LoadPicture(std::filesystem::path(path), bitmap, size);
    };
}

ThumbnailMaker thumbnailMaker()
{
    return [](const std::string& path, int bound, QImage& thumbnail, QSize& size) {
        LoadThumbnail(std::filesystem::path(path), bound, bound, thumbnail, size);
    };
}

} // namespace pictura::manager
