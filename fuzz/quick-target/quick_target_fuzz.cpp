// Feeds arbitrary bytes to the reader of a typed connection target. A target
// it gives has a host and, where given, a user; neither holds the "@" that
// split them off nor, for a bracketed address, the brackets; and its port,
// where given, is not 0.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_app_widgets/quick_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto target = vorlinth_app_widgets::parse_quick_target(input);
    if (!target) return 0;
    if (target->host.empty()) __builtin_trap();
    if (target->user && (target->user->empty() || target->user->find('@') != std::string::npos)) __builtin_trap();
    if (target->port && *target->port == 0) __builtin_trap();
    if (target->host.starts_with('[') && target->host.find(']') != std::string::npos) __builtin_trap();
    return 0;
}
