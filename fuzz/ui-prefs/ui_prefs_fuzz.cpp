// Feeds arbitrary bytes to the "ui.json" reader (strict, then key by key).
// A refusal must name its place; preferences that read must write, read back
// and, from the second round on, write the same bytes again (the first round
// may still drop a size that became infinite in 32 bits).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace {

using vorlinth_desktop_prefs::parse_ui_prefs;
using vorlinth_desktop_prefs::UiPrefs;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = parse_ui_prefs(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    auto first = read->serialize();
    if (!first) __builtin_trap();  // the reader checked every text
    auto second_prefs = parse_ui_prefs(*first);
    if (!second_prefs) __builtin_trap();
    auto second = second_prefs->serialize();
    if (!second) __builtin_trap();
    auto third_prefs = UiPrefs::deserialize_json(*second);
    if (!third_prefs || !(*third_prefs == *second_prefs)) __builtin_trap();
    auto third = third_prefs->serialize();
    if (!third || *third != *second) __builtin_trap();
    auto value = third_prefs->to_value();
    if (!value) __builtin_trap();
    auto from_value = UiPrefs::deserialize(*value);
    if (!from_value || !(*from_value == *third_prefs)) __builtin_trap();
    return 0;
}
