// The app's buttons and fields: sizes, colours by style and state, the
// icon square of icon buttons, and the segmented control's clicks.
#include "vorlinth_app_widgets/app_buttons.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using kestrune_ui_kit::Palette;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// A primary button (the pages' "새 트리거", "연결 추가") shows the pointer
// over it and a press on it in either theme: a light palette's accent and
// strong accent are one colour, so a hover blended between the two would
// show nothing there.
TEST(AppButtons, APrimaryButtonShowsItsHoverAndItsPressInBothThemes) {
    // Each theme gets its own app and window, so no pointer state carries over from one to the
    // other.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        auto app = test_shots::styled_headless_app(dark);
        Rect button{};
        const auto window = app->open_window({.title = "primary", .size = {300, 80}}, [&](Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_panel);
            ui.child(Rect::from_min_size({20, 20}, {260, 40}), ui.make_id("row"), [&](Ui& row) {
                // The rect is kept outside the frame because the pointer positions and the sampled
                // pixel are worked out from it. It stays empty until the first step has drawn the
                // button.
                button = icon_text_button(row, ButtonStyle::Primary, AppIcon::Plus, "새 트리거", true, 34).rect;
            });
        });
        // Two frames, then a point of the fill between the button's edge and
        // its icon; the picture kept as "<name>-<theme>".
        const auto fill_after = [&](const std::string& name) {
            app->step(true);
            app->step(true);
            const auto shot = *app->screenshot(window, 1);
            if (!name.empty()) test_shots::save_widget_shot(shot, name + (dark ? "-dark" : "-light"));
            return shot.pixel(static_cast<int>(button.min.x) + 4, static_cast<int>(button.center().y));
        };
        // This call has to come before the input: it takes the resting colour, and its frames also
        // fill in the rect whose centre the pointer then moves to.
        const ui_toolkit::Color rest = fill_after("");
        app->input(window)->push(ui_toolkit::PointerMoved{button.center()});
        const ui_toolkit::Color hover = fill_after("primary-hover");
        app->input(window)->pointer_button(button.center(), ui_toolkit::PointerButton::Primary, true, 0);
        const ui_toolkit::Color held = fill_after("primary-pressed");
        app->input(window)->pointer_button(button.center(), ui_toolkit::PointerButton::Primary, false, 0.1);
        app->step(true);
        // Each state is compared with the one before it rather than with a fixed colour, so the
        // same checks serve both palettes. The held colour is not compared with the resting one,
        // because the two may be equal: in the light palette a pressed primary button shows its
        // plain fill again.
        EXPECT_NE(hover, rest) << "the pointer over it";
        EXPECT_NE(held, hover) << "held down";
        app->close_window(window);
    }
}

// The fake text engine: every byte 8 points wide, rows 16 high.
TEST(AppButtons, SizesByIconAndHeight) {
    struct Case {
        AppIcon icon;
        std::string label;
        float min_height;
        Vec2 size;
    };
    // The label "abcd" is 4 bytes of 8 points, so 32 wide. Without an icon the button adds 24.
    // With one it adds 46 at minimum heights 20 and 28, and 48 at 34. The last case asks for 20
    // but gets the text row's 16 plus 8, so 24.
    const Case cases[] = {
        {AppIcon::None, "", 28, {24, 28}},          {AppIcon::None, "abcd", 34, {32 + 24, 34}},
        {AppIcon::Plus, "abcd", 28, {32 + 46, 28}}, {AppIcon::Plus, "abcd", 34, {32 + 48, 34}},
        {AppIcon::Plus, "abcd", 20, {32 + 46, 24}},  // the label's height + 8 wins
    };
    ui_toolkit::testing::Harness h;
    h.frame([&](Ui& ui) {
        for (const Case& c : cases) {
            const auto r = icon_text_button(ui, ButtonStyle::Secondary, c.icon, c.label, true, c.min_height);
            EXPECT_EQ(r.rect.size(), c.size) << c.label << " " << c.min_height;
        }
        // The size function takes no height. Its results agree with a 34-point button: 32 + 48 =
        // 80 wide with an icon, and 24 wide for an empty label without one.
        EXPECT_EQ(icon_text_button_size(ui, true, "abcd"), (Vec2{80, 34}));
        EXPECT_EQ(icon_text_button_size(ui, false, ""), (Vec2{24, 34}));
    });
}

