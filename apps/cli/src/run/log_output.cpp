#include "run/log_output.hpp"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace vorlinth_cli {

namespace {

bool colour_suppressed() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

}  // namespace

void install_log_output(bool debug) {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) std::abort();
    const auto colours = colour_suppressed() ? spdlog::color_mode::never : spdlog::color_mode::automatic;
    // Standard error, beside the warnings and progress: standard output is
    // the command's own, which scripts parse (a JSON listing) or take whole
    // (a remote command's output).
    auto logger = spdlog::stderr_color_mt("vorlinth_cli", colours);
    logger->set_pattern("%^%l%$ %v");
    logger->set_level(debug ? spdlog::level::debug : spdlog::level::info);
    spdlog::set_default_logger(logger);
    // Valid directives in the environment replace the level chosen above;
    // invalid ones leave it.
    spdlog::cfg::load_env_levels();
}

}  // namespace vorlinth_cli
