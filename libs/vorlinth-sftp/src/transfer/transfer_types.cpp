#include "vorlinth_sftp/transfer_types.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

#include "signal.hpp"

namespace vorlinth_sftp {

asio::awaitable<void> CancelFlag::cancelled() const {
    auto signal = std::make_shared<detail::Signal>(co_await asio::this_coro::executor);
    auto registration = on_cancel([signal] { signal->raise(); });
    while (!is_cancelled())
        co_await signal->wait();
}

std::expected<void, SftpError> check_cancelled(const CancelFlag& flag) {
    if (flag.is_cancelled()) return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    return {};
}

namespace detail {

struct ProgressChannel {
    std::mutex mutex;
    TransferState value;
    std::uint64_t version = 0;
    bool sender_gone = false;
    std::size_t senders = 1;
    std::vector<std::function<void()>> wakers;

    void wake_all(std::unique_lock<std::mutex>& lock) {
        auto wakers_now = std::move(wakers);
        wakers.clear();
        lock.unlock();
        for (auto& wake : wakers_now)
            wake();
    }
};

}  // namespace detail

ProgressSender::ProgressSender(std::shared_ptr<detail::ProgressChannel> channel) : channel_(std::move(channel)) {}

ProgressSender::~ProgressSender() {
    if (!channel_) return;
    std::unique_lock lock(channel_->mutex);
    if (--channel_->senders > 0) return;
    channel_->sender_gone = true;
    channel_->wake_all(lock);
}

ProgressSender ProgressSender::clone() const {
    std::lock_guard lock(channel_->mutex);
    ++channel_->senders;
    return ProgressSender(channel_);
}

void ProgressSender::publish(TransferState state) const {
    std::unique_lock lock(channel_->mutex);
    channel_->value = std::move(state);
    ++channel_->version;
    channel_->wake_all(lock);
}

std::pair<TransferState, std::uint64_t> ProgressReceiver::latest() const {
    std::lock_guard lock(channel_->mutex);
    return {channel_->value, channel_->version};
}

asio::awaitable<bool> ProgressReceiver::changed(std::uint64_t seen, CancelFlag stop) const {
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

std::pair<ProgressSender, ProgressReceiver> progress_channel(TransferState initial) {
    auto channel = std::make_shared<detail::ProgressChannel>();
    channel->value = std::move(initial);
    return {ProgressSender(channel), ProgressReceiver(channel)};
}

namespace {

asio::awaitable<void> relay_transfer_progress(ProgressReceiver receiver, CancelFlag stop, TransferKind kind,
                                              std::string source, std::string destination, std::uint64_t base,
                                              std::uint64_t total, std::optional<ProgressSender> outer) {
    std::uint64_t seen = 0;
    while (co_await receiver.changed(seen, stop)) {
        auto [value, version] = receiver.latest();
        seen = version;
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - base;
        const std::uint64_t done = std::min(
            value.bytes_done > room ? std::numeric_limits<std::uint64_t>::max() : base + value.bytes_done, total);
        if (outer) outer->publish(TransferState{kind, source, destination, done, total});
    }
}

}  // namespace

std::pair<ProgressSender, RelayHandle> start_progress_relay(const asio::any_io_executor& executor, TransferKind kind,
                                                            std::string source, std::string destination,
                                                            std::uint64_t base, std::uint64_t total,
                                                            std::optional<ProgressSender> outer) {
    auto [sender, receiver] = progress_channel(TransferState{kind, {}, {}, 0, 0});
    CancelFlag stop;
    asio::co_spawn(executor,
                   relay_transfer_progress(std::move(receiver), stop, kind, std::move(source), std::move(destination),
                                           base, total, std::move(outer)),
                   asio::detached);
    return {std::move(sender), RelayHandle(stop)};
}

void publish_transfer_state(const ProgressSender* sender, TransferKind kind, const std::string& source,
                            const std::string& destination, std::uint64_t bytes_done, std::uint64_t bytes_total) {
    if (sender == nullptr) return;
    sender->publish(TransferState{kind, source, destination, bytes_done, bytes_total});
}

}  // namespace vorlinth_sftp
