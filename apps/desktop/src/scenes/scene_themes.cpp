#include "vorlinth_desktop/scenes/scene_themes.hpp"

namespace vorlinth_desktop {

void reload_market_scenes(std::vector<kestrune_ui_kit::SceneTheme>& themes) {
    const auto dir = kestrune_ui_kit::scene_pack_dir("ssh");
    themes = dir ? kestrune_ui_kit::load_installed_scene_themes(*dir) : std::vector<kestrune_ui_kit::SceneTheme>{};
}

}  // namespace vorlinth_desktop
