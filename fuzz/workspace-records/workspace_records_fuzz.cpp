// Feeds arbitrary bytes to the readers of the workspace settings and of the
// tab strip's desktop record ("terminal_layouts" and "desktop_tabs" of
// "ui.json"), as text and, where the bytes parse, as a parsed value (the
// form the preference file's repair pass and the settings import read). A
// refusal of the text must name its place; a record that reads is repaired,
// so written it must read back equal, write the same bytes again, and read
// equal from its parsed value as well. What the text takes, its parsed value
// takes too (the two need not be equal: the repair gives a window without
// an id a fresh one each time); what a parsed value gives writes and reads
// back equal.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/json/document.hpp"

namespace {

namespace json = vorlinth_domain::json;

// A record read from a parsed value is repaired as well: written, it reads
// back equal from its text.
template <class Record>
void from_parsed_value(std::string_view text, const json::Result<Record>& from_text) {
    const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
    if (tree.is_discarded()) {
        if (from_text) __builtin_trap();  // the text reader took what is no JSON
        return;
    }
    auto read = json::from_value<Record>(tree);
    if (from_text && !read) __builtin_trap();
    if (!read) return;
    auto written = json::to_text(*read, json::Layout::Compact);
    if (!written) __builtin_trap();
    auto again = json::read_document<Record>(*written);
    if (!again || !(*again == *read)) __builtin_trap();
}

template <class Record>
void round_trip(std::string_view text) {
    auto read = json::read_document<Record>(text);
    from_parsed_value<Record>(text, read);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return;
    }
    auto written = json::to_text(*read, json::Layout::Pretty);
    if (!written) __builtin_trap();  // the reader checked every text
    auto again = json::read_document<Record>(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    auto rewritten = json::to_text(*again, json::Layout::Pretty);
    if (!rewritten || *rewritten != *written) __builtin_trap();
    auto value = json::to_value(*again);
    if (!value) __builtin_trap();
    auto from_value = json::from_value<Record>(*value);
    if (!from_value || !(*from_value == *again)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    round_trip<vorlinth_desktop_prefs::workspace::Settings>(text);
    round_trip<vorlinth_desktop_prefs::workspace::Desktop>(text);
    return 0;
}
