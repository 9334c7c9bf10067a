#include "vorlinth_sessions/semaphore.hpp"

namespace vorlinth_sessions {
namespace detail {

struct SemaphoreState {
    explicit SemaphoreState(std::size_t permits) : available(permits) {}

    std::mutex mutex;
    WaitList waits;
    std::size_t available;
    bool closed = false;
};

}  // namespace detail

Permit& Permit::operator=(Permit&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
    }
    return *this;
}

void Permit::release() {
    if (!state_) return;
    {
        detail::WakingLock lock(state_->mutex);
        ++state_->available;
        state_->waits.wake_all(lock);
    }
    state_.reset();
}

Semaphore::Semaphore(std::size_t permits) : state_(std::make_shared<detail::SemaphoreState>(permits)) {}

std::optional<std::expected<Permit, AcquireRefusal>> Semaphore::take_locked(
    const std::shared_ptr<detail::SemaphoreState>& state) {
    if (state->closed) return std::unexpected(AcquireRefusal::Closed);
    if (state->available == 0) return std::nullopt;
    --state->available;
    return Permit(state);
}

std::expected<Permit, AcquireRefusal> Semaphore::try_acquire() const {
    std::lock_guard lock(state_->mutex);
    auto taken = take_locked(state_);
    if (!taken) return std::unexpected(AcquireRefusal::NoneFree);
    return std::move(*taken);
}

asio::awaitable<std::expected<Permit, AcquireRefusal>> Semaphore::acquire(vorlinth_ssh::CancellationToken stop) const {
    auto state = state_;
    auto waiting = detail::WaitList::until<std::expected<Permit, AcquireRefusal>>(
        state, state->mutex, state->waits, std::move(stop), [state] { return take_locked(state); });
    auto acquired = co_await std::move(waiting);
    if (!acquired)
        co_return std::unexpected(acquired.error() == detail::WaitEnd::Stopped ? AcquireRefusal::Stopped
                                                                               : AcquireRefusal::Cancelled);
    co_return std::move(*acquired);
}

void Semaphore::close() const {
    detail::WakingLock lock(state_->mutex);
    state_->closed = true;
    state_->waits.wake_all(lock);
}

std::size_t Semaphore::available() const {
    std::lock_guard lock(state_->mutex);
    return state_->available;
}

}  // namespace vorlinth_sessions
