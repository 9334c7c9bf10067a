/*
 * Turns a language code into the three section titles of the settings screen, and into the two
 * icon package labels, which come from a separate lookup. A code is first sorted by its length,
 * then reduced to a table key, and the key is searched for in a constant table. Every path that
 * finds no row ends at the English one, so callers get usable titles for an unknown or empty code
 * too. Nothing here keeps state.
 */
#include "kestrune_ui_kit/settings/settings_sections.hpp"

#include "kestrune_ui_kit/icons/icon_package_section.hpp"

#include <array>
#include <utility>

namespace kestrune_ui_kit {
namespace {

using NamedSections = std::pair<std::string_view, SettingsSectionNames>;

constexpr std::array<NamedSections, 25> section_table{{
    {"ko", {"언어", "모양", "배치"}},
    {"en", {"Language", "Appearance", "Layout"}},
    {"ja", {"言語", "外観", "レイアウト"}},
    {"zh", {"语言", "外观", "布局"}},
    {"zh-hant", {"語言", "外觀", "版面配置"}},
    {"de", {"Sprache", "Darstellung", "Anordnung"}},
    {"es", {"Idioma", "Apariencia", "Disposición"}},
    {"fr", {"Langue", "Apparence", "Disposition"}},
    {"it", {"Lingua", "Aspetto", "Disposizione"}},
    {"pt", {"Idioma", "Aparência", "Disposição"}},
    {"ru", {"Язык", "Оформление", "Компоновка"}},
    {"nl", {"Taal", "Uiterlijk", "Indeling"}},
    {"pl", {"Język", "Wygląd", "Układ"}},
    {"uk", {"Мова", "Оформлення", "Компонування"}},
    {"tr", {"Dil", "Görünüm", "Yerleşim"}},
    {"cs", {"Jazyk", "Vzhled", "Rozvržení"}},
    {"sv", {"Språk", "Utseende", "Disposition"}},
    {"da", {"Sprog", "Udseende", "Opstilling"}},
    {"nb", {"Språk", "Utseende", "Oppsett"}},
    {"fi", {"Kieli", "Ulkoasu", "Asettelu"}},
    {"hu", {"Nyelv", "Megjelenés", "Elrendezés"}},
    {"ro", {"Limbă", "Aspect", "Aranjare"}},
    {"el", {"Γλώσσα", "Εμφάνιση", "Διάταξη"}},
    {"vi", {"Ngôn ngữ", "Giao diện", "Bố cục"}},
    {"id", {"Bahasa", "Tampilan", "Tata letak"}},
}};

// A linear search with exact, case-sensitive comparison. The fallback calls the function again
// with "en", so the table must keep its "en" row: without it the recursion would not end.
SettingsSectionNames section_row(std::string_view key) {
    for (const auto& [code, names] : section_table) {
        if (code == key) return names;
    }
    return section_row("en");
}

// Only the listed spellings of the Chinese variants are accepted; other
// regional codes fall back to English rather than to their base language.
std::string_view chinese_variant(std::string_view code) {
    if (code == "zh-tw" || code == "zh-TW" || code == "zh_hant" || code == "zh-Hant" || code == "zh-hant") {
        return "zh-hant";
    }
    if (code == "zh-cn" || code == "zh-CN" || code == "zh-Hans" || code == "zh_hans") return "zh";
    return "en";
}

}  // namespace

// Two-character codes go straight to the table, so "de" finds German and "xx" falls back to
// English. Lengths 5 and 7 cover the spellings chinese_variant knows, such as "zh-TW" and
// "zh-Hant"; "pt-BR" also has 5 characters and therefore gives English.
SettingsSectionNames settings_section_name(std::string_view code) {
    if (code.size() == 2) return section_row(code);
    if (code.size() == 5 || code.size() == 7) return section_row(chinese_variant(code));
    return section_row("en");
}

IconPackageNames icon_package_names(std::string_view code) {
    const auto [package, custom_package] = icon_package_search_labels(code);
    return {package, custom_package};
}

}  // namespace kestrune_ui_kit
