#include "run/transfer_progress.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string_view>

namespace vorlinth_cli {

namespace {

using vorlinth_sftp::TransferKind;

constexpr auto kMinimumSampleInterval = std::chrono::milliseconds(250);
constexpr double kNewWeight = 0.35;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Beyond this an estimate is as good as none (and no longer fits a duration).
constexpr double kLongestEstimateSeconds = 1e12;

std::string_view direction_label(TransferKind kind) {
    switch (kind) {
        case TransferKind::Upload:
            return "Uploading";
        case TransferKind::Download:
            return "Downloading";
        case TransferKind::RemoteCopy:
            return "Copying";
    }
    return "Transferring";
}

std::uint64_t percent_of(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return 100;
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t scaled = done > most / 100 ? most : done * 100;
    return scaled / total;
}

}  // namespace

TransferRateEstimator::Estimate TransferRateEstimator::update(std::uint64_t bytes_done, std::uint64_t bytes_total,
                                                              Clock::time_point now) {
    if (!sample_ || bytes_done < sample_->bytes || now <= sample_->at) {
        sample_ = Sample{bytes_done, now};
        rate_ = 0;
        return {};
    }
    const std::chrono::duration<double> elapsed = now - sample_->at;
    if (bytes_done > sample_->bytes && elapsed >= kMinimumSampleInterval) {
        const double measured = static_cast<double>(bytes_done - sample_->bytes) / elapsed.count();
        rate_ = rate_ > 0 ? kNewWeight * measured + (1 - kNewWeight) * rate_ : measured;
        sample_ = Sample{bytes_done, now};
    }
    Estimate estimate{rate_, std::nullopt};
    if (bytes_done < bytes_total && rate_ > 0) {
        const double seconds = static_cast<double>(bytes_total - bytes_done) / rate_;
        if (seconds <= kLongestEstimateSeconds) estimate.remaining = std::chrono::duration<double>(seconds);
    }
    return estimate;
}

std::string format_transfer_progress(double rate) {
    if (!std::isfinite(rate) || rate <= 0) return "calculating speed";
    if (rate < 1024) return fmt::format("{:.0f} B/s", rate);
    static constexpr std::array<std::string_view, 4> units = {"KiB/s", "MiB/s", "GiB/s", "TiB/s"};
    double value = rate / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    if (value >= 10) return fmt::format("{:.0f} {}", value, units[unit]);
    return fmt::format("{:.1f} {}", value, units[unit]);
}

std::string format_remaining_time(std::chrono::duration<double> remaining) {
    const double rounded = std::ceil(remaining.count());
    const auto s = rounded < 1 ? std::uint64_t{1} : static_cast<std::uint64_t>(rounded);
    if (s < 60) return fmt::format("{}s remaining", s);
    if (s < 3600) {
        if (s % 60 != 0) return fmt::format("{}m {}s remaining", s / 60, s % 60);
        return fmt::format("{}m remaining", s / 60);
    }
    const std::uint64_t rest = s % 3600;
    if (rest >= 60) return fmt::format("{}h {}m remaining", s / 3600, rest / 60);
    return fmt::format("{}h remaining", s / 3600);
}

std::string transfer_progress_line(const vorlinth_sftp::TransferState& state,
                                   const TransferRateEstimator::Estimate& estimate) {
    std::string remaining;
    if (estimate.remaining) remaining = " | " + format_remaining_time(*estimate.remaining);
    return fmt::format("\r{} {} / {} bytes ({}%) | {}{}{:16}", direction_label(state.kind), state.bytes_done,
                       state.bytes_total, percent_of(state.bytes_done, state.bytes_total),
                       format_transfer_progress(estimate.rate), remaining, "");
}

// What the display task and its owner share: the lock that keeps a redraw
// whole, and whether the line is over.
struct TransferProgressDisplay::Shared {
    std::mutex mutex;
    bool drew = false;
    bool finished = false;
    vorlinth_sftp::CancelFlag stop;
};

namespace {

asio::awaitable<void> draw_progress(vorlinth_sftp::ProgressReceiver receiver,
                                    std::shared_ptr<TransferProgressDisplay::Shared> shared) {
    TransferRateEstimator estimator;
    std::optional<Clock::time_point> last_drawn;
    std::uint64_t seen = receiver.latest().second;
    while (co_await receiver.changed(seen, shared->stop)) {
        auto [state, version] = receiver.latest();
        seen = version;
        const auto now = Clock::now();
        const auto estimate = estimator.update(state.bytes_done, state.bytes_total, now);
        if (last_drawn && now - *last_drawn < kRedrawInterval) continue;
        last_drawn = now;
        const auto line = transfer_progress_line(state, estimate);
        std::lock_guard lock(shared->mutex);
        if (shared->finished) co_return;
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        shared->drew = true;
    }
}

}  // namespace

TransferProgressDisplay::TransferProgressDisplay(const asio::any_io_executor& executor, TransferKind kind,
                                                 std::string source, std::string destination)
    : shared_(std::make_shared<Shared>()) {
    auto [sender, receiver] = vorlinth_sftp::progress_channel(
        vorlinth_sftp::TransferState{kind, std::move(source), std::move(destination), 0, 0});
    sender_ = std::move(sender);
    // Redraws are for a person watching; a log or a pipe gets the summary.
    if (::isatty(STDERR_FILENO) == 1)
        asio::co_spawn(executor, draw_progress(std::move(receiver), shared_), asio::detached);
}

TransferProgressDisplay::~TransferProgressDisplay() {
    finish();
}

void TransferProgressDisplay::finish() {
    sender_.reset();
    shared_->stop.cancel();
    std::lock_guard lock(shared_->mutex);
    if (shared_->finished) return;
    shared_->finished = true;
    if (shared_->drew) std::fputc('\n', stderr);
}

}  // namespace vorlinth_cli
