#pragma once

#include <string>

#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit::testing {

// A page of cards with a text each, and over it, while `covered`, a scrim
// with a dialog box on it: the pixels under the scrim are kept and copied
// to the window. `changing_card` is the fill of one card, `box_x` where the
// box stands.
struct CoveredPage {
    struct Layout {
        int cards = 6;
        int columns = 3;
        Vec2 step{95, 70};
        Vec2 card{85, 60};
        float text_size = 13;
        int changing = 4;
        Rect box = Rect::from_min_size({0, 40}, {150, 90});
        float box_text_size = 14;
    };

    Layout layout{};
    bool covered = false;
    bool dark = false;
    Color changing_card = Color::rgb(255, 255, 255);
    float box_x = 60;

    void draw(Ui& ui) const {
        Style s;
        s.visuals = dark ? Visuals::dark() : Visuals::light();
        set_style(ui.ctx(), s);
        const Rect screen = ui.screen_rect();
        Painter p = ui.painter();
        p.rect(screen, 0, s.visuals.window_fill);
        for (int i = 0; i < layout.cards; ++i) {
            const Rect card = Rect::from_min_size({10 + layout.step.x * static_cast<float>(i % layout.columns),
                                                   12 + layout.step.y * static_cast<float>(i / layout.columns)},
                                                  layout.card);
            p.shadow(card.translate({0, 2}), 8, 10, Color{0, 0, 0, 50});
            p.rect(card, 8, i == layout.changing ? changing_card : s.visuals.panel_fill,
                   {1, s.visuals.window_stroke.color});
            p.text(card.min + Vec2{8, 8},
                   ui.layout(TextJob::simple("host-" + std::to_string(i), {.size = layout.text_size})));
        }
        if (!covered) return;
        ui.area({.id = Id::from("scrim"),
                 .order = Order::Foreground,
                 .fixed_pos = screen.min,
                 .size = screen.size(),
                 .modal = true,
                 .constrain = false},
                [&](Ui& a) {
                    Painter cp = a.painter();
                    cp.rect(screen, 0, Color{0, 0, 0, 110});
                    const Rect box = layout.box.translate({box_x, 0});
                    cp.rect(box, 10, s.visuals.panel_fill, {1, s.visuals.window_stroke.color});
                    cp.text(box.min + Vec2{12, 12},
                            a.layout(TextJob::simple("Edit host", {.size = layout.box_text_size})));
                });
    }
};

// Frames until one draws what the one before drew: the page's new drawing
// has reached the window (at most ten).
inline void step_until_shown(Application& app, WindowHandle w) {
    for (int f = 0; f < 10; ++f) {
        const auto presents = app.paint_stats(w).presents;
        app.step(true);
        if (app.paint_stats(w).presents > presents && app.paint_stats(w).painted_pixels == 0) return;
    }
}

}  // namespace ui_toolkit::testing
