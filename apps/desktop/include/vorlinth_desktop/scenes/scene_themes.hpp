#pragma once

#include <span>
#include <string>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"

namespace vorlinth_desktop {

// Replaces `themes` with the scene packs installed for this program; none
// when their folder cannot be formed.
void reload_market_scenes(std::vector<kestrune_ui_kit::SceneTheme>& themes);

// The scene colour themes a person picks from: the five built in, then the
// installed packs', in that order.
std::vector<kestrune_ui_kit::SceneTheme> scene_color_bundles(std::span<const kestrune_ui_kit::SceneTheme> installed);

// A theme's name in the current language: a built-in label is translated,
// a pack's name is its own.
std::string scene_bundle_label(const kestrune_ui_kit::SceneTheme& theme);

}  // namespace vorlinth_desktop
