#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "vorlinth_elevation/helper_frame.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_elevation::detail {

// The shell's keyboard as the desktop's frames deliver it: Input payloads in
// order, Resize frames (of at least 4 bytes) published as sizes, other kinds
// dropped. When the frames end (the desktop closed the socket, or a read
// failed) it cancels the session and waits for the session to stop it.
class HelperFrameDispatch final : public vorlinth_ssh::TerminalInput {
public:
    HelperFrameDispatch(HelperSocket& socket, vorlinth_ssh::TerminalSizeSender sizes,
                        vorlinth_ssh::CancellationToken cancel)
        : socket_(socket), sizes_(std::move(sizes)), cancel_(std::move(cancel)) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override;

private:
    asio::awaitable<std::expected<std::size_t, IoError>> end_of_frames();

    HelperSocket& socket_;
    std::optional<vorlinth_ssh::TerminalSizeSender> sizes_;
    vorlinth_ssh::CancellationToken cancel_;
    std::vector<std::byte> pending_;
    std::size_t taken_ = 0;
};

// The shell's output sent as Output frames of at most 8192 bytes.
class HelperOutputPump final : public vorlinth_ssh::TerminalOutput {
public:
    explicit HelperOutputPump(HelperSocket& socket) : socket_(socket) {}

    asio::awaitable<std::expected<std::size_t, IoError>> write_some(std::span<const std::byte> bytes) override;

private:
    HelperSocket& socket_;
};

}  // namespace vorlinth_elevation::detail
