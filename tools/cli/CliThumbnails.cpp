// SPDX-License-Identifier: GPL-3.0-or-later
// pictura-cli thumbnails: fills the desktop's shared thumbnail cache ahead.
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Common.h"
#include "Picturecommands.h"
#include "Thumbcache.h"

namespace fs = std::filesystem;

namespace pictura::cli {

namespace {

// The pictures a folder holds, as the manager lists them (picture files by
// name), with those of its subfolders, in name order.
void collectFolder(const fs::path& folder, std::vector<fs::path>& pictures)
{
    std::vector<fs::path> found;
    std::error_code error;
    // The walk stops at its first error instead of skipping it, so pictures found before a failure
    // are still kept; skip_permission_denied lets unreadable subfolders be passed over rather than
    // end the walk.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // is_regular_file writes into the same error, so a failed status check on one entry also
        // ends the loop.
        if (it->is_regular_file(error) && isPictureName(it->path().filename().string()))
            found.push_back(it->path());
    }
    if (error)
        std::cerr << "pictura-cli: cannot read all of \"" << folder.string() << "\": " << error.message() << '\n';
    // Sorting happens per folder argument, so each argument's pictures stay together, in the order
    // the arguments were given.
    std::sort(found.begin(), found.end());
    pictures.insert(pictures.end(), found.begin(), found.end());
}

const char* outcomeText(ThumbnailCache::Outcome outcome)
{
    switch (outcome) {
    case ThumbnailCache::Outcome::Cached: return "cached";
    case ThumbnailCache::Outcome::Made: return "made";
    case ThumbnailCache::Outcome::Failed: return "failed";
    }
    // Reached only for a value outside the three named cases, which is then reported as failed.
    return "failed";
}

} // namespace

int thumbnailsCommand(Context& context)
{
    auto& args = context.args;
    const ThumbFlavor flavor = takeFlag(args, "--large") ? ThumbFlavor::Large : ThumbFlavor::Normal;
    if (args.empty())
        throw UsageError{"thumbnails needs at least one PATH"};
    // An argument starting with '-' is taken as an unknown option unless a file by that name
    // exists, so a picture named "-a.jpg" still works; a lone "-" is taken as a path.
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg.front() == '-' && !fs::exists(arg))
            throw UsageError{"unknown option: " + arg};

    std::vector<fs::path> pictures;
    for (const std::string& arg : args) {
        std::error_code error;
        // A path whose check fails (error set) is treated as a single picture and left to
        // cache.get to report.
        if (fs::is_directory(arg, error))
            collectFolder(arg, pictures);
        else
            pictures.emplace_back(arg);
    }

    // Two workers take the pictures in turn; the lines come out in order.
    const ThumbnailCache cache;
    // results and ready are indexed by picture position; whoever holds the lock prints every
    // consecutive ready entry from printed onward, so if picture 1 finishes before picture 0 it
    // waits in results until 0 is done, then both print.
    std::vector<ThumbnailCache::Result> results(pictures.size());
    std::vector<bool> ready(pictures.size(), false);
    std::mutex lock;
    std::size_t next = 0;
    std::size_t printed = 0;
    bool anyFailed = false;
    auto work = [&] {
        std::unique_lock<std::mutex> guard(lock);
        while (next < pictures.size()) {
            const std::size_t i = next++;
            // The lock is released around the slow cache.get so the two workers make thumbnails in
            // parallel; next, results, ready, printed and anyFailed are only touched under the
            // lock.
            guard.unlock();
            ThumbnailCache::Result result = cache.get(pictures[i], flavor);
            guard.lock();
            results[i] = std::move(result);
            ready[i] = true;
            while (printed < pictures.size() && ready[printed]) {
                const ThumbnailCache::Result& r = results[printed];
                std::cout << outcomeText(r.outcome) << ' ' << pictures[printed].string() << std::endl;
                if (r.outcome == ThumbnailCache::Outcome::Failed) {
                    std::cerr << r.error << '\n';
                    anyFailed = true;
                }
                // Resetting the printed result frees it, so finished results do not pile up over a
                // long list.
                results[printed] = {};
                ++printed;
            }
        }
    };
    // The calling thread is the second worker; joining before reading anyFailed makes sure every
    // line has been printed.
    std::thread helper(work);
    work();
    helper.join();
    return anyFailed ? 1 : 0;
}

} // namespace pictura::cli
