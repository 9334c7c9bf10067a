#include "vorlinth_sftp/verification_progress.hpp"

#include <asio/this_coro.hpp>
#include <functional>
#include <mutex>
#include <vector>

#include "../transfer/signal.hpp"

namespace vorlinth_sftp {

namespace detail {

struct VerificationChannel {
    std::mutex mutex;
    TransferProgress value;
    std::uint64_t version = 0;
    bool sender_gone = false;
    std::vector<std::function<void()>> wakers;

    // Runs the wakers outside the lock.
    void wake_all(std::unique_lock<std::mutex>& lock) {
        auto now = std::exchange(wakers, {});
        lock.unlock();
        for (auto& wake : now)
            wake();
    }
};

}  // namespace detail

VerificationSender::VerificationSender(std::shared_ptr<detail::VerificationChannel> channel)
    : channel_(std::move(channel)) {}

VerificationSender::~VerificationSender() {
    close();
}

VerificationSender& VerificationSender::operator=(VerificationSender&& other) noexcept {
    if (this != &other) {
        close();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

void VerificationSender::close() {
    if (!channel_) return;
    std::unique_lock lock(channel_->mutex);
    channel_->sender_gone = true;
    channel_->wake_all(lock);
}

void VerificationSender::publish(const TransferProgress& progress) const {
    std::unique_lock lock(channel_->mutex);
    channel_->value = progress;
    ++channel_->version;
    channel_->wake_all(lock);
}

std::pair<TransferProgress, std::uint64_t> VerificationReceiver::latest() const {
    std::lock_guard lock(channel_->mutex);
    return {channel_->value, channel_->version};
}

asio::awaitable<bool> VerificationReceiver::changed(std::uint64_t seen, CancelFlag stop) const {
    auto signal = std::make_shared<detail::Signal>(co_await asio::this_coro::executor);
    auto registration = stop.on_cancel([signal] { signal->raise(); });
    for (;;) {
        if (stop.is_cancelled()) co_return false;
        {
            std::lock_guard lock(channel_->mutex);
            if (channel_->version > seen) co_return true;
            if (channel_->sender_gone) co_return false;
            channel_->wakers.push_back([signal] { signal->raise(); });
        }
        co_await signal->wait();
    }
}

std::pair<VerificationSender, VerificationReceiver> verification_channel() {
    auto channel = std::make_shared<detail::VerificationChannel>();
    return {VerificationSender(channel), VerificationReceiver(channel)};
}

}  // namespace vorlinth_sftp
