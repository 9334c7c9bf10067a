/*
 * Formats, parses and checks what a privileged helper is handed at its start: a switch, a socket
 * path and a parent pid on the command line, and a token on a descriptor. elevated_host_arguments
 * writes the three arguments in the order that parse_elevated_host_args reads them, so both must
 * change together. Input that fails a check yields false or nullopt, without a reason.
 */
#include "vorlinth_elevation/helper_args.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

namespace vorlinth_elevation {

namespace {

constexpr std::size_t kTokenDigits = 64;

bool lower_hex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Decimal u32: an optional "+", then digits only, no overflow.
std::optional<std::uint32_t> parse_pid(std::string_view text) {
    // One sign is dropped: "+7" gives 7, while "++7" fails at the second sign and a lone "+" is
    // left empty.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot wrap: 4294967295 passes, 4294967296
        // is refused at its last digit.
        if (value > 0xFFFF'FFFFULL) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

bool is_helper_socket_name(std::string_view file_name) {
    return file_name.size() == kHelperSocketPrefix.size() + 32 && file_name.starts_with(kHelperSocketPrefix) &&
           lower_hex(file_name.substr(kHelperSocketPrefix.size()));
}

bool is_launch_token(std::string_view text) {
    return text.size() == kTokenDigits && lower_hex(text);
}

std::optional<ElevatedHostArgs> parse_elevated_host_args(std::span<const std::string> arguments) {
    const auto found = std::find(arguments.begin(), arguments.end(), kElevatedHostSwitch);
    // The distance counts the switch itself, so 3 stands for switch, path and pid. Arguments after
    // those are ignored.
    if (found == arguments.end() || arguments.end() - found < 3) return std::nullopt;
    const std::filesystem::path socket(*(found + 1));
    // A root process connects to this path: nothing but the exact name of a
    // helper socket, given absolutely, is taken.
    if (!socket.is_absolute() || !is_helper_socket_name(socket.filename().string()) ||
        socket.lexically_normal() != socket)
        return std::nullopt;
    const auto pid = parse_pid(*(found + 2));
    if (!pid) return std::nullopt;
    return ElevatedHostArgs{socket.string(), *pid};
}

std::vector<std::string> elevated_host_arguments(const ElevatedHostArgs& args) {
    return {std::string(kElevatedHostSwitch), args.socket_path, std::to_string(args.parent_pid)};
}

std::optional<std::string> read_launch_token(int fd) {
    // One byte more than a token and its newline, so that 66 bytes arriving at once are refused as
    // too long, not cut down to a valid token.
    std::array<char, kTokenDigits + 2> buffer{};
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const auto n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
        // With 65 bytes the answer is known, so the read need not wait for the writer to close. A
        // token without a newline is complete only at the end of the input.
        if (filled > kTokenDigits) break;
    }
    std::string_view text(buffer.data(), filled);
    if (text.size() == kTokenDigits + 1 && text.back() == '\n') text.remove_suffix(1);
    if (!is_launch_token(text)) return std::nullopt;
    return std::string(text);
}

}  // namespace vorlinth_elevation
