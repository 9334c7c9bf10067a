#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ui_toolkit/application.hpp"

namespace ui_toolkit::testing {

// The application on Qt's offscreen platform: windows painted, nothing shown.
inline std::unique_ptr<Application> make_app() {
    auto app = Application::create({.headless = true});
    EXPECT_TRUE(app.has_value()) << (app ? "" : app.error().message());
    return app ? std::move(*app) : nullptr;
}

}  // namespace ui_toolkit::testing
