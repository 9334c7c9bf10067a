// The sample expiry task of one host monitor: samples leave the queue as
// they reach the age limit, also after the collection ended.
#include <asio/experimental/awaitable_operators.hpp>

#include "vorlinth_monitoring/host_monitor.hpp"

namespace vorlinth_monitoring {

// Each pass takes the deadline of the oldest sample afresh and keeps nothing between passes, so a
// change to the queue or the status is seen on the next turn.
asio::awaitable<void> sample_expiry_task(MonitorStateWriter writer, MonitorStateReader reader,
                                         vorlinth_ssh::CancellationToken token, MonitorTimings timings) {
    using namespace asio::experimental::awaitable_operators;
    while (true) {
        if (token.is_cancelled()) co_return;
        const auto [deadline, ended] = reader.take_with([&](const MonitorState& state) {
            std::optional<MonitorClock::time_point> oldest_due;
            if (!state.recent_samples.empty()) oldest_due = state.recent_samples.front()->taken_at + timings.max_age;
            const bool final_status = state.collection_status == MonitorStatus::Stopped ||
                                      state.collection_status == MonitorStatus::Disconnected;
            return std::pair{oldest_due, final_status};
        });
        // A final status is not enough to stop: with Stopped and two samples queued, the loop runs
        // on until both are pruned.
        if (ended && !deadline) co_return;
        if (!deadline) {
            auto waiting = reader.changed(token);
            if (!co_await std::move(waiting)) co_return;
            continue;
        }
        const auto now = timings.clocks().now;
        auto changed = reader.changed(token);
        // With max_age 60 s, a sample taken at 100 s is due at 160 s: at 130 s the wait is 30 s,
        // at 170 s it is zero, not negative.
        auto due = wait_on_steady_clock(*deadline > now ? *deadline - now : MonitorClock::duration::zero());
        auto first = co_await (std::move(changed) || std::move(due));
        if (first.index() == 0) {
            if (!std::get<0>(first)) co_return;
            // The state changed before the deadline, so the front sample may be another one and
            // the wait is worked out again.
            continue;
        }
        writer.change([&](MonitorState& state) {
            // The clock is read again because `now` was taken before the wait; measured by it, the
            // sample would still look too young to prune.
            return prune_expired_samples(state, timings.max_age, timings.clocks().now);
        });
    }
}

}  // namespace vorlinth_monitoring
