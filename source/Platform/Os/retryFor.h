#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace ortivel {

/// Calls `attempt` until it returns true or the time is up, and at least once. The system's file locks cannot wait with
/// a time limit without a signal handler, so they are polled.
template <class Attempt>
bool retryFor(std::chrono::milliseconds timeout, Attempt attempt)
{
    using namespace std::chrono;
    constexpr microseconds kFirstPause{20};
    constexpr microseconds kLongestPause{4000};

    const auto start = steady_clock::now();
    for (microseconds pause = kFirstPause; !attempt(); pause = std::min(pause * 2, kLongestPause)) {
        if (duration_cast<milliseconds>(steady_clock::now() - start) >= timeout)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace ortivel
