#pragma once

// The UI languages and their fixed facts. Standard library only and constexpr,
// so the build-time catalogue tool checks tables against the same facts the
// program uses.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorlinth_i18n {

// In table order: the order of the translation tables and of stored codes.
enum class UiLanguage : std::uint8_t {
    Ko,
    En,
    Ja,
    Zh,
    De,
    Es,
    Fr,
    It,
    Pt,
    Ru,
    ZhHant,
    Nl,
    Pl,
    Uk,
    Tr,
    Cs,
    Sv,
    Da,
    Nb,
    Fi,
    Hu,
    Ro,
    El,
    Vi,
    Id,
};

inline constexpr std::size_t kLanguageCount = 25;

enum class PluralCategory : std::uint8_t { One, Few, Many, Other };

struct LanguageFacts {
    UiLanguage language;
    std::string_view code;
    std::string_view native_name;  // the menu label, never translated
    std::uint8_t menu_position;
    // The categories a choice body lists its forms for, in that order.
    std::array<PluralCategory, 3> plural_forms;
    std::uint8_t plural_form_count;
};

namespace detail {
using enum PluralCategory;
inline constexpr std::array<PluralCategory, 3> kOther{Other};
inline constexpr std::array<PluralCategory, 3> kOneOther{One, Other};
inline constexpr std::array<PluralCategory, 3> kOneFewMany{One, Few, Many};
inline constexpr std::array<PluralCategory, 3> kOneFewOther{One, Few, Other};
}  // namespace detail

inline constexpr std::array<LanguageFacts, kLanguageCount> kLanguages{{
    {UiLanguage::Ko, "ko", "한국어", 0, detail::kOther, 1},
    {UiLanguage::En, "en", "English", 1, detail::kOneOther, 2},
    {UiLanguage::Ja, "ja", "日本語", 2, detail::kOther, 1},
    {UiLanguage::Zh, "zh", "中文", 3, detail::kOther, 1},
    {UiLanguage::De, "de", "Deutsch", 5, detail::kOneOther, 2},
    {UiLanguage::Es, "es", "Español", 6, detail::kOneOther, 2},
    {UiLanguage::Fr, "fr", "Français", 7, detail::kOneOther, 2},
    {UiLanguage::It, "it", "Italiano", 8, detail::kOneOther, 2},
    {UiLanguage::Pt, "pt", "Português (Brasil)", 9, detail::kOneOther, 2},
    {UiLanguage::Ru, "ru", "Русский", 10, detail::kOneFewMany, 3},
    {UiLanguage::ZhHant, "zh-hant", "繁體中文", 4, detail::kOther, 1},
    {UiLanguage::Nl, "nl", "Nederlands", 11, detail::kOneOther, 2},
    {UiLanguage::Pl, "pl", "Polski", 12, detail::kOneFewMany, 3},
    {UiLanguage::Uk, "uk", "Українська", 13, detail::kOneFewMany, 3},
    {UiLanguage::Tr, "tr", "Türkçe", 14, detail::kOther, 1},
    {UiLanguage::Cs, "cs", "Čeština", 15, detail::kOneFewOther, 3},
    {UiLanguage::Sv, "sv", "Svenska", 16, detail::kOneOther, 2},
    {UiLanguage::Da, "da", "Dansk", 17, detail::kOneOther, 2},
    {UiLanguage::Nb, "nb", "Norsk bokmål", 18, detail::kOneOther, 2},
    {UiLanguage::Fi, "fi", "Suomi", 19, detail::kOneOther, 2},
    {UiLanguage::Hu, "hu", "Magyar", 20, detail::kOther, 1},
    {UiLanguage::Ro, "ro", "Română", 21, detail::kOneFewOther, 3},
    {UiLanguage::El, "el", "Ελληνικά", 22, detail::kOneOther, 2},
    {UiLanguage::Vi, "vi", "Tiếng Việt", 23, detail::kOther, 1},
    {UiLanguage::Id, "id", "Bahasa Indonesia", 24, detail::kOther, 1},
}};

constexpr const LanguageFacts& facts(UiLanguage language) {
    return kLanguages[static_cast<std::size_t>(language)];
}

constexpr std::string_view language_code(UiLanguage language) {
    return facts(language).code;
}

constexpr std::span<const PluralCategory> plural_forms(UiLanguage language) {
    const auto& f = facts(language);
    return std::span<const PluralCategory>(f.plural_forms.data(), f.plural_form_count);
}

// Exactly one of the 25 codes, compared byte for byte ("EN" is no code).
constexpr std::optional<UiLanguage> language_of_code(std::string_view code) {
    for (const auto& f : kLanguages)
        if (f.code == code) return f.language;
    return std::nullopt;
}

}  // namespace vorlinth_i18n
