#pragma once

// Where installed scene packs live and how a downloaded one is kept: the
// scene pack store (installed library themes: library_theme.hpp).
#include "kestrune_ui_kit/scenes/scene_packs.hpp"
