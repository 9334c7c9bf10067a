#pragma once

// The one capped read of a whole open file that the scripts and the
// interpreters that are themselves scripts are read with: their bytes are
// kept (to be hashed, copied and run), so none may be larger than its cap.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <optional>
#include <string>

namespace vorlinth_triggers {

// Why a capped read gave no bytes.
struct CappedReadFailure {
    // The errno of the read that failed; none when more than the cap came.
    std::optional<int> os_error;
};

// Every byte of `fd` from its start (read at offsets, so the descriptor's
// own offset neither matters nor moves), again after an interrupted read.
// Refused as soon as more than `cap` bytes came, which is never more than
// one piece past the cap, and so also catches a file growing meanwhile.
// `expected_size` only reserves room.
inline std::expected<std::string, CappedReadFailure> read_fd_capped(int fd, std::uint64_t cap,
                                                                    std::size_t expected_size = 0) {
    std::string bytes;
    bytes.reserve(expected_size);
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(CappedReadFailure{.os_error = errno});
        if (got == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
        at += got;
        if (bytes.size() > cap) return std::unexpected(CappedReadFailure{});
    }
}

// Why a capped read gave no bytes, in words: the system's, or the cap.
inline std::string capped_read_problem(const CappedReadFailure& failure, std::uint64_t cap) {
    if (failure.os_error) return std::strerror(*failure.os_error);
    return "larger than " + std::to_string(cap) + " bytes";
}

}  // namespace vorlinth_triggers
