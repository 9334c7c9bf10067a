#pragma once

#include <algorithm>
#include <asio/strand.hpp>
#include <cstdint>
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

// A failure of a READ or WRITE while copying, which the transfers report as
// local-side I/O.
inline SftpError copy_io_error(const protocol::SftpClientError& error) {
    return SftpError::from_io(vorlinth_domain::IoError::custom(std::errc::io_error, error.message()));
}

// What both copy loops share: their strand, the wake-up every completion and
// the cancellation flag raise, the first failure and the progress they
// publish. Everything but `wake` is touched on the strand only.
struct PipeBase {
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
};

}  // namespace vorlinth_sftp::detail
