#pragma once

#include <algorithm>
#include <asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "signal.hpp"
#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

namespace vorlinth_sftp::detail {

// How many READs or WRITEs one transfer keeps in flight, and how much local
// data one blocking read or write moves (at least). 128 requests of the
// 255 KiB OpenSSH takes keep 32 MiB on the way: enough for a link of 40 ms
// round trip to carry some 800 MB/s.
inline constexpr std::size_t REQUESTS_IN_FLIGHT = 128;
inline constexpr std::size_t LOCAL_BATCH = 4 * 1024 * 1024;

// The size of one READ or WRITE: the most the server takes in one request
// (OpenSSH announces about 255 KiB; without its limits the client assumes
// 32 KiB), never less than a transfer chunk allows. Fewer, larger requests
// cost less per byte and keep more bytes on the way to a distant server.
inline std::size_t request_size(std::uint32_t server_most) {
    return std::max<std::size_t>(1, server_most);
}

// How many requests a copy keeps in flight. Every request waits for its
// reply within the client's time-out, including the time it spends queued
// behind the others, so the window follows how long replies take: it starts
// small, grows by one for each quick reply up to REQUESTS_IN_FLIGHT, and
// halves after a slow one. A fast link fills the window after a few
// megabytes; a slow one keeps few requests queued, and none times out merely
// for waiting its turn.
class RequestWindow {
public:
    explicit RequestWindow(std::chrono::milliseconds timeout) : quick_(timeout / 20), slow_(timeout / 5) {}

    std::size_t size() const { return size_; }
    // A reply came `took` after its request was sent.
    void answered(std::chrono::steady_clock::duration took) {
        if (took > slow_)
            size_ = std::max<std::size_t>(size_ / 2, 1);
        else if (took < quick_)
            size_ = std::min(size_ + 1, REQUESTS_IN_FLIGHT);
    }

private:
    std::chrono::steady_clock::duration quick_;
    std::chrono::steady_clock::duration slow_;
    std::size_t size_ = 8;
};

// What both copy loops share: their strand, the wake-up every completion and
// the cancellation flag raise, the first failure and the progress they
// publish. Everything but `wake` is touched on the strand only.
// `Pipe` has `bool step()`: one turn of its copy, true once the copy is over.
template <class Pipe>
struct PipeBase : std::enable_shared_from_this<Pipe> {
    PipeBase(asio::strand<asio::any_io_executor> strand_, const CancelFlag& cancel_)
        : strand(std::move(strand_)), wake(strand), cancel(cancel_) {}

    asio::strand<asio::any_io_executor> strand;
    Signal wake;
    CancelFlag cancel;
    std::optional<SftpError> failure;

    void fail(SftpError error) {
        if (!failure) failure = std::move(error);
    }
    // True once the copy must stop: a failure, or the flag set.
    bool stopped() {
        if (!failure && cancel.is_cancelled()) failure = SftpError::of(SftpErrorKind::Cancelled);
        return failure.has_value();
    }

    std::shared_ptr<Pipe> shared() { return this->shared_from_this(); }

    // After a reply or a local read or write: the turn runs at once, on the
    // strand, and the pipe's run() hears only of the end.
    void poke() {
        if (!over && static_cast<Pipe&>(*this).step()) wake.raise();
    }
    // Set once the pipe's run() returned: late replies change nothing then.
    bool over = false;
};

}  // namespace vorlinth_sftp::detail
