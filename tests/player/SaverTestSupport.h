// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stand-ins for the saver's services: screen-saver services that record the
// password checks, and a music player that records what it was asked.

#include <filesystem>
#include <string>
#include <vector>

#include "Error.h"
#include "MediaPlayer.h"
#include "ScreenSaverServices.h"

namespace pictura::test {

// Records every call instead of acting on it: verifyPassword counts each check, runs the
// duringCheck hook if one is set and then returns allow.
class FakeScreenSaverServices : public platform::ScreenSaverServices {
public:
    void setScreenSaverRunning(bool running) override { runningFlags.push_back(running); }
    bool verifyPassword(QWidget*) override
    {
        ++checks;
        // The hook runs while the check is still in progress, before its answer is returned, so a
        // test can inspect the caller's state at that moment.
        if (duringCheck)
            duringCheck();
        return allow;
    }
    void changePassword(std::uint64_t parent) override { passwordChanges.push_back(parent); }

    bool allow = true;
    int checks = 0;
    std::function<void()> duringCheck;
    std::vector<bool> runningFlags;
    std::vector<std::uint64_t> passwordChanges;
};

// Keeps only two flags and a log of calls, so the code under test sees the state change as a real
// player would.
class FakePlayer : public platform::MediaPlayer {
public:
    void open(const std::filesystem::path& file) override
    {
        // A non-empty openError makes open throw before the file is logged or the player marked
        // open, so a failed open leaves isOpen false.
        if (!openError.empty())
            throw Error(openError);
        opened.push_back(file);
        m_open = true;
    }
    void play(bool repeat) override
    {
        plays.push_back(repeat);
        m_playing = true;
    }
    void stop() override
    {
        ++stops;
        m_playing = false;
    }
    // Closing clears both flags but is not counted in stops, which counts only stop calls.
    void close() override
    {
        m_open = false;
        m_playing = false;
    }
    bool playing() const override { return m_playing; }
    bool isOpen() const override { return m_open; }

    std::string openError;
    std::vector<std::filesystem::path> opened;
    std::vector<bool> plays;
    int stops = 0;

private:
    bool m_open = false;
    bool m_playing = false;
};

} // namespace pictura::test
