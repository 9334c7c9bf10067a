#include "vorlinth_triggers/trigger_clock.hpp"

namespace vorlinth_triggers {

std::uint64_t unix_millis(WallTime time) {
    // The system clock counts signed 64-bit ticks, so its milliseconds always
    // fit an unsigned 64-bit count once they are not negative.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::uint64_t whole_seconds_between(Instant from, Instant to) {
    if (from >= to) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(to - from).count());
}

}  // namespace vorlinth_triggers
