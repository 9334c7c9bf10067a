#include "vorlinth_i18n/localized_text.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "decimal.hpp"
#include "plural_choices.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "white_space.hpp"

namespace vorlinth_i18n {
namespace {

struct Place {
    bool suffix = false;  // "{s0}" rather than "{0}"
    std::size_t index = 0;
    std::size_t length = 0;
};

// An argument place or a plural-suffix place at the start of `text`.
std::optional<Place> place_at(std::string_view text, std::size_t argument_count) {
    if (!text.starts_with('{')) return std::nullopt;
    const std::size_t close = text.find('}');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view number = text.substr(1, close - 1);
    const bool suffix = number.starts_with('s');
    if (suffix) number.remove_prefix(1);
    if (number.empty() || number.starts_with('+')) return std::nullopt;
    const auto index = read_unsigned_decimal(number);
    if (!index || *index >= argument_count) return std::nullopt;
    return Place{suffix, static_cast<std::size_t>(*index), close + 1};
}

// The places of a template filled from left to right; inserted text is never
// scanned again. Template texts hold no place inside another, so this gives
// what the pass-by-pass filling of translate_fmt gives whenever no argument
// carries a place of its own.
std::string fill_places_once(std::string_view text, std::span<const std::string> arguments) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto place = place_at(text.substr(at), arguments.size());
        if (!place) {
            out.push_back(text[at++]);
            continue;
        }
        const std::string& argument = arguments[place->index];
        if (!place->suffix)
            out.append(argument);
        else if (trim_white_space(argument) != "1")
            out.push_back('s');
        at += place->length;
    }
    return out;
}

}  // namespace

LocalizedText LocalizedText::literal(std::string_view text) {
    LocalizedText value;
    value.text_ = std::string(text);
    return value;
}

LocalizedText LocalizedText::from_u16(std::uint16_t number) {
    return literal(std::to_string(number));
}

LocalizedText LocalizedText::from_u32(std::uint32_t number) {
    return literal(std::to_string(number));
}

LocalizedText LocalizedText::from_u64(std::uint64_t number) {
    return literal(std::to_string(number));
}

LocalizedText LocalizedText::of(Key key, std::vector<LocalizedText> arguments) {
    LocalizedText value;
    value.literal_ = false;
    value.key_ = key.text;
    value.arguments_ = std::move(arguments);
    return value;
}

std::string LocalizedText::render(UiLanguage language) const {
    if (literal_) return text_;
    if (static_cast<std::size_t>(language) >= kLanguageCount) language = UiLanguage::Ko;
    std::vector<std::string> rendered;
    rendered.reserve(arguments_.size());
    for (const auto& argument : arguments_)
        rendered.push_back(argument.render(language));
    return fill_places_once(resolve_choices(language, translate(language, key_), rendered), rendered);
}

}  // namespace vorlinth_i18n
