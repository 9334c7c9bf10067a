#include "vorlinth_sftp/transfer_types.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>
#include <limits>

#include "latest_value_channel.hpp"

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

struct ProgressChannel : LatestValueChannel<TransferState> {};

}  // namespace detail

ProgressSender::ProgressSender(std::shared_ptr<detail::ProgressChannel> channel) : channel_(std::move(channel)) {}

ProgressSender::~ProgressSender() {
    if (channel_) channel_->sender_left();
}

ProgressSender& ProgressSender::operator=(ProgressSender&& other) noexcept {
    if (this != &other) {
        if (channel_) channel_->sender_left();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

ProgressSender ProgressSender::clone() const {
    channel_->add_sender();
    return ProgressSender(channel_);
}

void ProgressSender::publish(TransferState state) const {
    channel_->publish(std::move(state));
}

std::pair<TransferState, std::uint64_t> ProgressReceiver::latest() const {
    return channel_->latest();
}

asio::awaitable<bool> ProgressReceiver::changed(std::uint64_t seen, CancelFlag stop) const {
    co_return co_await channel_->changed(seen, std::move(stop));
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
