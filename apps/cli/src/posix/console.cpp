#include "run/console.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/terminal_mode.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_cli {

namespace {

// The console device itself, whatever the standard streams were sent to.
vorlinth_domain::UniqueFd open_console_device() {
    return vorlinth_domain::UniqueFd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
}

std::string console_error(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const auto written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// One line, byte by byte so nothing after it is taken from the device; the
// line ending is dropped.
std::expected<vorlinth_secrets::SecretBuffer, std::string> read_line(int fd) {
    vorlinth_secrets::SecretBuffer line;
    char byte = 0;
    for (;;) {
        const auto count = ::read(fd, &byte, 1);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::unexpected(console_error("cannot read from the console", errno));
        if (count == 0 || byte == '\n') break;
        line.append(std::string_view(&byte, 1));
    }
    byte = 0;
    while (!line.empty() && line.view().back() == '\r') {
        vorlinth_secrets::SecretBuffer shorter(line.view().substr(0, line.size() - 1));
        line = std::move(shorter);
    }
    return line;
}

bool size_of(int fd, ConsoleSize& size) {
    winsize window{};
    if (::ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) return false;
    size = {window.ws_col, window.ws_row};
    return true;
}

}  // namespace

std::expected<vorlinth_secrets::SecretBuffer, std::string> prompt_hidden(std::string_view label) {
    const auto console = open_console_device();
    if (!console.valid()) return std::unexpected(console_error("cannot open the console", errno));
    if (!write_all(console.get(), label)) return std::unexpected(console_error("cannot write to the console", errno));
    auto line = [&]() -> std::expected<vorlinth_secrets::SecretBuffer, std::string> {
        auto hidden = posix::TerminalModeGuard::apply(
            console.get(), [](termios& mode) { mode.c_lflag &= ~static_cast<tcflag_t>(ECHO); });
        if (!hidden) return std::unexpected("cannot switch the console's echo off: " + hidden.error());
        return read_line(console.get());
    }();
    // The typed line ending was not echoed.
    write_all(console.get(), "\n");
    return line;
}

std::optional<ConsoleSize> read_console_size() {
    ConsoleSize size;
    if (size_of(STDOUT_FILENO, size) || size_of(STDIN_FILENO, size)) return size;
    const auto console = open_console_device();
    if (console.valid() && size_of(console.get(), size)) return size;
    return std::nullopt;
}

ConsoleSize console_size() {
    return read_console_size().value_or(ConsoleSize{});
}

}  // namespace vorlinth_cli
