// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way thumbnails of a list are made: pictures are taken in list
// order on the loader's own thread, made side by side on kWorkers threads,
// and handed back on the loader's thread strictly in the order they were
// taken, so the receiver sees them as a single thread would give them.

#include <cstddef>
#include <functional>
#include <optional>

namespace pictura::thumbs {

// Threads that make thumbnails (one on each core of a small machine), and
// how many pictures may be taken past the oldest one not yet handed back:
// the memory of a run is at most that many pictures in hand.
inline constexpr int kWorkers = 2;
inline constexpr std::size_t kAhead = 4;

// One picture's work. `make` runs on a worker thread; once it has returned,
// and every job taken before has been delivered, `deliver` runs on the
// loader's thread. A `deliver` that returns false wants no more: nothing
// further is taken or delivered. A job must not throw from `make` (an
// exception is passed on by RunOrdered once every worker has finished).
struct OrderedJob {
    std::function<void()> make;
    std::function<bool()> deliver;
};

// Takes jobs from `next` (called on the calling thread) until it returns no
// job, keeping at most kAhead of them in hand; then delivers what is still in
// hand, in order, unless a delivery refused. Returns when every worker has
// finished; true unless a delivery refused.
// Cancelling: `next` returns no job (the pictures in hand are still made and
// delivered), or `deliver` returns false (those in hand are made, dropped).
bool RunOrdered(const std::function<std::optional<OrderedJob>()>& next);

} // namespace pictura::thumbs
