#pragma once

#include <array>
#include <asio/awaitable.hpp>
#include <asio/local/stream_protocol.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_domain/io_error.hpp"

// The frames the desktop and the elevated helper exchange on the helper's
// socket: a kind byte, a little-endian 32-bit payload length, the payload.
namespace vorlinth_elevation {

using IoError = vorlinth_domain::IoError;
using HelperSocket = asio::local::stream_protocol::socket;

enum class HelperFrameKind : std::uint8_t {
    Hello = 1,   // helper: the launch token
    Start = 2,   // desktop: columns, rows (u16 LE each), then the LocalTerminalSpec JSON
    Input = 3,   // desktop: keyboard bytes
    Resize = 4,  // desktop: columns, rows (u16 LE each)
    Output = 5,  // helper: 1 to 8192 bytes of the shell's output
    Exit = 6,    // helper: the exit code, u32 LE
    Error = 7,   // helper: the text of the error that ended the session
};

inline constexpr std::size_t kHelperFrameHeaderBytes = 5;
inline constexpr std::uint32_t kMaxHelperFramePayload = 1'048'576;
inline constexpr std::size_t kMaxOutputFramePayload = 8192;
// A paste is sent in frames of this size, well below the frame limit.
inline constexpr std::size_t kMaxInputFramePayload = 65'536;

// One frame. The kind is kept as received: unknown kinds are dropped by
// their readers, not refused.
struct HelperFrame {
    std::uint8_t kind = 0;
    std::vector<std::byte> payload;

    bool is(HelperFrameKind k) const { return kind == static_cast<std::uint8_t>(k); }
};

// "elevated terminal host: " followed by the detail.
std::string elevated_host_error(std::string_view detail);

// Columns and rows from the first four bytes (u16 LE each), none when shorter.
std::optional<std::pair<std::uint16_t, std::uint16_t>> parse_terminal_size_prefix(std::span<const std::byte> bytes);

// Four bytes: columns and rows, u16 LE each.
std::array<std::byte, 4> terminal_size_payload(std::uint16_t columns, std::uint16_t rows);

// A size as the desktop announces it: 0 as 1, above 65535 as 65535.
std::uint16_t clamp_terminal_dimension(std::uint32_t value);

// The payload of an Exit frame and back: u32 LE.
std::array<std::byte, 4> exit_code_payload(std::uint32_t code);

// The header of a frame.
std::array<std::byte, kHelperFrameHeaderBytes> helper_frame_header(HelperFrameKind kind, std::uint32_t length);

// Writes one frame whole. A payload above the limit fails with "frame too
// large" before anything is written.
asio::awaitable<std::expected<void, IoError>> write_helper_frame(HelperSocket& socket, HelperFrameKind kind,
                                                                 std::span<const std::byte> payload);

// Reads the next frame. None when the stream ends between frames or inside
// a header; an error when it ends inside a payload, when a read fails, or
// when the header announces more than the limit ("frame too large"). After
// none or an error the stream is done.
asio::awaitable<std::expected<std::optional<HelperFrame>, IoError>> read_helper_frame(HelperSocket& socket);

// The bytes of a text, for a payload.
inline std::span<const std::byte> text_bytes(std::string_view text) {
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

}  // namespace vorlinth_elevation
