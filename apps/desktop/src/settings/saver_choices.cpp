// The screen-saver settings' scene list.
#include <array>

#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/settings/display_pages.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Built on the first call and kept for the life of the program, so the returned span stays valid.
// Entry i of the options lands at i - 1. Labels are stored untranslated, so a change of language
// needs no rebuild.
std::span<const SaverSceneChoice> saver_scene_list() {
    // The catalogue's choice without its first entry, the rotation.
    static const auto scenes = [] {
        const auto options = vorlinth_desktop_prefs::workspace::saver_scene_options();
        std::array<SaverSceneChoice, vorlinth_desktop_prefs::workspace::kSceneKindCount - 1> list{};
        for (std::size_t i = 1; i < options.size(); ++i)
            list[i - 1] = {options[i].value, options[i].label};
        return list;
    }();
    return scenes;
}

std::string_view saver_scene_text(std::string_view scene) {
    return vorlinth_desktop_prefs::workspace::saver_scene_label(scene);
}

// An empty scene means the scenes play in turn. Nothing is returned: a caller that must know of a
// change compares the string before and after, as show_os_saver_scene_choice does.
void saver_scene_choices(std::string& scene, std::string_view in_turn_label, ui_toolkit::Ui& ui) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (kestrune_ui_kit::menu::choice_item(ui, theme, in_turn_label, nullptr, scene.empty()).clicked) scene.clear();
    // Runs after the in-turn entry, so a scene cleared above already leaves these entries
    // unselected in this pass.
    for (const SaverSceneChoice& choice : saver_scene_list()) {
        if (kestrune_ui_kit::menu::choice_item(ui, theme, vorlinth_i18n::translate_current(choice.label), nullptr,
                                               scene == choice.id)
                .clicked)
            scene = std::string(choice.id);
    }
}

}  // namespace vorlinth_desktop
