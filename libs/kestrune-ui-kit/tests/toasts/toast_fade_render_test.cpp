// A toast rendered while it fades in: every part of the card (message,
// action, close glyph) is as faint as the rest, measured in pixels against
// the same card at full strength.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace toast_fade_render_test {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The weights add up to 1000, so white (255, 255, 255) gives 255 and black gives 0.
int luminance(ui_toolkit::Color c) {
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

// How strongly something is drawn in `r`: the spread of luminance there.
int ink(const ui_toolkit::Image& shot, Rect r) {
    // The two bounds start crossed so that the first pixel replaces both. An area with no pixels
    // would give -255, which the test's minimum for full strength rejects.
    int low = 255, high = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            const int l = luminance(shot.pixel(x, y));
            low = std::min(low, l);
            high = std::max(high, l);
        }
    // An evenly filled area gives 0 whatever its colour, so the measure works for dark text on
    // light and for light text on dark.
    return high - low;
}

// Both callbacks capture `this`, so a scene has to stay where it was built. `theme` reads `dark`
// in its initializer and must stay declared after it.
struct FadeScene {
    explicit FadeScene(bool dark) : dark(dark) {
        app->context().set_clock([this] { return clock; });
        window = app->open_window({.title = "toast fade", .size = {640, 360}}, [this](Ui& ui) {
            apply_theme_style(ui, this->dark);
            ui.painter().rect(ui.screen_rect(), 0, theme.inset);
            toasts.show(ui, 0);
        });
    }
    // The frame at `t` seconds and what it showed.
    ui_toolkit::Image at(double t) {
        // Set before the step, because the frame reads its time from here.
        clock = t;
        app->step(true);
        // Scale 1 makes one pixel one point, so the rectangles of access nodes serve directly as
        // pixel ranges.
        return app->screenshot(window, 1).value_or(ui_toolkit::Image{});
    }
    const ui_toolkit::AccessNode* node(ui_toolkit::AccessRole role, std::string_view label) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }

    bool dark;
    const WidgetTheme theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    ui_toolkit::WindowHandle window{};
    Toasts toasts;
    double clock = 10;
};

TEST(ToastFadeRender, EveryPartOfACardFadesInTogether) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        FadeScene scene(dark);
        scene.toasts.push_action(ToastLevel::Warning, "호스트를 삭제했습니다", "", "실행 취소", 3);
        (void)scene.at(10.0);  // first drawn: its fade starts here
        // 0.03 s into the 0.15 s fade: about half strength.
        const ui_toolkit::Image fading = scene.at(10.03);
        const auto* card = scene.node(ui_toolkit::AccessRole::Other, "호스트를 삭제했습니다");
        const auto* action = scene.node(ui_toolkit::AccessRole::Button, "실행 취소");
        const auto* close = scene.node(ui_toolkit::AccessRole::Button, "알림 닫기");
        ASSERT_TRUE(card && action && close);
        // The three areas are copied from the fading frame before the next step and then used on
        // both images, so the same pixels are compared.
        const Rect message{{card->rect.min.x + 37, card->rect.min.y + 11},
                           {card->rect.min.x + 140, card->rect.min.y + 27}};
        // The negative margin takes 4 points off each side, leaving the button's edges out of the
        // measurement.
        const Rect action_rect = action->rect.expand(-4);
        const Rect close_rect = close->rect.expand(-4);
        // Two seconds after the first drawing, long past the fade in.
        const ui_toolkit::Image full = scene.at(12.0);
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
            const std::string name = std::string(dir) + "/toast-fade-" + (dark ? "dark" : "light");
            (void)ui_toolkit::save_png(fading, name + "-fading.png");
            (void)ui_toolkit::save_png(full, name + "-full.png");
        }
        struct Part {
            const char* name;
            Rect rect;
        };
        for (const Part& part : {Part{"message", message}, Part{"action", action_rect}, Part{"close", close_rect}}) {
            SCOPED_TRACE(part.name);
            const int strong = ink(full, part.rect);
            ASSERT_GT(strong, 40) << "drawn at full strength";
            // Each part is compared with its own full strength, since their contrasts differ. With
            // 100 at full strength, 26 to 69 passes; a part that ignored the fade would come out
            // near 1.
            const double share = static_cast<double>(ink(fading, part.rect)) / strong;
            EXPECT_GT(share, 0.25);
            EXPECT_LT(share, 0.7) << "as faint as the card around it";
        }
    }
}

}  // namespace toast_fade_render_test
}  // namespace kestrune_ui_kit
