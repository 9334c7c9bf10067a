#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_cli {

// Asks on the console device itself (never the standard streams, so
// redirected input cannot answer) with echo off and gives the line without
// its ending. Without a console, or when the read fails, the error's text.
// The terminal's own settings are put back exactly, also when the program is
// ended by a signal while it waits.
std::expected<vorlinth_secrets::SecretBuffer, std::string> prompt_hidden(std::string_view label);

struct ConsoleSize {
    unsigned short columns = 120;
    unsigned short rows = 30;
};
// The console's size from standard output, standard input or the console
// device, in that order; 120 x 30 when none is a terminal.
ConsoleSize console_size();
// The same reading without the fallback: none when no stream is a terminal.
std::optional<ConsoleSize> read_console_size();

}  // namespace vorlinth_cli
