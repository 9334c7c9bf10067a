/*
 * Turns the two embedded JSON texts into one list of terminal themes and looks themes up by id.
 * The list is built on first use: each text is parsed and checked as a whole, then each entry is
 * checked field by field while it is copied into a theme. Any fault ends the program through
 * `embedded_fault`, so callers never see a partial catalogue.
 */
#include "vorlinth_terminal/theme_catalogue.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "embedded_themes.hpp"

namespace vorlinth_terminal {
namespace {

using nlohmann::json;

// The catalogue is a constant of the program, checked by the build; a fault
// in it is a programming error, so it stops the program with a plain text.
[[noreturn]] void embedded_fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Parses one stored array; an entry naming a key twice is refused.
json parse_entries(std::string_view text) {
    // One set of keys per open object, innermost last, so a key counts as repeated only within its
    // own object; two themes may both have "id".
    std::vector<std::set<std::string>> keys;
    bool duplicate = false;
    // Duplicates must be caught during the parse, since the finished object holds just one value
    // per key.
    const json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == json::parse_event_t::object_end && !keys.empty())
            keys.pop_back();
        else if (event == json::parse_event_t::key && !keys.empty() &&
                 !keys.back().insert(parsed.get<std::string>()).second)
            duplicate = true;
        // True keeps the value; a duplicate is only noted here and refused after the parse.
        return true;
    };
    // The false turns exceptions off: malformed text gives a discarded value, which the next test
    // catches.
    json entries = json::parse(text, watch, false);
    if (entries.is_discarded() || duplicate || !entries.is_array())
        embedded_fault("embedded terminal theme schema must be validated");
    return entries;
}

// The reference points into `entry` and is valid only as long as the entry is.
const std::string& text_field(const json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) embedded_fault("embedded terminal theme schema must be validated");
    return it->get_ref<const std::string&>();
}

// `fault` is reported only for text that is no colour; a missing or non-string field gets the
// schema message from `text_field`.
Rgba color_field(const json& entry, const char* key, const char* fault) {
    const auto color = parse_theme_color(text_field(entry, key));
    if (!color) embedded_fault(fault);
    return *color;
}

// Multiplies a channel by alpha and rounds to nearest: 200 at alpha 90 gives 70.59, so 71. With
// alpha from 0 to 255 the result fits a byte.
std::uint8_t scale(std::uint8_t channel, int alpha) {
    return static_cast<std::uint8_t>(std::lround(channel * alpha / 255.0));
}

TerminalTheme theme_from_raw_entry(const json& entry) {
    if (!entry.is_object()) embedded_fault("embedded terminal theme schema must be validated");
    TerminalTheme theme;
    theme.id = text_field(entry, "id");
    theme.name = text_field(entry, "name");
    theme.source = text_field(entry, "source");
    theme.source_url = text_field(entry, "sourceUrl");
    Rgba selection = color_field(entry, "selection", "embedded selection color");
    // An opaque selection would hide the text under it: it is drawn at alpha 90.
    if (selection.a == 255) selection = {scale(selection.r, 90), scale(selection.g, 90), scale(selection.b, 90), 90};
    theme.colors.selection = selection;
    theme.colors.background = color_field(entry, "background", "embedded background color");
    theme.colors.foreground = color_field(entry, "foreground", "embedded foreground color");
    theme.colors.cursor = color_field(entry, "cursor", "embedded cursor color");
    const auto palette = entry.find("palette");
    // The size must be exactly 16 before the loop below indexes the array.
    if (palette == entry.end() || !palette->is_array() || palette->size() != 16)
        embedded_fault("embedded terminal theme schema must be validated");
    for (std::size_t i = 0; i < 16; ++i) {
        const json& value = (*palette)[i];
        if (!value.is_string()) embedded_fault("embedded terminal theme schema must be validated");
        const auto color = parse_theme_color(value.get_ref<const std::string&>());
        if (!color) embedded_fault("embedded ANSI color");
        theme.colors.palette[i] = *color;
    }
    return theme;
}

std::vector<TerminalTheme> build_catalogue() {
    std::vector<TerminalTheme> themes;
    // The order of the texts is the order of the catalogue, classic themes first.
    for (const std::string_view text : {detail::kClassicThemesJson, detail::kVscodeThemesJson})
        for (const json& entry : parse_entries(text))
            themes.push_back(theme_from_raw_entry(entry));
    return themes;
}

}  // namespace

const std::vector<TerminalTheme>& terminal_theme_catalogue() {
    // A function-local static: built once, and every thread sees it finished.
    static const std::vector<TerminalTheme> catalogue = build_catalogue();
    // The list is const and lives until the program ends, so references to it and pointers from
    // `find_terminal_theme` can be kept.
    return catalogue;
}

// Compares ids exactly, case included, and returns the first match, or null for an unknown id.
const TerminalTheme* find_terminal_theme(std::string_view id) {
    for (const auto& theme : terminal_theme_catalogue())
        if (theme.id == id) return &theme;
    return nullptr;
}

}  // namespace vorlinth_terminal
