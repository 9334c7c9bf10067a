/*
 * Looks up translated settings labels by language code in two constant tables, one for section
 * names and one for icon package names. A two-character code is searched as it stands, a code of
 * five or seven characters first goes through the list of Chinese variants, and other lengths take
 * English. Both lookups share that variant step and differ just in the table and the result type.
 * A code without a row ends in the English row, so a caller gets a filled result for any input,
 * the empty string included.
 */
#include "kestrune_ui_kit/settings_sections.hpp"

#include <array>
#include <utility>

namespace kestrune_ui_kit {
namespace {

using NamedSections = std::pair<std::string_view, SettingsSectionNames>;

// Keys are compared exactly, so they stay in lower case with a hyphen, as chinese_variant returns
// them. The rows for en, zh and zh-hant must remain, since code below asks for them by name. The
// array size has to grow along with a new row.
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

SettingsSectionNames section_row(std::string_view key) {
    for (const auto& [code, names] : section_table) {
        if (code == key) return names;
    }
    // The recursion ends after one step because the table has an en row; without that row it would
    // never return.
    return section_row("en");
}

using NamedIconPackages = std::pair<std::string_view, IconPackageNames>;

constexpr std::array<NamedIconPackages, 25> icon_package_table{{
    {"ko", {"아이콘 패키지", "사용자 아이콘 패키지"}},
    {"en", {"Icon package", "Custom icon package"}},
    {"ja", {"アイコンパッケージ", "カスタムアイコンパッケージ"}},
    {"zh", {"图标包", "自定义图标包"}},
    {"zh-hant", {"圖示套件", "自訂圖示套件"}},
    {"de", {"Symbolpaket", "Eigenes Symbolpaket"}},
    {"es", {"Paquete de iconos", "Paquete de iconos personalizado"}},
    {"fr", {"Pack d'icônes", "Pack d'icônes personnalisé"}},
    {"it", {"Pacchetto di icone", "Pacchetto di icone personalizzato"}},
    {"pt", {"Pacote de ícones", "Pacote de ícones personalizado"}},
    {"ru", {"Набор значков", "Свой набор значков"}},
    {"nl", {"Pictogrampakket", "Eigen pictogrampakket"}},
    {"pl", {"Pakiet ikon", "Własny pakiet ikon"}},
    {"uk", {"Набір значків", "Власний набір значків"}},
    {"tr", {"Simge paketi", "Özel simge paketi"}},
    {"cs", {"Balíček ikon", "Vlastní balíček ikon"}},
    {"sv", {"Ikonpaket", "Eget ikonpaket"}},
    {"da", {"Ikonpakke", "Egen ikonpakke"}},
    {"nb", {"Ikonpakke", "Egen ikonpakke"}},
    {"fi", {"Kuvakepaketti", "Oma kuvakepaketti"}},
    {"hu", {"Ikoncsomag", "Egyéni ikoncsomag"}},
    {"ro", {"Pachet de pictograme", "Pachet de pictograme personalizat"}},
    {"el", {"Πακέτο εικονιδίων", "Προσαρμοσμένο πακέτο εικονιδίων"}},
    {"vi", {"Gói biểu tượng", "Gói biểu tượng tùy chỉnh"}},
    {"id", {"Paket ikon", "Paket ikon kustom"}},
}};

IconPackageNames icon_package_row(std::string_view key) {
    for (const auto& [code, names] : icon_package_table) {
        if (code == key) return names;
    }
    return icon_package_row("en");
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

// The length picks the path: de is searched directly, zh-TW has five characters and becomes
// zh-hant, and de-DE also has five but is no listed variant, so it gives English. A new variant
// spelling of another length would need its length added here too.
SettingsSectionNames settings_section_name(std::string_view code) {
    if (code.size() == 2) return section_row(code);
    if (code.size() == 5 || code.size() == 7) return section_row(chinese_variant(code));
    return section_row("en");
}

// Must split codes the same way as settings_section_name, or the two could answer one code in
// different languages.
IconPackageNames icon_package_names(std::string_view code) {
    if (code.size() == 2) return icon_package_row(code);
    if (code.size() == 5 || code.size() == 7) return icon_package_row(chinese_variant(code));
    return icon_package_row("en");
}

}  // namespace kestrune_ui_kit
