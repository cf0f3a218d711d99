// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An album's show rendered to a video file: each picture composed into a
// frame exactly as the show composes it (background colour, scale type,
// caption), switched in with the show's transition effects drawn at the
// video's frame size, and the album's music under it.
//
// Time: the first picture stands from the start. Every following picture is
// switched in by a transition that lasts the chosen transition seconds at
// any frame size: the effect's steps (more of them the larger the frame)
// are spread evenly over that time, the frame at its start showing the
// picture before and the one at its end the new picture whole. Then the
// picture stays for the chosen seconds. The video ends after the last
// picture's seconds. A picture that cannot be decoded is left out, and the
// video is that much shorter.
//
// Pictures are scaled smoothly and captions drawn in proportion to the
// frame (Videoframe.h).
//
// Work runs as a pipeline: a second thread decodes and composes the next
// pictures (two frames ahead at most, one above 1080p) while the calling thread draws the
// transitions and feeds the encoder, which has threads of its own.
// Composition draws text: a QGuiApplication must exist (the plugin's entry
// makes one for a caller that has no application object).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Caption.h"
#include "Videoencoder.h"

namespace pictura {
class AlbumDB;
}

namespace pictura::video {

// VideoOptions::effect: a slot 0 ... 69, or one of these.
inline constexpr int kRandomEffect = -1;  // drawn at random as the show does
inline constexpr int kNoEffect = -2;      // hard cuts

struct VideoPicture {
    std::filesystem::path path;
    Caption caption;
    std::uint32_t backgroundColor = 0;  // 0x00BBGGRR
};

struct VideoAlbum {
    std::string name;
    std::vector<VideoPicture> pictures;
    std::filesystem::path music;  // empty: none
};

struct VideoOptions {
    int width = 1920;   // even, 16 ... 7680
    int height = 1080;  // even, 16 ... 4320
    FrameRate fps;      // 1 ... 120 frames per second
    double secondsPerPicture = 5;  // 0.1 ... 3600
    double transitionSeconds = 1;  // 0.1 ... 60
    int effect = kRandomEffect;
    std::uint32_t seed = 1;        // chooses the random effects
    bool music = true;
    bool captions = true;
    int scaleType = 2;             // ShowPictureType
    VideoQuality quality = VideoQuality::Standard;
};

// Throws pictura::Error naming the first value out of range.
void checkVideoOptions(const VideoOptions& options);

struct VideoProgress {
    int picture = 0;          // 1-based, of the pictures that are shown
    int pictureCount = 0;
    long long frame = 0;      // frames written
    long long frameCount = 0;
};

struct VideoResult {
    bool cancelled = false;
    // One line per picture that could not be read (and was left out) or was
    // damaged (and is shown as far as it decodes), and for music that could
    // not be read (the video is then silent).
    std::vector<std::string> problems;
    long long frames = 0;
    long long durationUs = 0;
    bool hasSound = false;
    std::vector<int> effects;  // slot of each transition, in order
};

// Renders the album into target (".mp4" or ".webm"). The file is written
// under a temporary name beside the target (Partfile.h) and takes the
// target's name only when it is complete, replacing a file of that name;
// cancelling or any failure leaves neither behind. The cancel flag may be
// set from a signal handler; it is honoured within a fraction of a second
// whatever the render is doing (the longest wait is one picture's decoding
// on the second thread). progress is called on the calling thread after
// every frame. Throws pictura::Error for bad options, an album with no
// picture that can be read, a missing encoder and a file that cannot be
// written (full disk), naming the target.
VideoResult MakeVideo(const VideoAlbum& album, const VideoOptions& options,
                      const std::filesystem::path& target, const std::atomic<bool>& cancel,
                      const std::function<void(const VideoProgress&)>& progress = {});

// The album with that id as the catalogue holds it, with the stored picture
// and music paths resolved. Throws CatalogueError / pictura::Error when
// there is no such album.
VideoAlbum LoadVideoAlbum(AlbumDB& db, std::int32_t albumId);

} // namespace pictura::video
