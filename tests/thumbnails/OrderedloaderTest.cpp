// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Orderedloader.h"

using namespace pictura::thumbs;

namespace {

// Jobs 0 ... count-1; job `slow` finishes only after the job after it, so the
// workers finish out of order.
struct Jobs {
    // The test and its two lambdas share this state. The counters below track taken, made,
    // delivered and in-hand jobs.
    int count = 0;
    int slow = -1;
    int refuseAt = -1;          // deliver of this job returns false
    int taken = 0;
    std::atomic<int> made{0};
    // inHand counts jobs taken but not yet delivered, and mostInHand keeps its peak.
    std::atomic<int> inHand{0};
    std::atomic<int> mostInHand{0};
    std::vector<int> delivered;
    std::mutex lock;
    std::condition_variable changed;
    bool afterSlowMade = false;

    std::optional<OrderedJob> next()
    {
        if (taken == count)
            return std::nullopt;
        const int i = taken++;
        const int now = ++inHand;
        // On failure compare_exchange_weak reloads most. The loop stops once mostInHand is already
        // at least now, so the peak only rises.
        for (int most = mostInHand.load(); now > most && !mostInHand.compare_exchange_weak(most, now);) {
        }
        // The first callable makes the job and the second delivers it. Returning false from the
        // second ends the run.
        return OrderedJob{[this, i] { make(i); }, [this, i] {
                              --inHand;
                              delivered.push_back(i);
                              return i != refuseAt;
                          }};
    }

    void make(int i)
    {
        std::unique_lock guard(lock);
        // The slow job waits until the next job has been made, so the next one finishes first. The
        // 20 s limit ends the wait if no other worker makes it.
        if (i == slow)
            changed.wait_for(guard, std::chrono::seconds(20), [&] { return afterSlowMade; });
        if (i == slow + 1) {
            afterSlowMade = true;
            changed.notify_all();
        }
        ++made;
    }
};

} // namespace

TEST(OrderedLoaderTest, DeliversInTakingOrderWhenWorkersFinishOutOfOrder)
{
    Jobs jobs;
    jobs.count = 40;
    jobs.slow = 3;
    // RunOrdered returns true when every job was delivered.
    EXPECT_TRUE(RunOrdered([&] { return jobs.next(); }));
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        expected.push_back(i);
    EXPECT_EQ(jobs.delivered, expected);
    EXPECT_TRUE(jobs.afterSlowMade) << "the job after the slow one was made by the other worker meanwhile";
    // kAhead limits how many taken jobs may be waiting for delivery.
    EXPECT_LE(jobs.mostInHand.load(), static_cast<int>(kAhead)) << "never more than kAhead pictures in hand";
}

TEST(OrderedLoaderTest, ARefusedDeliveryEndsTheRunAndDropsWhatIsInHand)
{
    Jobs jobs;
    jobs.count = 100;
    jobs.refuseAt = 5;
    EXPECT_FALSE(RunOrdered([&] { return jobs.next(); }));
    EXPECT_EQ(jobs.delivered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // After the refusal at job 5, at most kAhead further jobs may have been taken.
    EXPECT_LE(jobs.taken, 6 + static_cast<int>(kAhead));
    // made counts finished make calls, so equality means no worker was still running when
    // RunOrdered returned.
    EXPECT_EQ(jobs.made.load(), jobs.taken) << "what was in hand was made before the run returned";
}

TEST(OrderedLoaderTest, NoJobAtAllAndAnExceptionOfAJob)
{
    // A source with no job at all counts as a complete run.
    EXPECT_TRUE(RunOrdered([] { return std::optional<OrderedJob>(); }));

    int taken = 0;
    std::vector<int> delivered;
    const auto next = [&]() -> std::optional<OrderedJob> {
        if (taken == 3)
            return std::nullopt;
        const int i = taken++;
        return OrderedJob{[i] {
                              if (i == 1)
                                  throw std::runtime_error("no memory");
                          },
                          [&delivered, i] {
                              delivered.push_back(i);
                              return true;
                          }};
    };
    // The exception from job 1's make leaves RunOrdered, and only job 0 was delivered before it,
    // not 1 or 2.
    EXPECT_THROW(RunOrdered(next), std::runtime_error);
    EXPECT_EQ(delivered, std::vector<int>{0});
}
