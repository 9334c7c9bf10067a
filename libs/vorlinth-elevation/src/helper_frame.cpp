/*
 * Turns frames into bytes and back on the socket between the desktop and its helper. A frame is a
 * kind byte, a four-byte length with the lowest byte first, and then the payload; sizes and exit
 * codes inside payloads use the same byte order. Writing and reading hold to the same payload
 * limit.
 */
#include "vorlinth_elevation/helper_frame.hpp"

#include <algorithm>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

namespace vorlinth_elevation {

namespace {

IoError frame_too_large() {
    return IoError::custom(std::errc::bad_message, "frame too large");
}

std::byte byte_of(std::uint32_t value, int shift) {
    return static_cast<std::byte>((value >> shift) & 0xFFU);
}

// Does not check the range: the caller makes sure that at + 1 is inside the span.
std::uint32_t u16_at(std::span<const std::byte> bytes, std::size_t at) {
    return std::to_integer<std::uint32_t>(bytes[at]) | (std::to_integer<std::uint32_t>(bytes[at + 1]) << 8);
}

}  // namespace

std::string elevated_host_error(std::string_view detail) {
    return "elevated terminal host: " + std::string(detail);
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> parse_terminal_size_prefix(std::span<const std::byte> bytes) {
    // Bytes after the fourth are ignored, which lets a Start frame carry its JSON behind the size.
    // 80 by 24 is 50 00 18 00 in hex.
    if (bytes.size() < 4) return std::nullopt;
    return std::pair{static_cast<std::uint16_t>(u16_at(bytes, 0)), static_cast<std::uint16_t>(u16_at(bytes, 2))};
}

std::array<std::byte, 4> terminal_size_payload(std::uint16_t columns, std::uint16_t rows) {
    return {byte_of(columns, 0), byte_of(columns, 8), byte_of(rows, 0), byte_of(rows, 8)};
}

// Values are pinned to the range, not cut to 16 bits: 0 gives 1, and 70000 gives 65535 where a
// plain cast would give 4464.
std::uint16_t clamp_terminal_dimension(std::uint32_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::uint32_t>(value, 1, 65535));
}

std::array<std::byte, 4> exit_code_payload(std::uint32_t code) {
    return {byte_of(code, 0), byte_of(code, 8), byte_of(code, 16), byte_of(code, 24)};
}

std::array<std::byte, kHelperFrameHeaderBytes> helper_frame_header(HelperFrameKind kind, std::uint32_t length) {
    return {static_cast<std::byte>(kind), byte_of(length, 0), byte_of(length, 8), byte_of(length, 16),
            byte_of(length, 24)};
}

asio::awaitable<std::expected<void, IoError>> write_helper_frame(HelperSocket& socket, HelperFrameKind kind,
                                                                 std::span<const std::byte> payload) {
    // Refused before the first byte is written, so the stream stays at a frame boundary.
    if (payload.size() > kMaxHelperFramePayload) co_return std::unexpected(frame_too_large());
    const auto header = helper_frame_header(kind, static_cast<std::uint32_t>(payload.size()));
    // The buffers only point at the header and the payload. The header lives in this coroutine;
    // the payload's bytes must be kept by the caller until the write is done.
    const std::array<asio::const_buffer, 2> buffers = {asio::buffer(header),
                                                       asio::buffer(payload.data(), payload.size())};
    std::error_code error;
    co_await asio::async_write(socket, buffers, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return std::unexpected(IoError::from_code(error));
    co_return std::expected<void, IoError>();
}

asio::awaitable<std::expected<std::optional<HelperFrame>, IoError>> read_helper_frame(HelperSocket& socket) {
    std::array<std::byte, kHelperFrameHeaderBytes> header{};
    std::error_code error;
    co_await asio::async_read(socket, asio::buffer(header), asio::redirect_error(asio::use_awaitable, error));
    // The stream ended before a whole header came: an empty optional, which callers tell apart
    // from an error.
    if (error == asio::error::eof) co_return std::optional<HelperFrame>();
    if (error) co_return std::unexpected(IoError::from_code(error));
    // The length's low half is at offset 1 and its high half at offset 3: bytes 34 12 01 00 give
    // 0x1234 | 0x10000, or 70196.
    const std::uint32_t length = u16_at(header, 1) | (u16_at(header, 3) << 16);
    // Must come before the resize below, or the peer's header alone could demand up to 4 GiB of
    // memory.
    if (length > kMaxHelperFramePayload) co_return std::unexpected(frame_too_large());
    HelperFrame frame;
    // Kept as a raw number: a kind this side does not know is no error here, and the receiver
    // decides what to do with it.
    frame.kind = std::to_integer<std::uint8_t>(header[0]);
    frame.payload.resize(length);
    if (length > 0) {
        co_await asio::async_read(socket, asio::buffer(frame.payload),
                                  asio::redirect_error(asio::use_awaitable, error));
        // The header promised a payload, so an end of the stream here is an error and not the
        // normal end.
        if (error == asio::error::eof)
            co_return std::unexpected(IoError::custom(std::errc::io_error, "unexpected end of file"));
        if (error) co_return std::unexpected(IoError::from_code(error));
    }
    co_return std::optional<HelperFrame>(std::move(frame));
}

}  // namespace vorlinth_elevation
