#pragma once

// An album's show rendered to a video file: each picture composed into a
// frame exactly as the show composes it (background colour, scale type,
// caption), switched in with the show's transition effects drawn at the
// video's frame size, and the album's music under it.
//
// Time: the first picture stands from the start. Every following picture is
// switched in by a transition whose 8 ms steps are laid on the video's time
// (the frame at time t shows the screen after the steps due by t); then it
// stays, complete, for the chosen seconds. The video ends after the last
// picture's seconds.
//
// Work runs as a pipeline: a second thread decodes and composes the next
// pictures (two frames ahead at most) while the calling thread draws the
// transitions and feeds the encoder, which has threads of its own.
// Composition draws text: a QGuiApplication must exist.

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
    int fps = 30;       // 1 ... 120
    double secondsPerPicture = 5;  // 0.1 ... 3600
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
    // One line per picture that could not be read (and was left out) and
    // for music that could not be read (the video is then silent).
    std::vector<std::string> problems;
    long long frames = 0;
    long long durationUs = 0;
    bool hasSound = false;
    std::vector<int> effects;  // slot of each transition, in order
};

// Renders the album into target (".mp4" or ".webm"). The file is written
// under a temporary name beside the target and takes the target's name
// only when it is complete, replacing a file of that name; cancelling (the
// flag, checked on every frame) or any failure leaves neither behind.
// progress is called on the calling thread after every frame. Throws
// pictura::Error for bad options, an album with no picture that can be
// read, a missing encoder and a file that cannot be written (full disk).
VideoResult MakeVideo(const VideoAlbum& album, const VideoOptions& options,
                      const std::filesystem::path& target, const std::atomic<bool>& cancel,
                      const std::function<void(const VideoProgress&)>& progress = {});

// The album with that id as the catalogue holds it, with the stored picture
// and music paths resolved. Throws CatalogueError / pictura::Error when
// there is no such album.
VideoAlbum LoadVideoAlbum(AlbumDB& db, std::int32_t albumId);

} // namespace pictura::video
