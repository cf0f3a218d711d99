// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture tests' calls into the pipeline, in the shape the cases are
// written in: each reads a file, bytes in memory or pieces through one of
// the pipeline's entries (Pipeline.h) or a decoder (Decoder.h).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QSize>

#include "Pipeline.h"

namespace pictura::test {

inline Source memorySource(const unsigned char* data, std::size_t size, const std::string& name)
{
    return Source::memory(std::make_shared<const std::vector<unsigned char>>(data, data + size), name);
}

// The whole picture, turned as shown.
inline void loadPicture(const Source& source, QImage& bitmap)
{
    bitmap = DecodePicture(source, {.forScreen = false}).bitmap;
}
inline void loadPicture(const std::filesystem::path& path, QImage& bitmap)
{
    loadPicture(Source::file(path), bitmap);
}
inline void loadPicture(const unsigned char* data, std::size_t size, const std::string& name, QImage& bitmap)
{
    loadPicture(memorySource(data, size, name), bitmap);
}

// The stored thumbnail when the file has one (else the whole picture), and
// the picture's size.
inline void loadPicture(const std::filesystem::path& path, QImage& bitmap, QSize& size)
{
    CoveringDecode decoded = DecodePicture(Source::file(path), {.forScreen = false, .storedThumbnail = true});
    bitmap = std::move(decoded.bitmap);
    size = decoded.fullSize;
}

// A cell's thumbnail.
inline void loadThumbnail(const Source& source, int box, QImage& thumbnail, QSize& size)
{
    CellThumbnail made = MakeCellThumbnail(source, QSize(box, box), Qt::black);
    thumbnail = std::move(made.image);
    size = made.pictureSize;
}
inline void loadThumbnail(const std::filesystem::path& path, int box, QImage& thumbnail, QSize& size)
{
    loadThumbnail(Source::file(path), box, thumbnail, size);
}
inline void loadThumbnail(const unsigned char* data, std::size_t size, const std::string& name, int box,
                          QImage& thumbnail, QSize& pictureSize)
{
    loadThumbnail(memorySource(data, size, name), box, thumbnail, pictureSize);
}

// What the decoder delivers, as stored (never turned).
inline void decodeStored(const unsigned char* data, std::size_t size, QImage& bitmap,
                         const std::string& name = "JPEG data")
{
    bitmap = picture::openDecoder(memorySource(data, size, name))->decode({}).image;
}

// The size the decoder reads from the head; invalid when it cannot.
inline QSize headSize(const unsigned char* data, std::size_t size)
{
    try {
        return picture::openDecoder(memorySource(data, size, "JPEG data"))->facts().size;
    } catch (const PictureError&) {
        return QSize();
    }
}

} // namespace pictura::test
