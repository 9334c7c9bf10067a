#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_ssh/cancellation.hpp"

// What every transfer shares: the conflict policy, the resume token, the
// cancellation flag, the progress channel and the summary.
namespace vorlinth_sftp {

// The highest keep-both number tried.
inline constexpr std::uint32_t KEEP_BOTH_LIMIT = 10000;
// The copy unit of single-file transfers: one local read or write and the
// largest READ or WRITE request.
inline constexpr std::size_t TRANSFER_CHUNK_SIZE = 65536;

enum class ConflictPolicy : std::uint8_t { FailIfExists = 0, Overwrite = 1, KeepBoth = 2 };

// Chosen by the caller; a transfer given one keeps its partial on failure
// and continues it later over an unchanged source.
using ResumeToken = vorlinth_domain::Uuid;

enum class TransferKind : std::uint8_t { Upload = 0, Download = 1, RemoteCopy = 2 };

struct TransferState {
    TransferKind kind = TransferKind::Upload;
    std::string source;
    std::string destination;
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes_total = 0;

    friend bool operator==(const TransferState&, const TransferState&) = default;
};

struct TransferSummary {
    std::string source;
    std::string destination;
    // Set when the transfer succeeded but left something behind that the
    // caller should mention (a backup of the replaced file that could not be
    // removed): the leftover's path.
    std::optional<std::string> leftover;
    std::uint64_t bytes = 0;
    std::uint64_t resumed_from = 0;
    std::uint64_t files = 0;
    std::uint64_t directories = 0;
    TransferKind kind = TransferKind::Upload;
};

// Shared by its copies; once cancelled it stays so.
class CancelFlag {
public:
    void cancel() const { token_.cancel(); }
    bool is_cancelled() const { return token_.is_cancelled(); }
    // Waits until the flag is set.
    asio::awaitable<void> cancelled() const;
    // Runs `wake` once when the flag is set (at once when it is already).
    [[nodiscard]] vorlinth_ssh::CancellationToken::Registration on_cancel(std::function<void()> wake) const {
        return token_.on_cancel(std::move(wake));
    }

private:
    vorlinth_ssh::CancellationToken token_;
};

std::expected<void, SftpError> check_cancelled(const CancelFlag& flag);

namespace detail {
struct ProgressChannel;
}

// The sending side of a channel where the latest value wins: publishing
// replaces the value and never waits for a receiver.
class ProgressSender {
public:
    explicit ProgressSender(std::shared_ptr<detail::ProgressChannel> channel);
    ~ProgressSender();
    ProgressSender(ProgressSender&&) noexcept = default;
    // The sender it replaces leaves its channel, as a destroyed one would.
    ProgressSender& operator=(ProgressSender&& other) noexcept;
    ProgressSender(const ProgressSender&) = delete;
    ProgressSender& operator=(const ProgressSender&) = delete;

    void publish(TransferState state) const;
    // Another sender on the same channel; the receiver sees the senders gone
    // only once every one of them is.
    ProgressSender clone() const;

private:
    std::shared_ptr<detail::ProgressChannel> channel_;
};

// The receiving side: the newest value and a wait for a newer one.
class ProgressReceiver {
public:
    explicit ProgressReceiver(std::shared_ptr<detail::ProgressChannel> channel) : channel_(std::move(channel)) {}

    // The newest value and its version (0 before the first publication).
    std::pair<TransferState, std::uint64_t> latest() const;
    // Waits until a value newer than `seen` exists (true), or the sender is
    // gone without one, or `stop` is set (false).
    asio::awaitable<bool> changed(std::uint64_t seen, CancelFlag stop = {}) const;

private:
    std::shared_ptr<detail::ProgressChannel> channel_;
};

// A channel whose value starts as `initial`.
std::pair<ProgressSender, ProgressReceiver> progress_channel(TransferState initial = {});

// The relay that folds one file's progress into that of a transfer of many
// files. Aborting it (or the file's sender going away) ends it.
class RelayHandle {
public:
    explicit RelayHandle(CancelFlag stop) : stop_(std::move(stop)) {}
    void abort() const { stop_.cancel(); }

private:
    CancelFlag stop_;
};

// A sender for one file's transfer, whose values a task on `executor`
// republishes on `outer` (when given) as `base` plus the file's bytes,
// bounded by `total` and without wrapping, under the whole transfer's kind
// and texts.
std::pair<ProgressSender, RelayHandle> start_progress_relay(const asio::any_io_executor& executor, TransferKind kind,
                                                            std::string source, std::string destination,
                                                            std::uint64_t base, std::uint64_t total,
                                                            std::optional<ProgressSender> outer);

void publish_transfer_state(const ProgressSender* sender, TransferKind kind, const std::string& source,
                            const std::string& destination, std::uint64_t bytes_done, std::uint64_t bytes_total);

}  // namespace vorlinth_sftp
