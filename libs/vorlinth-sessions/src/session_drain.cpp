#include "vorlinth_sessions/session_drain.hpp"

#include <type_traits>

namespace vorlinth_sessions {

namespace {

std::size_t drained_output_bytes(const SessionEvent& event) {
    return std::visit(
        [](const auto& e) -> std::size_t {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, session_events::Output> || std::is_same_v<E, session_events::PacedOutput>) {
                return e.bytes.size();
            } else {
                return 0;
            }
        },
        event);
}

}  // namespace

DrainedEvents drain_session_events(QueueReceiver<SessionEvent>& events) {
    DrainedEvents drained;
    std::size_t output = 0;
    while (drained.events.size() < drain_event_limit) {
        auto event = events.try_receive();
        if (!event) {
            return drained;
        }
        output += drained_output_bytes(*event);
        drained.events.push_back(std::move(*event));
        if (output > drain_output_limit) {
            break;
        }
    }
    drained.stopped_at_limit = true;
    return drained;
}

std::vector<SessionEvent> drain_all_session_events(QueueReceiver<SessionEvent>& events) {
    std::vector<SessionEvent> all;
    while (auto event = events.try_receive()) {
        all.push_back(std::move(*event));
    }
    return all;
}

bool visit_sessions(std::size_t count, std::size_t& rotating_start, const SessionVisitPlan& plan,
                    const std::function<bool(std::size_t)>& visit) {
    const auto now = [&plan] { return plan.clock ? plan.clock() : std::chrono::steady_clock::now(); };
    const auto started = now();
    const std::size_t first = plan.budgeted && count > 0 ? rotating_start % count : 0;
    bool stopped_at_limit = false;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t index = (first + step) % count;
        stopped_at_limit = visit(index) || stopped_at_limit;
        rotating_start = index + 1 == count ? 0 : index + 1;
        if (plan.budgeted && step + 1 < count && now() - started >= plan.budget) {
            return true;
        }
    }
    return plan.budgeted && stopped_at_limit;
}

}  // namespace vorlinth_sessions
