#include "vorlinth_ssh/cancellation.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace vorlinth_ssh {

struct CancellationToken::Registration::State {
    std::mutex mutex;
    bool cancelled = false;
    std::uint64_t next_id = 1;
    std::map<std::uint64_t, std::function<void()>> callbacks;
};

CancellationToken::CancellationToken() : state_(std::make_shared<Registration::State>()) {}

void CancellationToken::cancel() const {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard guard(state_->mutex);
        if (state_->cancelled) return;
        state_->cancelled = true;
        for (auto& [id, callback] : state_->callbacks)
            run.push_back(std::move(callback));
        state_->callbacks.clear();
    }
    for (auto& callback : run)
        callback();
}

bool CancellationToken::is_cancelled() const {
    std::lock_guard guard(state_->mutex);
    return state_->cancelled;
}

CancellationToken::Registration CancellationToken::on_cancel(std::function<void()> callback) const {
    Registration registration;
    {
        std::lock_guard guard(state_->mutex);
        if (!state_->cancelled) {
            registration.state_ = state_;
            registration.id_ = state_->next_id++;
            state_->callbacks.emplace(registration.id_, std::move(callback));
            return registration;
        }
    }
    callback();
    return registration;
}

CancellationToken::Registration& CancellationToken::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        Registration old(std::move(*this));
        state_ = std::move(other.state_);
        id_ = other.id_;
    }
    return *this;
}

CancellationToken::Registration::~Registration() {
    if (!state_) return;
    std::lock_guard guard(state_->mutex);
    state_->callbacks.erase(id_);
}

}  // namespace vorlinth_ssh
