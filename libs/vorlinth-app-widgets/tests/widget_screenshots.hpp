#pragma once
#include <cstdlib>
#include <string>

#include "ui_toolkit/application.hpp"

namespace vorlinth_app_widgets::test_shots {

// Saves a headless screenshot where UI_TOOLKIT_SCREENSHOTS points, if set.
inline void save_widget_shot(const ui_toolkit::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

}  // namespace vorlinth_app_widgets::test_shots
