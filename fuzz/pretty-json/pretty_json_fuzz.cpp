// Feeds arbitrary text to the preview box's JSON layout. Text that is not a
// document comes back as given; a laid-out document still parses to the same
// value.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/settings/text_box.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string shown = kestrune_ui_kit::text_box::pretty_json(text);
    if (shown == text) return 0;
    auto before = nlohmann::json::parse(text, nullptr, false);
    auto after = nlohmann::json::parse(shown, nullptr, false);
    // The input may carry Unicode blanks around the document that JSON itself
    // does not allow; the laid-out text must parse either way.
    if (after.is_discarded() || (!before.is_discarded() && before != after)) __builtin_trap();
    return 0;
}
