/*
 * Carries cancellation and progress between a transfer and those who watch it. A sender publishes
 * into a channel that keeps the latest value, and a receiver reads it or waits for a change. A
 * channel made by start_progress_relay also has a relay, which turns each value of one file into a
 * value of the whole transfer and publishes that to an outer sender. Senders are counted through
 * clone, destruction and move assignment, because the last one to leave ends the relay.
 */
#include "vorlinth_sftp/transfer_types.hpp"

#include <asio/this_coro.hpp>
#include <limits>
#include <mutex>
#include <optional>

#include "latest_value_channel.hpp"

namespace vorlinth_sftp {

asio::awaitable<void> CancelFlag::cancelled() const {
    auto signal = std::make_shared<detail::Signal>(co_await asio::this_coro::executor);
    // Registered before the flag is first checked: a cancellation between the two leaves the
    // signal raised, so the wait ends at once.
    auto registration = on_cancel([signal] { signal->raise(); });
    while (!is_cancelled())
        co_await signal->wait();
}

std::expected<void, SftpError> check_cancelled(const CancelFlag& flag) {
    if (flag.is_cancelled()) return std::unexpected(SftpError::of(SftpErrorKind::Cancelled));
    return {};
}

namespace detail {

// A file's progress folded into that of a transfer of many files. It
// republishes each value as the file's transfer publishes it, on the same
// thread: a relay costs no task and no wake-up per value, and every value
// reaches the outer channel before the file's transfer returns. It holds the
// outer sender until it is aborted or the file's last sender is gone.
struct Relay {
    std::mutex mutex;
    std::optional<ProgressSender> outer;
    TransferKind kind = TransferKind::Upload;
    std::string source;
    std::string destination;
    // Added to the file's own count to give the progress of the whole transfer.
    std::uint64_t base = 0;
    std::uint64_t total = 0;
    vorlinth_ssh::CancellationToken::Registration aborted;

    void forward(const TransferState& value) {
        // Held while publishing too, so end() cannot take the outer sender away halfway through.
        std::lock_guard lock(mutex);
        if (!outer) return;
        // Tests for overflow before adding. The sum is then capped at `total`: with base 100,
        // total 150 and 70 bytes done, 150 is published and not 170.
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - base;
        const std::uint64_t done = std::min(
            value.bytes_done > room ? std::numeric_limits<std::uint64_t>::max() : base + value.bytes_done, total);
        outer->publish(TransferState{kind, source, destination, done, total});
    }
    // Releases the outer sender (outside the lock: its watchers may wake).
    void end() {
        // Declared before the lock and so destroyed after it, which is what releases the sender
        // outside the lock. A second call finds `outer` empty and does nothing.
        std::optional<ProgressSender> gone;
        std::lock_guard lock(mutex);
        gone.swap(outer);
    }
};

// The relay is null in a channel from progress_channel, whose values go no further.
struct ProgressChannel : LatestValueChannel<TransferState> {
    std::shared_ptr<Relay> relay;
};

}  // namespace detail

namespace {

void leave(detail::ProgressChannel& channel) {
    if (channel.sender_left() && channel.relay) channel.relay->end();
}

}  // namespace

ProgressSender::ProgressSender(std::shared_ptr<detail::ProgressChannel> channel) : channel_(std::move(channel)) {}

ProgressSender::~ProgressSender() {
    // A moved-from sender has no channel and is not counted out again.
    if (channel_) leave(*channel_);
}

ProgressSender& ProgressSender::operator=(ProgressSender&& other) noexcept {
    if (this != &other) {
        // The old channel loses this sender. The new one keeps its count, since `other` gives its
        // place up. Assigning a sender to itself must skip this, or it would leave a channel that
        // it still holds.
        if (channel_) leave(*channel_);
        channel_ = std::move(other.channel_);
    }
    return *this;
}

ProgressSender ProgressSender::clone() const {
    // The constructor does not count, so the new sender is added here first; otherwise the relay
    // could end while a clone still publishes.
    channel_->add_sender();
    return ProgressSender(channel_);
}

void ProgressSender::publish(TransferState state) const {
    // The relay goes first because the next line moves the state away.
    if (channel_->relay) channel_->relay->forward(state);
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

std::pair<ProgressSender, RelayHandle> start_progress_relay(const asio::any_io_executor&, TransferKind kind,
                                                            std::string source, std::string destination,
                                                            std::uint64_t base, std::uint64_t total,
                                                            std::optional<ProgressSender> outer) {
    auto channel = std::make_shared<detail::ProgressChannel>();
    // Set directly and not published, so the outer channel sees nothing until the file's first
    // real value.
    channel->value = TransferState{kind, {}, {}, 0, 0};
    auto relay = std::make_shared<detail::Relay>();
    relay->outer = std::move(outer);
    relay->kind = kind;
    relay->source = std::move(source);
    relay->destination = std::move(destination);
    relay->base = base;
    relay->total = total;
    CancelFlag stop;
    // The callback holds the relay weakly: aborting after the channel is gone does nothing, and
    // the callback alone does not keep the relay and its outer sender alive.
    relay->aborted = stop.on_cancel([weak = std::weak_ptr<detail::Relay>(relay)] {
        if (auto alive = weak.lock()) alive->end();
    });
    channel->relay = std::move(relay);
    return {ProgressSender(std::move(channel)), RelayHandle(stop)};
}

void publish_transfer_state(const ProgressSender* sender, TransferKind kind, const std::string& source,
                            const std::string& destination, std::uint64_t bytes_done, std::uint64_t bytes_total) {
    // A null sender means that nobody wants progress, so callers need no check of their own.
    if (sender == nullptr) return;
    sender->publish(TransferState{kind, source, destination, bytes_done, bytes_total});
}

}  // namespace vorlinth_sftp
