#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <functional>

#include "vorlinth_monitoring/collector.hpp"

namespace vorlinth_monitoring {

// How long one collection may take, counted from its start: waiting for a
// permit counts against it.
inline constexpr std::chrono::seconds kCollectionDeadline{10};

// Completes once `duration` has passed. It is cancelled (and must then
// complete too) when the collection ends first.
using DeadlineWait = std::function<asio::awaitable<void>(std::chrono::steady_clock::duration)>;

// The real clock: a steady timer on the caller's executor.
asio::awaitable<void> wait_on_steady_clock(std::chrono::steady_clock::duration duration);

// collect_host_metrics under a deadline: when `wait` completes first, the
// collection is dropped where it stands (a command's channel abandoned, the
// permit given back) and the result is TimedOut. The channel time-outs of
// the SSH core inside it stay Connection.
asio::awaitable<std::expected<RawSnapshot, CollectError>> collect_within_deadline(
    vorlinth_ssh::SshCommandHandle connection, vorlinth_ssh::CancellationToken cancel, ProbeOs& os,
    vorlinth_sessions::Semaphore limiter, std::chrono::steady_clock::duration deadline = kCollectionDeadline,
    DeadlineWait wait = wait_on_steady_clock);

}  // namespace vorlinth_monitoring