TEST(AppButtons, ColoursByStyleAndState) {
    const Palette p = kestrune_ui_kit::builtin_light_palette();
    // The three flags are enabled, hovered and pressed, in that order.
    const auto primary = app_button_colors(p, ButtonStyle::Primary, true, false, false);
    EXPECT_EQ(primary.fill, p.accent_strong);
    EXPECT_EQ(primary.label, p.on_accent);
    EXPECT_EQ(primary.stroke_width, 0);
    // The kit's primary colours: held down, the hovered button shows its
    // plain fill again.
    const auto theme = kestrune_ui_kit::widget_theme(p);
    // All four combinations are compared with the kit's own function instead of fixed colours, so
    // a change to the kit's primary fill must show up in the app's buttons too.
    for (const bool hovered : {false, true})
        for (const bool pressed : {false, true})
            EXPECT_EQ(
                app_button_colors(p, ButtonStyle::Primary, true, hovered, pressed).fill,
                kestrune_ui_kit::button_colors(theme, kestrune_ui_kit::ButtonKind::Primary, true, hovered, pressed)
                    .fill)
                << hovered << pressed;
    EXPECT_EQ(app_button_colors(p, ButtonStyle::Primary, true, true, true).fill, p.accent_strong);

    const auto danger = app_button_colors(p, ButtonStyle::Danger, true, false, false);
    // A danger button uses one colour at three strengths: 0.14 for the fill, 0.6 for the outline
    // and unfaded for the label. Hovering raises the fill to 0.25.
    EXPECT_EQ(danger.fill, p.danger.faded(0.14f));
    EXPECT_LT(danger.fill.a, 255);
    EXPECT_EQ(danger.stroke, p.danger.faded(0.6f));
    EXPECT_EQ(danger.label, p.danger);
    EXPECT_EQ(app_button_colors(p, ButtonStyle::Danger, true, true, false).fill, p.danger.faded(0.25f));

    const auto ghost = app_button_colors(p, ButtonStyle::Ghost, true, false, false);
    EXPECT_EQ(ghost.fill.a, 0);
    EXPECT_EQ(ghost.label, p.text_muted);
    EXPECT_EQ(app_button_colors(p, ButtonStyle::Ghost, true, true, false).label, p.text);

    // Being disabled wins over hovering and pressing, which are both passed as true here. The fill
    // goes and the label turns faint in each of the four styles; the outline is 1 wide except for
    // Ghost, which has none.
    for (ButtonStyle style : {ButtonStyle::Primary, ButtonStyle::Secondary, ButtonStyle::Ghost, ButtonStyle::Danger}) {
        const auto off = app_button_colors(p, style, false, true, true);
        EXPECT_EQ(off.fill.a, 0) << static_cast<int>(style);
        EXPECT_EQ(off.label, p.text_faint) << static_cast<int>(style);
        EXPECT_EQ(off.stroke_width, style == ButtonStyle::Ghost ? 0 : 1) << static_cast<int>(style);
    }
    // The disabled outline lies halfway between the two border colours.
    EXPECT_EQ(app_button_colors(p, ButtonStyle::Primary, false, false, false).stroke,
              kestrune_ui_kit::mix(p.border_strong, p.border, 0.5f));
}

TEST(AppButtons, IconKindColours) {
    const Palette p = kestrune_ui_kit::builtin_dark_palette();
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::Trash), p.danger);
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::Disconnect), p.danger);
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::Folder), p.caution);
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::FolderPlus), p.caution);
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::Play), p.accent);
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::Check), p.success);
    EXPECT_EQ(app_icon_kind_color(p, AppIcon::Warning), p.warning);
    // An icon without a colour of its own gives nullopt, which leaves the choice to the caller.
    EXPECT_FALSE(app_icon_kind_color(p, AppIcon::Plus).has_value());
}

