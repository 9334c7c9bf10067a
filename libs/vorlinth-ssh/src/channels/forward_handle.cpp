#include "vorlinth_ssh/channels/forward_handle.hpp"

namespace vorlinth_ssh {

void ForwardTaskResult::set(std::expected<void, SshError> result) {
    {
        std::lock_guard guard(mutex_);
        result_ = std::move(result);
    }
    changed_.notify_all();
}

bool ForwardTaskResult::is_set() const {
    std::lock_guard guard(mutex_);
    return result_.has_value();
}

std::expected<void, SshError> ForwardTaskResult::wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return result_.has_value(); });
    return *result_;
}

std::optional<std::expected<void, SshError>> ForwardTaskResult::wait_for(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return result_.has_value(); })) return std::nullopt;
    return *result_;
}

ForwardHandle::ForwardHandle(std::string address, std::uint16_t port, ForwardKind kind, CancellationToken stop,
                             std::shared_ptr<ForwardStats> stats, std::shared_ptr<ForwardTaskResult> task)
    : address_(std::move(address)),
      port_(port),
      kind_(kind),
      stop_(std::move(stop)),
      stats_(std::move(stats)),
      task_(std::move(task)) {}

ForwardHandle::ForwardHandle(ForwardHandle&& other) noexcept
    : address_(std::move(other.address_)),
      port_(other.port_),
      kind_(other.kind_),
      stop_(std::move(other.stop_)),
      stats_(std::move(other.stats_)),
      task_(std::move(other.task_)) {
    other.stop_.reset();
}

ForwardHandle& ForwardHandle::operator=(ForwardHandle&& other) noexcept {
    if (this != &other) {
        if (stop_) stop_->cancel();
        address_ = std::move(other.address_);
        port_ = other.port_;
        kind_ = other.kind_;
        stop_ = std::move(other.stop_);
        other.stop_.reset();
        stats_ = std::move(other.stats_);
        task_ = std::move(other.task_);
    }
    return *this;
}

ForwardHandle::~ForwardHandle() {
    if (stop_) stop_->cancel();
}

bool ForwardHandle::is_finished() const {
    return !task_ || task_->is_set();
}

std::expected<void, SshError> ForwardHandle::wait() const {
    if (!task_) return {};
    return task_->wait();
}

std::optional<std::expected<void, SshError>> ForwardHandle::wait_for(std::chrono::milliseconds timeout) const {
    if (!task_) return std::expected<void, SshError>{};
    return task_->wait_for(timeout);
}

ForwardStatsSnapshot forward_error(const ForwardHandle& handle) {
    return handle.stats()->snapshot();
}

}  // namespace vorlinth_ssh
