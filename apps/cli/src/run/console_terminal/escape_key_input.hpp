#pragma once

#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/channels/terminal_io.hpp"

namespace vorlinth_cli {

// The byte of Ctrl+], which ends the console sessions that have no escape
// handling of their own.
inline constexpr std::byte kConsoleEscapeByte{0x1D};

// Keyboard input that ends at Ctrl+]: the keys before it in the same read
// are handed on; the token fires at the next read, once the session has
// taken them, and the bytes after it are dropped. From then on reads wait
// for the session's own cancellation.
class EscapeKeyInput final : public vorlinth_ssh::TerminalInput {
public:
    EscapeKeyInput(vorlinth_ssh::TerminalInput& inner, vorlinth_ssh::CancellationToken escape)
        : inner_(inner), escape_(std::move(escape)) {}

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override;

private:
    vorlinth_ssh::TerminalInput& inner_;
    vorlinth_ssh::CancellationToken escape_;
    bool escaped_ = false;
};

// Keyboard input whose end is not handed on: after the last byte, reads wait
// for the session's cancellation, so a session that must outlive its input
// goes on.
class EndlessInput final : public vorlinth_ssh::TerminalInput {
public:
    explicit EndlessInput(vorlinth_ssh::TerminalInput& inner) : inner_(inner) {}

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override;

private:
    vorlinth_ssh::TerminalInput& inner_;
    bool ended_ = false;
};

}  // namespace vorlinth_cli