TEST(AppButtons, IconSquareBySide) {
    // The rule worked out below, half of the rounded 0.56 of the side, does not hold for the
    // larger sizes. It would give round(17.92) / 2 = 9 for 32 and round(19.04) / 2 = 9.5 for 34,
    // where 8 and 9 are expected.
    EXPECT_EQ(app_icon_half_side(34), 9);
    EXPECT_EQ(app_icon_half_side(32), 8);
    EXPECT_EQ(app_icon_half_side(28), 8);
    EXPECT_EQ(app_icon_half_side(26), 7.5f);  // round(14.56) / 2
    EXPECT_EQ(app_icon_half_side(22), 6);     // round(12.32) / 2
}

// A disabled button senses hovering only: clicks never reach the caller.
TEST(AppButtons, DisabledButtonsTakeNoClicks) {
    for (bool enabled : {true, false}) {
        ui_toolkit::testing::Harness h;
        ui_toolkit::Response text{}, icon{};
        auto frame = [&] {
            h.frame([&](Ui& ui) {
                text = icon_text_button(ui, ButtonStyle::Primary, AppIcon::None, "go", enabled, 34);
                icon = app_icon_button(ui, AppIcon::Trash, "delete", enabled, 28, false);
            });
        };
        // The first frame only supplies the rects to click on. A click is reported by the frame
        // that runs after it, and each frame overwrites both responses, so a response has to be
        // read before the next frame.
        frame();
        h.click(text.rect.center());
        frame();
        EXPECT_EQ(text.clicked, enabled);
        h.click(icon.rect.center());
        frame();
        EXPECT_EQ(icon.clicked, enabled);
    }
}

TEST(AppFields, SegmentedControlChangesOnlyOnAnotherSegment) {
    ui_toolkit::testing::Harness h;
    const std::vector<std::string> labels{"a", "b", "c"};
    std::size_t selected = 0;
    bool changed = false;
    auto frame = [&](std::span<const std::string> shown) {
        // The control writes the clicked index into selected and returns whether it changed, so
        // both are checked after each click.
        return h.frame([&](Ui& ui) { changed = segmented_control(ui, shown, selected, 300, 30); });
    };
    frame(labels);
    h.click({50, 15});  // the selected first segment
    frame(labels);
    EXPECT_FALSE(changed);
    EXPECT_EQ(selected, 0u);
    // Three labels share 300 points, 100 each, so x 250 falls in the third segment, index 2.
    h.click({250, 15});
    frame(labels);
    EXPECT_TRUE(changed);
    EXPECT_EQ(selected, 2u);

    // No labels: the track alone, and no change whatever is clicked.
    const auto out = frame({});
    // The selected index is still 2 here, past the end of the empty list, so the control must also
    // cope with an index that has no segment.
    h.click({150, 15});
    frame({});
    EXPECT_FALSE(changed);
    std::size_t rects = 0;
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            rects += std::holds_alternative<ui_toolkit::RectShape>(shape.shape) ? 1 : 0;
    // Rect shapes are counted over all layers, so a highlight drawn for a segment that does not
    // exist would raise the count above the track's one.
    EXPECT_EQ(rects, 1u);
}

TEST(AppFields, SearchFieldTakesTheExactSize) {
    ui_toolkit::testing::Harness h;
    std::string text = "web";
    ui_toolkit::Response r{};
    // The size asked for is that of the whole field, and the text already in it must not change
    // it.
    h.frame([&](Ui& ui) { r = search_field(ui, text, "호스트 검색", 240, 28); });
    EXPECT_EQ(r.rect.width(), 240);
    EXPECT_EQ(r.rect.height(), 28);
}

}  // namespace
}  // namespace vorlinth_app_widgets
