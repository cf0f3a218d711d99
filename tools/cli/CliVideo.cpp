// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli make-video: an album's show as an MP4 or WebM file.
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <iostream>
#include <random>

#include <unistd.h>

#include "Albumdb.h"
#include "Cli.h"
#include "Makevideo.h"
#include "Paths.h"
#include "Videoplugin.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

// Set from the signal handler and handed to MakeVideoWith, which can check it to stop rendering.
std::atomic<bool> g_interrupted{false};
// Stays 0 unless a signal arrived, in which case the exit code falls back to SIGINT.
volatile std::sig_atomic_t g_signal = 0;  // the signal that interrupted

extern "C" void onInterrupt(int signal)
{
    g_signal = signal;
    g_interrupted.store(true);
}

constexpr const char* kUsage =
    "--album ID --out FILE [--size WxH] [--fps N|23.976|29.97|59.94|NUM/DEN] [--seconds S] "
    "[--transition-seconds S] [--effect random|none|SLOT] [--seed N] [--no-music] [--no-captions] "
    "[--scale-type 0-2] [--quality standard|high]";

// parseId rejects non-numbers first; the range check then gives a message naming the bounds, e.g.
// "--scale-type must be 0 to 2: 5".
int parseNumber(const std::string& text, const std::string& what, int low, int high)
{
    const int value = parseId(text, what);
    if (value < low || value > high)
        throw UsageError{what + " must be " + std::to_string(low) + " to " + std::to_string(high)
                         + ": " + text};
    return value;
}

void parseSize(const std::string& text, video::VideoOptions& options)
{
    // Either 'x' or 'X' separates the sides: "1920x1080" gives width 1920 and height 1080.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        throw UsageError{"--size must be WIDTHxHEIGHT: " + text};
    options.width = parseNumber(text.substr(0, x), "--size width", 16, 7680);
    options.height = parseNumber(text.substr(x + 1), "--size height", 16, 4320);
    // Odd sides are refused even when in range, e.g. 1919x1080.
    if (options.width % 2 || options.height % 2)
        throw UsageError{"--size needs an even width and height: " + text};
}

double parseSeconds(const std::string& text, const std::string& what, double high)
{
    try {
        std::size_t used = 0;
        // used == text.size() rejects trailing text such as "2s"; invalid or out-of-range input
        // throws from stod and falls through to the same usage error as a value outside 0.1 to
        // high.
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= 0.1 && value <= high)
            return value;
    } catch (const std::exception&) {
    }
    char range[64];
    // %g prints the bound without trailing zeros, so 3600 shows as "3600".
    std::snprintf(range, sizeof range, " must be a number from 0.1 to %g: ", high);
    throw UsageError{what + range + text};
}

// Whole rates, the television rates by their usual names (23.976, 29.97,
// 59.94 are 24000/1001 ...) and fractions.
video::FrameRate parseFrameRate(const std::string& text)
{
    const std::string wrong = "--fps must be 1 to 120, 23.976, 29.97, 59.94 or NUM/DEN: " + text;
    // The named television rates are matched exactly before any parsing, so "29.97" never reaches
    // parseId.
    for (const auto& [name, rate] : {std::pair{"23.976", video::FrameRate{24000, 1001}},
                                     std::pair{"29.97", video::FrameRate{30000, 1001}},
                                     std::pair{"59.94", video::FrameRate{60000, 1001}},
                                     std::pair{"119.88", video::FrameRate{120000, 1001}}})
        if (text == name)
            return rate;
    video::FrameRate rate;
    const std::size_t slash = text.find('/');
    try {
        if (slash == std::string::npos) {
            // A plain integer is a whole rate, num/1.
            rate = {parseId(text, "--fps"), 1};
        } else {
            rate = {parseId(text.substr(0, slash), "--fps"), parseId(text.substr(slash + 1), "--fps")};
        }
    } catch (const UsageError&) {
        // parseId's own message is replaced by one listing every accepted form.
        throw UsageError{wrong};
    }
    // Keeps rates from 1 to 120 frames per second with a denominator of at most 1001: 24000/1001
    // passes, 1/2 fails num < den, 121/1 fails the 120 limit, 48000/2002 fails den > 1001.
    if (rate.num < 1 || rate.den < 1 || rate.den > 1001 || rate.num > 120 * rate.den || rate.num < rate.den)
        throw UsageError{wrong};
    return rate;
}

std::uint32_t parseSeed(const std::string& text)
{
    // errno is cleared so ERANGE can only come from this strtoull call.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // strtoull would accept leading spaces and a minus sign, so the first character must be a
    // digit; *end must be the terminator, and anything above 32 bits is refused, e.g. 4294967296.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0'
        || errno == ERANGE || value > 0xFFFFFFFFull)
        throw UsageError{"--seed must be a number from 0 to 4294967295: " + text};
    return static_cast<std::uint32_t>(value);
}

int parseEffect(const std::string& text)
{
    if (text == "random")
        return video::kRandomEffect;
    if (text == "none")
        return video::kNoEffect;
    return parseNumber(text, "--effect", 0, 69);
}

