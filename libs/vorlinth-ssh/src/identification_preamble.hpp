#pragma once

#include <cstddef>
#include <expected>
#include <string>

namespace vorlinth_ssh::detail {

// Lines a server may send before its identification ("SSH-..."), as
// OpenSSH's client allows.
inline constexpr std::size_t max_preamble_lines = 1024;

// Takes the lines a server sends before its identification off the socket,
// so that libssh (which skips them one by one without a limit) sees the
// identification first. Non-blocking: call again after the socket becomes
// readable.
class IdentificationPreamble {
public:
    // True once the identification (or the end of the stream, or an error
    // libssh will report itself) is next on the socket; false while more
    // bytes are needed. Fails after more than max_preamble_lines lines.
    std::expected<bool, std::string> skip(int fd);

private:
    std::size_t lines_ = 0;
};

}  // namespace vorlinth_ssh::detail
