// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of Makevideo.h that the programs use before any video is made:
// the album as the catalogue holds it and the container a target asks for.
// Nothing here needs FFmpeg's libraries, so the programs link this and load
// the rest (Videoplugin.h) only when a video is made.
#include "Makevideo.h"

// Standard library
#include <algorithm>
#include <cctype>

// Project
#include "Albumdb.h"
#include "Paths.h"

namespace pictura::video {

VideoContainer containerFor(const std::filesystem::path& target)
{
    std::string ext = target.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".mp4" || ext == ".m4v" || ext == ".mov")
        return VideoContainer::Mp4;
    if (ext == ".webm")
        return VideoContainer::WebM;
    throw Error("Cannot make a video of the type \"" + ext
                + "\": choose a file name ending in .mp4 or .webm.");
}

VideoAlbum LoadVideoAlbum(AlbumDB& db, std::int32_t albumId)
{
    AlbumRecord record;
    if (!db.GetAlbumRecord(albumId, record))
        throw Error("There is no album with the id " + std::to_string(albumId));
    VideoAlbum album;
    album.name = db.GetNodeName(albumId).value_or(record.name);
    if (!record.music.empty())
        album.music = platform::resolveStoredPath(record.music);
    for (const PictureRecord& stored : db.ListPictures(albumId)) {
        VideoPicture picture;
        picture.path = platform::resolveStoredPath(stored.path);
        picture.caption = Caption::fromBytes(stored.caption);
        picture.backgroundColor = static_cast<std::uint32_t>(stored.backgroundColour);
        album.pictures.push_back(std::move(picture));
    }
    return album;
}

} // namespace pictura::video
