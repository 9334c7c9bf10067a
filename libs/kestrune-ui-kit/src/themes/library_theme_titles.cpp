/*
 * Finds the title "Software Update" in the interface language by scanning a fixed table, with
 * English as the fallback.
 */
#include <array>
#include <utility>

#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit {

// Matching is case-sensitive and does not shorten a code: "fr" finds the French title, but "fr-CA"
// gets the English one. The returned view refers to a string literal, so it stays valid for the
// whole run.
std::string_view software_update_title(std::string_view language) {
    // Exact codes only: the settings window passes its own language code.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 30> titles = {{
        {"ko", "소프트웨어 업데이트"},
        {"ja", "ソフトウェアアップデート"},
        {"zh", "软件更新"},
        {"zh-CN", "软件更新"},
        {"zh-TW", "軟體更新"},
        {"zh-hant", "軟體更新"},
        {"zh-Hant", "軟體更新"},
        {"zh_hant", "軟體更新"},
        {"de", "Softwareaktualisierung"},
        {"es", "Actualización de software"},
        {"fr", "Mise à jour du logiciel"},
        {"it", "Aggiornamento software"},
        {"pt", "Atualização de software"},
        {"ru", "Обновление программы"},
        {"nl", "Software-update"},
        {"pl", "Aktualizacja oprogramowania"},
        {"uk", "Оновлення програми"},
        {"tr", "Yazılım güncellemesi"},
        {"cs", "Aktualizace softwaru"},
        {"sv", "Programuppdatering"},
        {"da", "Softwareopdatering"},
        {"nb", "Programvareoppdatering"},
        {"no", "Programvareoppdatering"},
        {"fi", "Ohjelmistopäivitys"},
        {"hu", "Szoftverfrissítés"},
        {"ro", "Actualizare software"},
        {"el", "Ενημέρωση λογισμικού"},
        {"vi", "Cập nhật phần mềm"},
        {"id", "Pembaruan perangkat lunak"},
        {"en", "Software Update"},
    }};
    // The array size must equal the number of entries: a larger one would leave pairs with an
    // empty code, and an empty language would then match and return an empty title.
    for (const auto& [code, title] : titles)
        if (code == language) return title;
    return "Software Update";
}

}  // namespace kestrune_ui_kit
