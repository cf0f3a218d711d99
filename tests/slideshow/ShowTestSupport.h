// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A virtual clock, a fake picture source and a recording view, so a whole
// show runs in a test without waiting.

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "Error.h"
#include "Slideshow.h"
#include "Switchpic.h"

namespace pictura::test {

// Window timers on virtual milliseconds. It also drives the transition
// engine's 8 ms steps (the engine's own timer is turned off), so timers and
// transition steps interleave as they would in real time.
class VirtualClock : public ShowClock {
public:
    explicit VirtualClock(TransitionEngine& transitions)
        : m_transitions(transitions)
    {
        m_transitions.setTimerEnabled(false);
    }

    void startTimer(int id, int periodMs) override { m_timers[id] = {periodMs, now + periodMs}; }
    void stopTimer(int id) override { m_timers.erase(id); }
    std::uint32_t tickCount() const override { return 4242; }
    bool timerRunning(int id) const { return m_timers.count(id) != 0; }

    // Runs every timer tick and transition step due up to time t.
    void advanceTo(long long t)
    {
        for (;;) {
            syncTransition();
            long long due = LLONG_MAX;
            int id = 0;
            for (const auto& [timerId, timer] : m_timers) {
                if (timer.due < due) {
                    due = timer.due;
                    id = timerId;
                }
            }
            const bool transitionFirst = m_nextStep >= 0 && m_nextStep <= due;
            if (transitionFirst)
                due = m_nextStep;
            if (due > t)
                break;
            now = due;
            if (transitionFirst) {
                m_nextStep += kStepPeriodMs;
                m_transitions.tick();
            } else {
                m_timers[id].due += m_timers[id].period;
                fire(id);
            }
        }
        now = t;
    }
    void advanceBy(long long ms) { advanceTo(now + ms); }

    long long now = 0;

private:
    void syncTransition()
    {
        if (!m_transitions.running())
            m_nextStep = -1;
        else if (m_nextStep < 0)
            m_nextStep = now + kStepPeriodMs;
    }

    struct Timer {
        int period;
        long long due;
    };
    TransitionEngine& m_transitions;
    std::map<int, Timer> m_timers;
    long long m_nextStep = -1;
};

// The window runs on a clock of the test's; the clock needs the window's
// transition engine, so it is made on first use.
class LateClock : public ShowClock {
public:
    void startTimer(int id, int periodMs) override
    {
        pending[id] = periodMs;
        if (inner)
            inner->startTimer(id, periodMs);
    }
    void stopTimer(int id) override
    {
        pending.erase(id);
        if (inner)
            inner->stopTimer(id);
    }
    std::uint32_t tickCount() const override { return 99; }

    void attach(TransitionEngine& transitions)
    {
        inner = std::make_unique<VirtualClock>(transitions);
        inner->setHandler([this](int id) { fire(id); });
        for (const auto& [id, period] : pending)
            inner->startTimer(id, period);
    }

    std::map<int, int> pending;
    std::unique_ptr<VirtualClock> inner;
};

// Pictures of one solid colour each, so the screen tells which is shown.
// Names listed in failing throw as an undecodable file would.
class FakeSource : public FetchShowPicture {
public:
    FakeSource(std::vector<QRgb> colors, bool loop, std::size_t start = 0, VirtualClock* clock = nullptr)
        : m_colors(std::move(colors)), m_loop(loop), m_next(start), m_clock(clock)
    {
    }

    bool fetch(ShowPicture& next) override
    {
        if (m_next >= m_colors.size()) {
            if (!m_loop || m_colors.empty())
                return false;
            m_next = 0;
        }
        const std::size_t index = m_next++;
        fetchTimes.push_back(m_clock ? m_clock->now : -1);
        next.id = "picture" + std::to_string(index);
        for (std::size_t bad : failing)
            if (bad == index)
                throw Error("Cannot decode " + next.id);
        next.picture = QImage(40, 30, QImage::Format_RGB888);
        next.picture.fill(m_colors[index]);
        next.caption = captionFor(index);
        next.backgroundColor = 0;
        return true;
    }

    std::vector<std::size_t> failing;
    std::vector<long long> fetchTimes;
    std::function<Caption(std::size_t)> captionFor = [](std::size_t) { return Caption{}; };

private:
    std::vector<QRgb> m_colors;
    bool m_loop;
    std::size_t m_next;
    VirtualClock* m_clock;
};

struct PostedMessage {
    long long time;
    int message;
    int wParam;
    bool operator==(const PostedMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PostedMessage& m)
{
    return out << "{" << m.time << " ms, " << m.message << ", " << m.wParam << "}";
}

class RecordingView : public ShowView {
public:
    explicit RecordingView(const VirtualClock& clock) : m_clock(clock) {}

    void screenChanged(const QRegion& region) override { repaints.push_back(region); }
    void postToOwner(int message, int wParam) override { posted.push_back({m_clock.now, message, wParam}); }
    void closeShow() override
    {
        closedAt = m_clock.now;
        if (engine)
            engine->onDestroy();
    }
    void setCursorHidden(bool hidden) override { cursorHidden = hidden; }
    void reportFailure(const std::string& text) override { failures.push_back(text); }

    ShowEngine* engine = nullptr;
    std::vector<QRegion> repaints;
    std::vector<PostedMessage> posted;
    std::vector<std::string> failures;
    long long closedAt = -1;
    bool cursorHidden = false;

private:
    const VirtualClock& m_clock;
};

} // namespace pictura::test
