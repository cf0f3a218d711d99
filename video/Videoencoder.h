#pragma once

// Writes a video file with FFmpeg's libraries: H.264 (libx264) and AAC in
// MP4 with the index at the front, or VP9 and Opus in WebM, chosen by the
// file's extension. Frames come in as the show's 32-bit screen images; the
// music comes as a MusicStream, faded out at the end of the video.

#include <filesystem>
#include <memory>
#include <string>

#include "Error.h"

class QImage;

namespace pictura::video {

class MusicStream;

// What the user chooses as quality: standard (smaller files, faster) or
// high.
enum class VideoQuality { Standard, High };

// The container and codecs a target's extension asks for.
enum class VideoContainer { Mp4, WebM };

// ".mp4", ".m4v" and ".mov" give MP4; ".webm" gives WebM (any letter case).
// Throws pictura::Error for any other extension.
VideoContainer containerFor(const std::filesystem::path& target);

struct EncoderSettings {
    int width = 1920;   // even
    int height = 1080;  // even
    int fps = 30;
    VideoQuality quality = VideoQuality::Standard;
    VideoContainer container = VideoContainer::Mp4;
    // Exact length of the sound track in microseconds (the video's
    // duration); the music is faded out over its last two seconds.
    long long durationUs = 0;
};

class VideoEncoder {
public:
    // Opens `file` for writing (created or truncated) and prepares the
    // encoders; music may be null for a silent video. Throws pictura::Error
    // with a text for the user when an encoder is missing or the file
    // cannot be written.
    VideoEncoder(const std::filesystem::path& file, const EncoderSettings& settings,
                 std::unique_ptr<MusicStream> music);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Appends the next frame (a width x height 32-bit image). unchanged =
    // the image is the same as the previous frame's, which saves the colour
    // conversion. Writes the sound up to the frame's time. Throws
    // pictura::Error on a write failure (full disk).
    void addFrame(const QImage& screen, bool unchanged);
    // Flushes the encoders, completes the sound track to the set duration
    // and finishes the file. Throws pictura::Error.
    void finish();

    int framesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace pictura::video