std::string clock(long long seconds)
{
    char text[32];
    // Minutes are not wrapped into hours: 3725 seconds gives "62:05".
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

// One line on a terminal, rewritten in place.
class TerminalProgress {
public:
    void operator()(const video::VideoProgress& p)
    {
        const auto now = std::chrono::steady_clock::now();
        // Redraws at most every 200 ms, but the last frame always draws so the line ends at 100%;
        // m_last starts at the clock's epoch, so the first call draws too.
        if (p.frame < p.frameCount && now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
        // The time left extrapolates the average time per frame so far: 30 s elapsed after 300 of
        // 1200 frames gives 30 * 900 / 300 = 90 s, shown as "1:30"; before the first frame it is
        // 0.
        const long long left = p.frame > 0
            ? static_cast<long long>(elapsed * static_cast<double>(p.frameCount - p.frame)
                                     / static_cast<double>(p.frame))
            : 0;
        std::fprintf(stderr, "\rpicture %d of %d, %3lld%%, %s left ", p.picture, p.pictureCount,
                     p.frameCount ? p.frame * 100 / p.frameCount : 0LL, clock(left).c_str());
        std::fflush(stderr);
        m_shown = true;
    }
    ~TerminalProgress()
    {
        // Ends the rewritten line so later output starts on a fresh one; nothing is printed when
        // no progress was drawn.
        if (m_shown)
            std::fputs("\n", stderr);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last{};
    bool m_shown = false;
};

int makeVideo(Context& context)
{
    const int albumId = parseId(requireOption(context.args, "--album"), "--album");
    const fs::path target = requireOption(context.args, "--out");
    video::VideoOptions options;
    // Each run gets a random seed unless --seed replaces it below.
    options.seed = std::random_device{}();
    if (auto size = takeOption(context.args, "--size"))
        parseSize(*size, options);
    if (auto fps = takeOption(context.args, "--fps"))
        options.fps = parseFrameRate(*fps);
    if (auto seconds = takeOption(context.args, "--seconds"))
        options.secondsPerPicture = parseSeconds(*seconds, "--seconds", 3600);
    if (auto seconds = takeOption(context.args, "--transition-seconds"))
        options.transitionSeconds = parseSeconds(*seconds, "--transition-seconds", 60);
    if (auto effect = takeOption(context.args, "--effect"))
        options.effect = parseEffect(*effect);
    if (auto seed = takeOption(context.args, "--seed"))
        options.seed = parseSeed(*seed);
    if (auto scale = takeOption(context.args, "--scale-type"))
        options.scaleType = parseNumber(*scale, "--scale-type", 0, 2);
    if (auto quality = takeOption(context.args, "--quality")) {
        if (*quality != "standard" && *quality != "high")
            throw UsageError{"--quality must be standard or high: " + *quality};
        options.quality = *quality == "high" ? video::VideoQuality::High : video::VideoQuality::Standard;
    }
    options.music = !takeFlag(context.args, "--no-music");
    options.captions = !takeFlag(context.args, "--no-captions");
    expectNoMore(context.args);
    video::containerFor(target);  // a wrong extension is reported before any work
    // Loaded only now, so that no other command pays for its libraries.
    const video::VideoMaker& maker = video::loadVideoPlugin(video::videoPluginFolder());

    // The album is read while the catalogue is still open, before it may be closed below.
    const video::VideoAlbum album = video::LoadVideoAlbum(context.catalogue(), albumId);
    // A single command does not hold the catalogue while the video renders;
    // a batch keeps its session.
    if (!context.inBatch)
        context.closeCatalogue();

    // Handlers are installed only around rendering, so Ctrl-C or SIGTERM sets the flag and lets
    // the maker stop instead of ending the process at once.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::function<void(const video::VideoProgress&)> progress;
    TerminalProgress terminal;
    // Progress is drawn only when stderr is a terminal; otherwise progress stays empty.
    if (::isatty(STDERR_FILENO))
        progress = [&terminal](const video::VideoProgress& p) { terminal(p); };
    const video::VideoResult result = video::MakeVideoWith(maker, album, options, target, g_interrupted, progress);
    // The lines of a batch after this one can be interrupted again.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    for (const std::string& problem : result.problems)
        std::cerr << problem << '\n';
    if (result.cancelled) {
        std::cerr << "Interrupted; no video was written.\n";
        // Follows the shell's 128 + signal convention: SIGINT gives 130, SIGTERM gives 143.
        return 128 + (g_signal ? static_cast<int>(g_signal) : SIGINT);
    }
    // On success the absolute, normalised path of the video goes to standard output for scripts to
    // read.
    std::cout << fs::absolute(target).lexically_normal().string() << '\n';
    return 0;
}

// A wrong command line is told with this command's usage alone.
int runMakeVideo(Context& context)
{
    try {
        return makeVideo(context);
    } catch (const UsageError& e) {
        std::cerr << "pictura-cli: " << e.message << "\n\nusage: pictura-cli [--data DIR] make-video "
                  << kUsage << '\n';
        // Usage errors exit with 2 and show this command's usage; other exceptions pass on to the
        // caller.
        return 2;
    }
}

} // namespace

std::vector<Command> videoCommands()
{
    return {
        {"make-video",
         std::string(kUsage) + "   render the album's show as an MP4 or WebM video",
         runMakeVideo},
    };
}

} // namespace pictura::cli
