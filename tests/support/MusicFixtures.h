// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace pictura::test {

// A mono 8 kHz 8-bit PCM WAV file of silence, `seconds` long.
inline void writeSilentWav(const std::filesystem::path& file, int seconds)
{
    const std::uint32_t samples = 8000u * static_cast<std::uint32_t>(seconds);
    auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    std::string bytes = "RIFF" + le32(36 + samples) + "WAVE";
    bytes += "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
    bytes += "data" + le32(samples) + std::string(samples, char(0x80));
    writeFile(file, bytes);
}

// A format-0 standard MIDI file: one track, one note held for about 4 s.
inline void writeOneNoteMidi(const std::filesystem::path& file)
{
    const std::string track = std::string("\x00\x90\x3C\x40", 4)          // note on, middle C
                              + std::string("\x87\x40\x80\x3C\x40", 5)    // 960 ticks later: note off
                              + std::string("\x00\xFF\x2F\x00", 4);       // end of track
    std::string bytes = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x78", 14);   // 120 ticks per beat
    bytes += std::string("MTrk\x00\x00\x00", 7) + char(track.size()) + track;
    writeFile(file, bytes);
}

} // namespace pictura::test
