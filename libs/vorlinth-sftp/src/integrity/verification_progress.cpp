/*
 * Carries verification progress from one sender to one receiver through a shared channel, which
 * lives as long as either end holds it. The sender tells the channel when it goes away.
 */
#include "vorlinth_sftp/verification_progress.hpp"

#include "../transfer/latest_value_channel.hpp"

namespace vorlinth_sftp {

namespace detail {

// A type of its own and not an alias, since an alias cannot be declared ahead by name.
struct VerificationChannel : LatestValueChannel<TransferProgress> {};

}  // namespace detail

VerificationSender::VerificationSender(std::shared_ptr<detail::VerificationChannel> channel)
    : channel_(std::move(channel)) {}

VerificationSender::~VerificationSender() {
    close();
}

VerificationSender& VerificationSender::operator=(VerificationSender&& other) noexcept {
    if (this != &other) {
        // The old channel is told before it is replaced, or its receiver would not learn that the
        // sender left.
        close();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

void VerificationSender::close() {
    // A moved-from sender has no channel left to tell.
    if (channel_) channel_->sender_left();
}

void VerificationSender::publish(const TransferProgress& progress) const {
    channel_->publish(progress);
}

std::pair<TransferProgress, std::uint64_t> VerificationReceiver::latest() const {
    return channel_->latest();
}

asio::awaitable<bool> VerificationReceiver::changed(std::uint64_t seen, CancelFlag stop) const {
    co_return co_await channel_->changed(seen, std::move(stop));
}

std::pair<VerificationSender, VerificationReceiver> verification_channel() {
    auto channel = std::make_shared<detail::VerificationChannel>();
    return {VerificationSender(channel), VerificationReceiver(channel)};
}

}  // namespace vorlinth_sftp
