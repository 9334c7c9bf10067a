#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n {

// The languages in the order language menus list them.
std::span<const UiLanguage> menu_order();

// The language every translated text is drawn in; Korean until start-up sets
// it. Readable from any thread.
UiLanguage current_language();
std::string_view current_language_code();
// A catalogue text (its Korean key) in the current language.
std::string translate_current(std::string_view korean);

// A language, or none for the detected system language. Called on the GUI
// thread only (start-up and the settings page).
void set_ui_language(std::optional<UiLanguage> choice);

// The system's UI language from the locale variables (LC_ALL, LC_MESSAGES,
// LANG, LANGUAGE, first that names one); English when none does. Computed once
// per process: a later change of the environment takes effect at the next start.
UiLanguage detect_system_language();

// A locale name such as "ko_KR.UTF-8", "zh-Hant-TW" or "pt-BR"; none when it
// names no language at all ("C", "POSIX", empty), English for one without a table.
std::optional<UiLanguage> parse_locale_name(std::string_view text);

// The stored preference: one of the 25 codes after trimming white space (case
// matters), anything else (including "auto") none, which means automatic.
std::optional<UiLanguage> parse_language_code(std::string_view text);
std::string_view write_ui_language(std::optional<UiLanguage> choice);

// Every choice a language menu offers, 26: automatic (none) first, then the
// languages in menu order. Labelled by language_menu_entries.
std::span<const std::optional<UiLanguage>> language_menu_choices();
// A choice as the menu's value: 255 for automatic, else the language's
// number (0 to 24).
inline constexpr std::uint8_t kAutomaticLanguageValue = 255;
std::uint8_t language_menu_value(std::optional<UiLanguage> choice);

// The menu label of each choice: a language's native name, or the automatic
// choice's text in the current language.
std::vector<std::string> language_menu_entries(std::span<const std::optional<UiLanguage>> choices);

}  // namespace vorlinth_i18n
