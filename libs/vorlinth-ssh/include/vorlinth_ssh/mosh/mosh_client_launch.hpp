#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_ssh/mosh/mosh_bootstrap.hpp"
#include "vorlinth_ssh/mosh/mosh_client_search.hpp"
#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// The client's local-echo prediction; its name is MOSH_PREDICTION_DISPLAY.
enum class MoshPrediction : std::uint8_t { Adaptive, Always, Never, Experimental };

std::string_view mosh_prediction_name(MoshPrediction prediction);

// A size from the console: 1 ..= 65535, else InvalidMoshClient.
std::expected<std::uint16_t, SshError> validate_terminal_size(std::uint32_t dimension);

// What to start on a pseudo terminal of `columns` by `rows`: the program, its
// arguments (host, then port) and the variables to set over this process's
// environment. MOSH_KEY holds the session key and must reach nothing but the
// child's environment.
struct MoshClientLaunch {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, SecretString>> environment;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
};

// Checks the size (both non-zero) and the host (one DNS name or address:
// trimmed non-empty, at most 255 bytes, no white space or control
// characters), each failing with InvalidMoshClient and its rule. Besides
// MOSH_KEY, MOSH_PREDICTION_DISPLAY and TERM=xterm-256color, the client gets
// a UTF-8 character type (LC_CTYPE, and LC_ALL when that is set), which it
// needs to start.
std::expected<MoshClientLaunch, SshError> mosh_client_launch(const MoshClient& client, const MoshBootstrap& bootstrap,
                                                             std::string_view host, MoshPrediction prediction,
                                                             std::uint16_t columns, std::uint16_t rows);

}  // namespace vorlinth_ssh
