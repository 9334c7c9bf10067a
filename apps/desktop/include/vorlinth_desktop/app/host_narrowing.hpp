#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "vorlinth_vault_service/vault_service.hpp"

// A narrowing of the hosts list matched away from the frame: a key of the
// header's search over tens of thousands of hosts marks every one of them
// (and copies the few it keeps), which held the frame for many
// milliseconds. The frame starts the job on the list it shows, keeps
// showing that list while the job runs, and takes the finished result.
namespace vorlinth_desktop {

// What one narrowing found in the list it started on.
struct HostNarrowing {
    // The needle searched, and the one the list was found with.
    std::string needle;
    std::string from;
    // The lists' revision and the number of narrowings behind them when the
    // job started: a result for lists changed since then is stale.
    std::uint64_t revision = 0;
    std::size_t depth = 0;
    // One mark a host of the list (1: kept).
    std::vector<std::uint8_t> kept;
    // Copies of the kept hosts, in the list's order, when they are fewer
    // than the hosts set aside (see `fewer_kept_copies`).
    std::optional<std::vector<vorlinth_vault_service::Host>> found;
    // A broken group chain was walked: only the whole reload reports it.
    bool failed = false;
};

// Where a narrowing keeps fewer hosts than it sets aside, copies of those
// it keeps: the list before stays whole, to be shown again when the search
// is erased, and the kept hosts are all there is to copy. None where it
// keeps most of them (those are kept in place and the others moved aside).
std::optional<std::vector<vorlinth_vault_service::Host>> fewer_kept_copies(
    std::span<const vorlinth_vault_service::Host> hosts, std::span<const std::uint8_t> kept);

// One narrowing at a time, on a thread of its own.
class HostNarrowingJob {
public:
    HostNarrowingJob() = default;
    HostNarrowingJob(const HostNarrowingJob&) = delete;
    HostNarrowingJob& operator=(const HostNarrowingJob&) = delete;
    ~HostNarrowingJob() { cancel(); }

    // Matches `hosts` (of the data set whose groups are `groups`) against
    // `request.needle`. Both lists must stay as they are until the result
    // is taken or the job cancelled. `ended` is called on the job's thread
    // once the result can be taken.
    void start(std::span<const vorlinth_vault_service::Group> groups,
               std::span<const vorlinth_vault_service::Host> hosts, HostNarrowing request,
               std::function<void()> ended);
    // Whether a job was started and its result not yet taken.
    bool busy() const { return thread_.joinable(); }
    // Whether that job has ended (its result waits to be taken).
    bool ended() const { return busy() && ended_.load(std::memory_order_acquire); }
    // The needle of that job.
    const std::string& needle() const { return result_.needle; }
    // The ended job's result, left in place; none while it runs.
    const HostNarrowing* peek() const { return ended() ? &result_ : nullptr; }
    // True the first time it is asked after the job ended: the frame that
    // sees the result first lays out the cards it will show and takes it
    // in the frame after, so that no frame does both the texts and the
    // painting of a page of new cards.
    bool first_look() {
        if (!ended() || looked_) return false;
        looked_ = true;
        return true;
    }
    // The result once the job has ended; none while it runs or when none
    // was started.
    std::optional<HostNarrowing> take();
    // Waits for the job to end and drops its result.
    void cancel();

private:
    std::thread thread_;
    std::atomic<bool> ended_{false};
    bool looked_ = false;
    HostNarrowing result_;
};

}  // namespace vorlinth_desktop
