// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes a video file with FFmpeg's libraries: H.264 (libx264) and AAC in
// MP4 with the index at the front, or VP9 and Opus in WebM, chosen by the
// file's extension. Frames come in as the show's 32-bit screen images; the
// music comes as a MusicStream, faded out at the end of the video.
//
// The caller's thread converts each changed frame to YUV 4:2:0; a thread of
// the encoder's own hands the frames to the encoders and writes the file
// meanwhile, a few frames behind. A failure there (a full disk) is thrown
// by the next call.

#include <atomic>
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

// Frames per second as a fraction: 30/1, or 30000/1001 for 29.97.
struct FrameRate {
    int num = 30;
    int den = 1;
    double value() const { return static_cast<double>(num) / den; }
    bool operator==(const FrameRate&) const = default;
};

struct EncoderSettings {
    int width = 1920;   // even
    int height = 1080;  // even
    FrameRate fps;
    VideoQuality quality = VideoQuality::Standard;
    VideoContainer container = VideoContainer::Mp4;
    // Exact length of the sound track in microseconds (the video's
    // duration); the music is faded out over its last two seconds.
    long long durationUs = 0;
    // The file named in messages (the file written may be a temporary one
    // that takes this name when complete); empty: the file itself.
    std::filesystem::path shownName;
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

    // Appends the next frame (a width x height 32-bit image; it may change
    // as soon as this returns). unchanged = the image is the same as the
    // previous frame's: the picture converted for that frame is encoded
    // again. The sound follows up to the frame's time. Waits while the
    // encoders are a few frames behind. Throws pictura::Error when writing
    // failed (full disk).
    void addFrame(const QImage& screen, bool unchanged);
    // Changes the length of the sound track (the video turned out shorter
    // than planned); the fade-out follows, starting no earlier than the
    // sound already written.
    void setDuration(long long durationUs);
    // Flushes the encoders, completes the sound track to the set duration
    // and finishes the file. Returns false, leaving the file unfinished, as
    // soon as cancel is set (the encoders' queued frames can take seconds).
    // Throws pictura::Error.
    bool finish(const std::atomic<bool>& cancel);

    // The frames appended so far.
    int framesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace pictura::video
