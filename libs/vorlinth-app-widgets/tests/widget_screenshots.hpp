#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"

namespace vorlinth_app_widgets::test_shots {

// Saves a headless screenshot where UI_TOOLKIT_SCREENSHOTS points, if set.
inline void save_widget_shot(const ui_toolkit::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

// A headless application whose style (and so the kit's palette) is the
// light or the dark one.
inline std::unique_ptr<ui_toolkit::Application> styled_headless_app(bool dark) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    auto style = ui_toolkit::style(app->context());
    style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
    ui_toolkit::set_style(app->context(), style);
    return app;
}

}  // namespace vorlinth_app_widgets::test_shots
