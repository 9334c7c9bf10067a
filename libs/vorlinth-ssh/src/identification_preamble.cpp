/*
 * Peeks at the socket without blocking and consumes whole lines until the identification comes
 * next, which stays unread for libssh.
 */
#include "identification_preamble.hpp"

#include <fmt/format.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace vorlinth_ssh::detail {

std::expected<bool, std::string> IdentificationPreamble::skip(int fd) {
    constexpr std::string_view identification = "SSH-";
    char peeked[1024];
    while (true) {
        const ssize_t n = ::recv(fd, peeked, sizeof peeked, MSG_PEEK | MSG_DONTWAIT);
        // The three transient codes give false, so the caller waits and calls again; a real error
        // gives true and is left to libssh.
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        if (n == 0) return true;
        const std::string_view bytes(peeked, static_cast<std::size_t>(n));
        const auto start = bytes.substr(0, identification.size());
        if (start == identification) return true;
        const auto end = bytes.find('\n');
        if (end == std::string_view::npos) {
            // A line longer than what was looked at is libssh's to refuse.
            return bytes.size() == sizeof peeked;
        }
        // The count lives in the object, so the limit holds across calls.
        if (lines_ == max_preamble_lines) {
            return std::unexpected(
                fmt::format("the server sent more than {} lines before its identification", max_preamble_lines));
        }
        // Takes just the peeked line: for "hi\r\n" end is 3, so four bytes go.
        if (::recv(fd, peeked, end + 1, MSG_DONTWAIT) != static_cast<ssize_t>(end + 1)) return true;
        ++lines_;
    }
}

}  // namespace vorlinth_ssh::detail
