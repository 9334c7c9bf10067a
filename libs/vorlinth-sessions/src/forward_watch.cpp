#include "vorlinth_sessions/forward_watch.hpp"

#include <string>

#include "cancellable_sleep.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions {

bool keep_forward(const ForwardCheck& check, const RunningForward& forward) {
    if (!forward.handle.is_finished()) return true;
    // A forward that ended with the session is no news.
    if (check.cancel.is_cancelled()) return true;
    send_session_event(
        check.events, check.gui,
        session_events::ForwardFailed{forward.name, std::string(vorlinth_i18n::translate(
                                                        vorlinth_i18n::current_language(), "도중에 끊겼습니다"))});
    return false;
}

void report_interrupted_forwards(std::vector<RunningForward>& forwards, const ForwardCheck& check) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < forwards.size(); ++i) {
        if (!keep_forward(check, forwards[i])) {
            RunningForward dropped = std::move(forwards[i]);
            continue;
        }
        if (kept != i) forwards[kept] = std::move(forwards[i]);
        ++kept;
    }
    forwards.erase(forwards.begin() + static_cast<std::ptrdiff_t>(kept), forwards.end());
}

asio::awaitable<void> watch_session_forwards(SessionEventSender events, std::vector<RunningForward> forwards,
                                             vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui,
                                             std::chrono::steady_clock::duration period) {
    const ForwardCheck check{cancel, std::move(events), gui.get()};
    while (!forwards.empty()) {
        if (cancel.is_cancelled()) break;
        report_interrupted_forwards(forwards, check);
        if (forwards.empty()) break;
        if (!co_await detail::sleep_unless_cancelled(period, cancel)) break;
    }
    // Dropping the handles in order stops the forwards that are left.
    while (!forwards.empty())
        forwards.erase(forwards.begin());
}

}  // namespace vorlinth_sessions
