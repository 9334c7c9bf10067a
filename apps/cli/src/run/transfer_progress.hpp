#pragma once

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vorlinth_sftp/transfer_types.hpp"

// The status line of a running SFTP transfer on standard error: how far it
// is, how fast it goes and how long it will still take.
namespace vorlinth_cli {

using Clock = std::chrono::steady_clock;

// Smoothed bytes per second. A byte count that goes down (a transfer that
// starts over) or a clock that did not advance starts the estimate afresh.
class TransferRateEstimator {
public:
    struct Estimate {
        double rate = 0;
        std::optional<std::chrono::duration<double>> remaining;
    };

    Estimate update(std::uint64_t bytes_done, std::uint64_t bytes_total, Clock::time_point now);

private:
    struct Sample {
        std::uint64_t bytes;
        Clock::time_point at;
    };
    double rate_ = 0;
    std::optional<Sample> sample_;
};

// "calculating speed", "512 B/s", "1.5 MiB/s", "12 GiB/s".
std::string format_transfer_progress(double rate);
// "3s remaining", "2m 5s remaining", "1h 1m remaining".
std::string format_remaining_time(std::chrono::duration<double> remaining);
// One redraw of the line, from its carriage return to its blank tail.
std::string transfer_progress_line(const vorlinth_sftp::TransferState& state,
                                   const TransferRateEstimator::Estimate& estimate);

// The display of one transfer. It draws only when standard error is a
// terminal, at most ten times a second; finishing it ends its line so the
// lines that follow start clean. Dropping it finishes it.
class TransferProgressDisplay {
public:
    struct Shared;

    TransferProgressDisplay(const asio::any_io_executor& executor, vorlinth_sftp::TransferKind kind, std::string source,
                            std::string destination);
    ~TransferProgressDisplay();
    TransferProgressDisplay(const TransferProgressDisplay&) = delete;
    TransferProgressDisplay& operator=(const TransferProgressDisplay&) = delete;

    // The side the transfer publishes on (none once taken).
    std::optional<vorlinth_sftp::ProgressSender> take_sender() { return std::exchange(sender_, std::nullopt); }
    void finish();

private:
    std::optional<vorlinth_sftp::ProgressSender> sender_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace vorlinth_cli
