// Feeds arbitrary bytes to the "ui.json" reader (strict, then key by key).
// A refusal must name its place; preferences that read must write, read back
// and, from the second round on, write the same bytes again (the first round
// may still drop a size that became infinite in 32 bits). Where the bytes
// parse, their parsed value goes to the value reader as well (the form the
// key-by-key pass, the settings import and the cloud import read): what the
// strict text reader takes it takes too, and what it gives writes, reads
// back and settles the same way.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace {

using vorlinth_desktop_prefs::parse_ui_prefs;
using vorlinth_desktop_prefs::UiPrefs;

// Written, preferences read back; from the second round on they write the
// same bytes and read back equal. Gives the settled record.
UiPrefs settle(const UiPrefs& prefs) {
    auto first = prefs.serialize();
    if (!first) __builtin_trap();  // the reader checked every text
    auto second_prefs = parse_ui_prefs(*first);
    if (!second_prefs) __builtin_trap();
    auto second = second_prefs->serialize();
    if (!second) __builtin_trap();
    auto third_prefs = UiPrefs::deserialize_json(*second);
    if (!third_prefs || !(*third_prefs == *second_prefs)) __builtin_trap();
    auto third = third_prefs->serialize();
    if (!third || *third != *second) __builtin_trap();
    return *std::move(third_prefs);
}

void read_parsed_value(std::string_view text) {
    const bool text_reads = UiPrefs::deserialize_json(text).has_value();
    const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
    if (tree.is_discarded()) {
        if (text_reads) __builtin_trap();  // the text reader took what is no JSON
        return;
    }
    auto read = UiPrefs::deserialize(tree);
    if (text_reads && !read) __builtin_trap();
    if (read) settle(*read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    read_parsed_value(text);
    auto read = parse_ui_prefs(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    const UiPrefs settled = settle(*read);
    auto value = settled.to_value();
    if (!value) __builtin_trap();
    auto from_value = UiPrefs::deserialize(*value);
    if (!from_value || !(*from_value == settled)) __builtin_trap();
    return 0;
}
