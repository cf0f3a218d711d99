// SPDX-License-Identifier: GPL-3.0-or-later
#include "Orderedloader.h"

#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <utility>

#include <QThreadPool>

namespace pictura::thumbs {

bool RunOrdered(const std::function<std::optional<OrderedJob>()>& next)
{
    struct InHand {
        std::future<void> made;
        std::function<bool()> deliver;
    };
    std::deque<InHand> inHand;
    // Declared after what its tasks use: it waits for them when it goes,
    // also when a job's exception leaves this function.
    QThreadPool workers;
    workers.setMaxThreadCount(kWorkers);
    bool wanted = true;
    const auto deliverOldest = [&] {
        InHand oldest = std::move(inHand.front());
        inHand.pop_front();
        oldest.made.get();
        if (wanted)
            wanted = oldest.deliver();
    };
    while (wanted) {
        if (inHand.size() == kAhead) {
            deliverOldest();
            continue;
        }
        std::optional<OrderedJob> job = next();
        if (!job)
            break;
        auto made = std::make_shared<std::promise<void>>();
        inHand.push_back({made->get_future(), std::move(job->deliver)});
        workers.start([made, make = std::move(job->make)] {
            try {
                make();
                made->set_value();
            } catch (...) {
                made->set_exception(std::current_exception());
            }
        });
    }
    // What is in hand is still made; it is delivered unless a delivery
    // refused.
    while (!inHand.empty())
        deliverOldest();
    return wanted;
}

} // namespace pictura::thumbs
