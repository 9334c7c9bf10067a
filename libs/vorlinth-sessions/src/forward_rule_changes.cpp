#include "vorlinth_sessions/forward_rule_changes.hpp"

#include <optional>
#include <utility>

namespace vorlinth_sessions {

void ForwardRuleChanges::raise() {
    detail::WakingLock lock(mutex_);
    ++raised_;
    waits_.wake_all(lock);
}

asio::awaitable<bool> ForwardRuleChanges::changed(vorlinth_ssh::CancellationToken stop) {
    auto waiting = detail::WaitList::until<bool>(shared_from_this(), mutex_, waits_, std::move(stop),
                                                 [this]() -> std::optional<bool> {
                                                     if (raised_ == taken_) return std::nullopt;
                                                     taken_ = raised_;
                                                     return true;
                                                 });
    co_return (co_await std::move(waiting)).has_value();
}

}  // namespace vorlinth_sessions
