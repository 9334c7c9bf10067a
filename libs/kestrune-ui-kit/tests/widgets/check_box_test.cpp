/*
 * Checks the tick box at two levels: the painted square alone, through a bare draw list, and the
 * interactive control, through a test harness that runs whole frames. Input is queued between
 * frames and takes effect in the next one, so each step is an input, a frame, then the checks. The
 * value and the last response outlive the frames, which lets a test follow a toggle from one frame
 * to the next.
 */
#include "kestrune_ui_kit/widgets/check_box.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::choice {
namespace {

using ui_toolkit::PathShape;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::Ui;

// The painter is built on the list, so the list must be declared before it. box() expects the
// first shape drawn to be the rectangle; std::get throws if it is anything else.
struct Square {
    ui_toolkit::DrawList list;
    ui_toolkit::Painter painter{list, Rect::everything()};
    ui_toolkit::Context ctx;
    const RectShape& box() const { return std::get<RectShape>(list.at(0).shape); }
};

TEST(CheckSquare, ColoursByState) {
    const WidgetTheme t = widget_theme(builtin_light_palette());
    struct Case {
        const char* name;
        bool checked, hovered, enabled;
        Color fill;
        Color outline;  // none for a ticked box
    };
    // The disabled empty box is passed as hovered too, and still gets the pressed colour for its
    // outline: disabled outranks hover.
    const Case cases[] = {
        {"ticked", true, false, true, t.accent, {}},
        {"ticked, disabled", true, false, false, t.accent.faded(0.45f), {}},
        {"empty", false, false, true, t.surface, t.border},
        {"empty, hovered", false, true, true, t.surface, t.text_subtle},
        {"empty, disabled", false, true, false, t.surface, t.pressed},
    };
    for (const Case& c : cases) {
        Square s;
        s.painter.set_pixels_per_point(2);
        // At 2 pixels a point, 10.2 is 20.4 pixels and rounds to 20, which is 10 points; 10.3 is
        // 20.6, rounds to 21 and gives 10.5.
        check_square(s.ctx, s.painter, {{10.2f, 10.3f}, {26.2f, 26.3f}}, t, c.checked, c.hovered, c.enabled);
        EXPECT_EQ(s.box().fill, c.fill) << c.name;
        EXPECT_EQ(s.box().stroke.color, c.outline) << c.name;
        EXPECT_EQ(s.box().radius, 3) << c.name;
        EXPECT_EQ(s.box().rect, Rect({10, 10.5f}, {26, 26.5f})) << c.name;  // on half points at 2x
        bool mark = false;
        for (const auto& shape : s.list) {
            if (auto* p = std::get_if<PathShape>(&shape.shape)) {
                mark = true;
                EXPECT_EQ(p->stroke.color, t.accent_soft) << c.name;
                // 12 points of square: half a point per grid unit gives 1, under the 1.7 minimum.
                EXPECT_FLOAT_EQ(p->stroke.width, 1.7f) << c.name;
            }
        }
        EXPECT_EQ(mark, c.checked) << c.name;
    }
    // The faded accent is 45 % of every channel, alpha too.
    EXPECT_EQ(t.accent.faded(0.45f), (Color{17, 45, 79, 115}));
}

struct BoxFixture {
    ui_toolkit::testing::Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    bool value = false;
    ui_toolkit::Response r;
    ui_toolkit::FrameOutput out;

    void frame(float min_height = 40) {
        out = h.frame([&](Ui& ui) { r = bare_checkbox(ui, theme, value, "Rule on", min_height); });
    }
};

TEST(BareCheckbox, TakesItsRowAndCentresTheSquare) {
    BoxFixture f;
    f.frame(40);
    EXPECT_EQ(f.r.rect, Rect({0, 0}, {16, 40}));
    // A 16-point square in a row of 40 leaves 24, so 12 above and 12 below.
    EXPECT_EQ(std::get<RectShape>(f.out.layers[0].shapes.at(0).shape).rect, Rect({0, 12}, {16, 28}));
    EXPECT_EQ(focus::ring_radius(f.h.ctx, f.r.id), 4.0f);
    ASSERT_EQ(f.out.access.size(), 1u);
    EXPECT_EQ(f.out.access[0].role, ui_toolkit::AccessRole::CheckBox);
    EXPECT_EQ(f.out.access[0].label, "Rule on");
    EXPECT_EQ(f.out.access[0].selected, false);
    // A minimum below the square's own size has no effect: the row stays 16 high.
    f.frame(8);
    EXPECT_EQ(f.r.rect, Rect({0, 0}, {16, 16}));
}

TEST(BareCheckbox, TogglesByPrimaryClickAndActivationKeyOnly) {
    BoxFixture f;
    f.frame();
    f.h.press({8, 20}, ui_toolkit::PointerButton::Secondary);
    f.h.release({8, 20}, ui_toolkit::PointerButton::Secondary);
    f.frame();
    EXPECT_FALSE(f.value);
    EXPECT_FALSE(f.r.changed);

    f.h.click({8, 20});
    f.frame();
    EXPECT_TRUE(f.value);
    EXPECT_TRUE(f.r.changed);
    EXPECT_EQ(f.out.access[0].selected, true);  // the value after the toggle
    // The change is reported for one frame; the next, without input, must clear it while the value
    // stays.
    f.frame();
    EXPECT_FALSE(f.r.changed);

    // The click left the keyboard where it was; Tab gives it to the box,
    // and then Space and Enter toggle it like clicks.
    EXPECT_FALSE(f.h.window.focus.focused());
    f.h.key(ui_toolkit::Key::Tab);
    f.frame();
    f.h.key(ui_toolkit::Key::Space);
    f.frame();
    EXPECT_FALSE(f.value);
    EXPECT_TRUE(f.r.changed);
    f.h.key(ui_toolkit::Key::Enter);
    f.frame();
    EXPECT_TRUE(f.value);

    // Without focus the key is left alone.
    f.h.window.focus.clear();
    // The value is true here, so a Space that got through would show as false.
    f.h.key(ui_toolkit::Key::Space);
    f.frame();
    EXPECT_TRUE(f.value);
}

}  // namespace
}  // namespace kestrune_ui_kit::choice
