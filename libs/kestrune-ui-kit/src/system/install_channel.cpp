/*
 * Tells whether the program came from the store; since the channel read here is always empty, the
 * answer is false, worked out once and kept for the life of the process.
 */
#include "kestrune_ui_kit/system/install_channel.hpp"

#include "text/unicode_text.hpp"

namespace kestrune_ui_kit {

std::optional<std::string> read_install_channel(std::string_view) {
    // No registry here: no installer wrote a channel.
    return std::nullopt;
}

bool is_store_install_channel(const std::optional<std::string>& channel) {
    if (!channel) return false;
    const auto trimmed = trim_unicode(*channel);
    return trimmed && *trimmed == "msstore";
}

bool installed_from_store() {
    static const bool from_store = is_store_install_channel(read_install_channel("VORLINTH"));
    return from_store;
}

}  // namespace kestrune_ui_kit
