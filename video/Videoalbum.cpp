// SPDX-License-Identifier: GPL-3.0-or-later
// The album of a video as the catalogue holds it. Like Videocontainer.cpp
// it needs none of FFmpeg's libraries: the programs link both and load the
// rest (Videoplugin.h) only when a video is made.
#include "Makevideo.h"

// Project
#include "Albumdb.h"
#include "Paths.h"

namespace pictura::video {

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
