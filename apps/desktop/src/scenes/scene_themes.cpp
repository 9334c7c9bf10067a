/*
 * Collects the scene colour themes on offer, the built-in ones and those loaded from the installed
 * scene packs, and gives each its display label.
 */
#include "vorlinth_desktop/scenes/scene_themes.hpp"

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void reload_market_scenes(std::vector<kestrune_ui_kit::SceneTheme>& themes) {
    // Without a pack directory the list is emptied, so themes from an earlier load do not linger.
    const auto dir = kestrune_ui_kit::scene_pack_dir("ssh");
    themes = dir ? kestrune_ui_kit::load_installed_scene_themes(*dir) : std::vector<kestrune_ui_kit::SceneTheme>{};
}

std::vector<kestrune_ui_kit::SceneTheme> scene_color_bundles(std::span<const kestrune_ui_kit::SceneTheme> installed) {
    std::vector<kestrune_ui_kit::SceneTheme> bundles = kestrune_ui_kit::builtin_terminal_scene_themes();
    // Built-in themes come first, so their positions don't depend on what is installed.
    bundles.insert(bundles.end(), installed.begin(), installed.end());
    return bundles;
}

std::string scene_bundle_label(const kestrune_ui_kit::SceneTheme& theme) {
    if (theme.id.starts_with("builtin:")) return vorlinth_i18n::translate_current(theme.label);
    return theme.label;
}

}  // namespace vorlinth_desktop
