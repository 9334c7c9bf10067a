/*
 * Keeps the UI language of the whole process in one atomic byte and works out the system language
 * when no choice is given. set_ui_language writes the byte; the text and menu label functions read
 * it through current_language. Detection tries the environment, then the system's locale name, and
 * ends at English.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "system_locale.hpp"
#include "utf8.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_i18n {
namespace {

// Written on the GUI thread only and read everywhere; the value is all there
// is to it, so relaxed order suffices.
std::atomic<std::uint8_t> g_current{static_cast<std::uint8_t>(UiLanguage::Ko)};

// Inverts the menu_position column at compile time: ZhHant, eleventh in the table, has position 4
// and so lands between Zh and De. The positions must be 0 to 24 without repeats, since a duplicate
// would leave another slot at its zero value, Ko.
constexpr auto kMenuOrder = [] {
    std::array<UiLanguage, kLanguageCount> order{};
    for (const auto& f : kLanguages)
        order[f.menu_position] = f.language;
    return order;
}();

std::optional<UiLanguage> language_from_environment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        // A variable that is unset, empty or not UTF-8 is passed over, as is one that names no
        // language: with LC_ALL=C and LANG=ko_KR.UTF-8 the result is Korean.
        if (value == nullptr || *value == '\0' || !utf8::valid(value)) continue;
        if (const auto language = parse_locale_name(value)) return language;
    }
    return std::nullopt;
}

UiLanguage detect_once() {
    if (const auto language = language_from_environment()) return *language;
    if (const auto name = system_locale_name())
        if (const auto language = parse_locale_name(*name)) return *language;
    return UiLanguage::En;
}

}  // namespace

std::span<const UiLanguage> menu_order() {
    return kMenuOrder;
}

UiLanguage current_language() {
    const auto value = g_current.load(std::memory_order_relaxed);
    return value < kLanguageCount ? static_cast<UiLanguage>(value) : UiLanguage::Ko;
}

std::string translate_current(std::string_view korean) {
    return std::string(translate(current_language(), korean));
}

std::string_view current_language_code() {
    return language_code(current_language());
}

void set_ui_language(std::optional<UiLanguage> choice) {
    const UiLanguage language = choice ? *choice : detect_system_language();
    g_current.store(static_cast<std::uint8_t>(language), std::memory_order_relaxed);
}

UiLanguage detect_system_language() {
    static const UiLanguage detected = detect_once();
    return detected;
}

std::span<const std::optional<UiLanguage>> language_menu_choices() {
    static constexpr auto choices = [] {
        // Slot 0 stays an empty optional, the automatic choice, so the language at menu position i
        // sits at i + 1.
        std::array<std::optional<UiLanguage>, kLanguageCount + 1> all{};
        for (std::size_t i = 0; i < kLanguageCount; ++i)
            all[i + 1] = kMenuOrder[i];
        return all;
    }();
    return choices;
}

std::uint8_t language_menu_value(std::optional<UiLanguage> choice) {
    return choice ? static_cast<std::uint8_t>(*choice) : kAutomaticLanguageValue;
}

std::vector<std::string> language_menu_entries(std::span<const std::optional<UiLanguage>> choices) {
    std::vector<std::string> labels;
    labels.reserve(choices.size());
    for (const auto& choice : choices)
        labels.emplace_back(choice ? facts(*choice).native_name : translate(current_language(), "자동(시스템 언어)"));
    return labels;
}

}  // namespace vorlinth_i18n
