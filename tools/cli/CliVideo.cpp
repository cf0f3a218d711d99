// pictura-cli make-video: an album's show as an MP4 or WebM file.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

#include <unistd.h>

#include <QGuiApplication>

#include "Albumdb.h"
#include "Cli.h"
#include "Makevideo.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int)
{
    g_interrupted.store(true);
}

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
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        throw UsageError{"--size must be WIDTHxHEIGHT: " + text};
    options.width = parseNumber(text.substr(0, x), "--size width", 16, 7680);
    options.height = parseNumber(text.substr(x + 1), "--size height", 16, 4320);
    if (options.width % 2 || options.height % 2)
        throw UsageError{"--size needs an even width and height: " + text};
}

double parseSeconds(const std::string& text)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= 0.1 && value <= 3600)
            return value;
    } catch (const std::exception&) {
    }
    throw UsageError{"--seconds must be a number from 0.1 to 3600: " + text};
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
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

// One line on a terminal, rewritten in place.
class TerminalProgress {
public:
    void operator()(const video::VideoProgress& p)
    {
        const auto now = std::chrono::steady_clock::now();
        if (p.frame < p.frameCount && now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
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
        if (m_shown)
            std::fputs("\n", stderr);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last{};
    bool m_shown = false;
};

int runMakeVideo(Context& context)
{
    const int albumId = parseId(requireOption(context.args, "--album"), "--album");
    const fs::path target = requireOption(context.args, "--out");
    video::VideoOptions options;
    options.seed = std::random_device{}();
    if (auto size = takeOption(context.args, "--size"))
        parseSize(*size, options);
    if (auto fps = takeOption(context.args, "--fps"))
        options.fps = parseNumber(*fps, "--fps", 1, 120);
    if (auto seconds = takeOption(context.args, "--seconds"))
        options.secondsPerPicture = parseSeconds(*seconds);
    if (auto effect = takeOption(context.args, "--effect"))
        options.effect = parseEffect(*effect);
    if (auto seed = takeOption(context.args, "--seed"))
        options.seed = static_cast<std::uint32_t>(parseNumber(*seed, "--seed", 0, 0x7fffffff));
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

    const video::VideoAlbum album = video::LoadVideoAlbum(context.catalogue(), albumId);
    // A single command does not hold the catalogue while the video renders;
    // a batch keeps its session.
    if (!context.inBatch)
        context.closeCatalogue();

    // Captions are drawn with Qt's fonts, which need an application object;
    // no window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "pictura-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::function<void(const video::VideoProgress&)> progress;
    TerminalProgress terminal;
    if (::isatty(STDERR_FILENO))
        progress = [&terminal](const video::VideoProgress& p) { terminal(p); };
    const video::VideoResult result = video::MakeVideo(album, options, target, g_interrupted, progress);
    // The lines of a batch after this one can be interrupted again.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    for (const std::string& problem : result.problems)
        std::cerr << problem << '\n';
    if (result.cancelled) {
        std::cerr << "Interrupted; no video was written.\n";
        return 130;
    }
    std::cout << fs::absolute(target).lexically_normal().string() << '\n';
    return 0;
}

} // namespace

std::vector<Command> videoCommands()
{
    return {
        {"make-video",
         "--album ID --out FILE [--size WxH] [--fps N] [--seconds S] [--effect random|none|SLOT] "
         "[--seed N] [--no-music] [--no-captions] [--scale-type 0-2] [--quality standard|high]   "
         "render the album's show as an MP4 or WebM video",
         runMakeVideo},
    };
}

} // namespace pictura::cli
