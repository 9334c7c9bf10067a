/*
 * Turns a host sort order into its label in the current interface language, with the Korean text
 * as the translation key.
 */
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop_prefs {

std::string_view host_sort_label(HostSort sort) {
    // Indexed by the enum's number, so the order must follow HostSort.
    static constexpr std::array<std::string_view, 7> korean{
        "이름 A-z", "이름 Z-a", "최신순", "오래된순", "주소 오름차순", "주소 내림차순", "사용자 지정 순서",
    };
    return vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean[static_cast<std::size_t>(sort)]);
}

}  // namespace vorlinth_desktop_prefs
