#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <utility>

#include "vorlinth_sftp/cancel_flag.hpp"

// What a running verification tells its watchers: a channel where the latest
// value wins, as for transfers.
namespace vorlinth_sftp {

struct TransferProgress {
    // Both sides' bytes hashed so far, never shown above bytes_total.
    std::uint64_t bytes_done = 0;
    // Twice the source's size: both sides are read in full.
    std::uint64_t bytes_total = 0;
    // Files whose digests matched so far, of files_total.
    std::uint64_t files_done = 0;
    std::uint64_t files_total = 0;

    friend bool operator==(const TransferProgress&, const TransferProgress&) = default;
};

namespace detail {
struct VerificationChannel;
}

// The sending side: publishing replaces the value and never waits. The
// channel closes for its receivers when the sender goes, which a verification
// does when it ends, whatever its outcome.
class VerificationSender {
public:
    explicit VerificationSender(std::shared_ptr<detail::VerificationChannel> channel);
    ~VerificationSender();
    VerificationSender(VerificationSender&&) noexcept = default;
    VerificationSender& operator=(VerificationSender&&) noexcept;
    VerificationSender(const VerificationSender&) = delete;
    VerificationSender& operator=(const VerificationSender&) = delete;

    void publish(const TransferProgress& progress) const;

private:
    void close();
    std::shared_ptr<detail::VerificationChannel> channel_;
};

class VerificationReceiver {
public:
    explicit VerificationReceiver(std::shared_ptr<detail::VerificationChannel> channel)
        : channel_(std::move(channel)) {}

    // The newest value and how many were published (0 before the first).
    std::pair<TransferProgress, std::uint64_t> latest() const;
    // Waits until a value newer than `seen` exists (true), or the sender is
    // gone without one, or `stop` is set (false).
    asio::awaitable<bool> changed(std::uint64_t seen, CancelFlag stop = {}) const;

private:
    std::shared_ptr<detail::VerificationChannel> channel_;
};

std::pair<VerificationSender, VerificationReceiver> verification_channel();

}  // namespace vorlinth_sftp
