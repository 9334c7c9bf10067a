#pragma once

#include <vector>

#include "kestrune_ui_kit/scene_packs.hpp"

namespace vorlinth_desktop {

// Replaces `themes` with the scene packs installed for this program; none
// when their folder cannot be formed.
void reload_market_scenes(std::vector<kestrune_ui_kit::SceneTheme>& themes);

}  // namespace vorlinth_desktop
