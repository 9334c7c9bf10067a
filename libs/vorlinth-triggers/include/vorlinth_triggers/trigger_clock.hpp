#pragma once

#include <chrono>
#include <cstdint>

namespace vorlinth_triggers {

// A reading of the monotonic clock: cooldowns, sustain and idle times and
// command durations are measured on it, in whole seconds.
using Instant = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

// The two clocks the triggers read, so that tests can hold time still.
class TriggerClock {
public:
    virtual ~TriggerClock() = default;
    virtual Instant monotonic_now() const = 0;
    virtual WallTime wall_now() const = 0;
};

// The machine's clocks.
class SystemTriggerClock final : public TriggerClock {
public:
    Instant monotonic_now() const override { return std::chrono::steady_clock::now(); }
    WallTime wall_now() const override { return std::chrono::system_clock::now(); }
};

// Whole milliseconds since the Unix epoch; 0 before it, the largest value
// when the count does not fit.
std::uint64_t unix_millis(WallTime time);

// Whole seconds from `from` to `to`; 0 when `from` is later.
std::uint64_t whole_seconds_between(Instant from, Instant to);

}  // namespace vorlinth_triggers
