// The sidebar's rows and icon buttons and the theme preview card: heights by
// density, cut labels with their tooltip, the card's bars and outline.
#include "vorlinth_app_widgets/sidebar_items.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using vorlinth_desktop_prefs::Density;

// Texts come in paint order, which puts a tooltip after the label it explains.
std::vector<std::string> sidebar_item_texts(const ui_toolkit::FrameOutput& out) {
    std::vector<std::string> texts;
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                texts.push_back(text->galley->shown_text());
    return texts;
}

// With no density set the row is 26 points high, the same as Default, yet current_density still
// reports "unset" and not Default.
TEST(SidebarItems, RowHeightFollowsTheDensity) {
    struct Case {
        std::optional<Density> density;
        float height;
    };
    const Case cases[] = {
        {std::nullopt, 26}, {Density::Comfortable, 30}, {Density::Default, 26}, {Density::Compact, 22}};
    for (const Case& c : cases) {
        // A new harness for each case, because the density is stored in its context and would
        // carry over to the unset case.
        ui_toolkit::testing::Harness h;
        if (c.density) set_density(h.ctx, *c.density);
        EXPECT_EQ(current_density(h.ctx), c.density);
        Rect row{}, icon{};
        h.frame([&](Ui& ui) {
            row = sidebar_nav_row(ui, AppIcon::GridView, "hosts", false).rect;
            icon = sidebar_icon_button(ui, AppIcon::GridView, "hosts", false).rect;
        });
        EXPECT_EQ(row.height(), c.height);
        // The row stretches over the full width on offer, while the icon button below keeps 34 x
        // 34 at every density.
        EXPECT_EQ(row.width(), 800);
        EXPECT_EQ(icon.size(), (ui_toolkit::Vec2{34, 34}));
    }
}

TEST(SidebarItems, SelectionAndHoverFills) {
    ui_toolkit::testing::Harness h;
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    bool selected = true;
    ui_toolkit::Response r{};
    // Runs one frame and returns the fill of each rectangle painted in it. `selected` and `r` are
    // captured by reference: a change to the flag shows in the next call, and the row's place is
    // known after the first.
    auto fills = [&] {
        const auto out = h.frame([&](Ui& ui) { r = sidebar_nav_row(ui, AppIcon::GridView, "hosts", selected); });
        std::vector<ui_toolkit::Color> colours;
        for (const auto& layer : out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* rect = std::get_if<ui_toolkit::RectShape>(&shape.shape)) colours.push_back(rect->fill);
        return colours;
    };
    EXPECT_EQ(fills(), std::vector{palette.accent_soft});
    selected = false;
    // An idle row paints no rectangle at all, not even a transparent one.
    EXPECT_TRUE(fills().empty());
    h.move(r.rect.center());
    // Runs a frame for the pointer move to take effect. Its fills are thrown away, and the hover
    // colour is checked in the frame after.
    fills();
    EXPECT_EQ(fills(), std::vector{palette.bg_hover});
}

// With the real text engine: a label wider than the row is cut with "…"
// and shown whole as the tooltip; a short one has no tooltip.
TEST(SidebarItems, LongLabelIsCutAndBecomesTheTooltip) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const std::string long_label = "아주 긴 이름의 이벤트 트리거와 포트 포워딩 규칙";
    // The callback reads this by reference, so assigning it later relabels the same row in the
    // same window.
    std::string label = long_label;
    Rect row{};
    auto w = app->open_window({.title = "sidebar rows", .size = {200, 80}},
                              [&](Ui& ui) { row = sidebar_nav_row(ui, AppIcon::Bell, label, false).rect; });
    // This frame is needed before the pointer can be aimed: `row` is empty until the row has been
    // drawn once.
    app->step(true);
    app->input(w)->push(ui_toolkit::PointerMoved{row.center()});
    app->step(true);
    app->step(true);
    auto texts = sidebar_item_texts(*app->last_output(w));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].ends_with("…")) << texts[0];
    EXPECT_EQ(texts[1], long_label);

    // The pointer hasn't moved and still rests on the row, so the missing tooltip comes from the
    // label now fitting, not from a lost hover.
    label = "호스트";
    app->step(true);
    texts = sidebar_item_texts(*app->last_output(w));
    EXPECT_EQ(texts, std::vector<std::string>{"호스트"});
}

TEST(SidebarItems, ThemeCardBarsAndOutline) {
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    vorlinth_terminal::TerminalColors colors{};
    colors.background = {10, 10, 10, 255};
    colors.foreground = {200, 200, 200, 255};
    // Each palette entry gets its own red value, ten times its index, so a painted colour tells
    // which entry it came from.
    for (std::size_t i = 0; i < colors.palette.size(); ++i)
        colors.palette[i] = {static_cast<std::uint8_t>(i * 10), 50, 50, 255};

    ui_toolkit::testing::Harness h;
    ui_toolkit::Response card{};
    float width = 40;
    // Returns whole shapes, not just fills, because the outline is checked as well. `width` is
    // read by reference in each frame, so one harness serves both card sizes.
    auto rects = [&] {
        const auto out = h.frame([&](Ui& ui) { card = theme_catalog_card(ui, colors, "Nord", false, width); });
        std::vector<ui_toolkit::RectShape> found;
        for (const auto& layer : out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* rect = std::get_if<ui_toolkit::RectShape>(&shape.shape)) found.push_back(*rect);
        return found;
    };
    // Narrower than 46 points: the prompt bar still ends 12 points from the
    // right edge.
    auto shapes = rects();
    EXPECT_EQ(card.rect.height(), 76);
    // Palette entry 2, from 2 * 10 = 20.
    const ui_toolkit::Color prompt{20, 50, 50, 255};
    bool prompt_seen = false;
    // The top edge is tested together with the colour, so other shapes filled from the same
    // palette entry aren't taken for the prompt bar.
    for (const auto& s : shapes)
        if (s.fill == prompt && s.rect.min.y == 13) {
            EXPECT_LE(s.rect.max.x, card.rect.max.x - 12);
            prompt_seen = true;
        }
    // Without this the loop above would also pass when no bar was painted.
    EXPECT_TRUE(prompt_seen);
    for (const auto& s : shapes)
        EXPECT_LE(s.rect.max.x, card.rect.max.x) << s.rect.min.x;

    width = 160;
    shapes = rects();
    // The card's own rectangle is painted first and carries the outline, so shapes[0] is the one
    // to look at. A shape painted under it would break these checks.
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes[0].fill, palette.bg_surface);
    EXPECT_EQ(shapes[0].stroke.color, palette.border_strong);
    EXPECT_EQ(shapes[0].stroke.width, 1);
    h.move(card.rect.center());
    // One frame to take in the pointer move. The result is discarded, and the next call shows the
    // hovered card.
    rects();
    shapes = rects();
    // Hovering changes only the outline's colour: the fill and the one-point width stay as they
    // were.
    EXPECT_EQ(shapes[0].fill, palette.bg_surface);
    EXPECT_EQ(shapes[0].stroke.color, palette.accent);
    EXPECT_EQ(shapes[0].stroke.width, 1);
    // The dimmer line is the foreground at 60 %, premultiplied.
    bool dim_seen = false;
    // 200 * 0.6 = 120 for each colour channel and 255 * 0.6 = 153 for alpha. An unmultiplied
    // colour would still have 200 in its channels and not match.
    for (const auto& s : shapes)
        dim_seen = dim_seen || (s.rect.min.y == 22 && s.fill == ui_toolkit::Color{120, 120, 120, 153});
    EXPECT_TRUE(dim_seen);
}

// The rows, rail buttons, theme cards and app buttons painted headless in
// both palettes (saved where UI_TOOLKIT_SCREENSHOTS points).
TEST(SidebarItems, Screenshot) {
    for (bool dark : {false, true}) {
        auto app = test_shots::styled_headless_app(dark);
        // Read from the styled application's context, so it follows `dark` and can be compared
        // with the pixel at the end.
        const auto palette = kestrune_ui_kit::current_palette(app->context());
        const auto* dracula = vorlinth_terminal::find_terminal_theme("vscode-dracula");
        // The lookup may return null. The first theme of the catalogue then stands in, so the
        // picture doesn't hang on one theme being present.
        const auto colors = dracula ? dracula->colors : vorlinth_terminal::terminal_theme_catalogue().front().colors;
        Rect selected_row{};
        auto w = app->open_window({.title = "sidebar items", .size = {520, 300}}, [&](Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
            // The three scopes use window coordinates and don't overlap: x 8 to 208, 220 to 260
            // and 272 to 512 in a 520-point window. A new column needs a wider window.
            ui.scope(ui.make_id("rows"), {{8, 8}, {208, 292}}, ui.clip_rect(), [&](Ui& col) {
                col.set_spacing(1);
                // Its rectangle is kept for the pixel check after the frame.
                selected_row = sidebar_nav_row(col, AppIcon::GridView, "호스트", true).rect;
                sidebar_nav_row(col, AppIcon::Key, "키체인", false);
                sidebar_nav_row(col, AppIcon::Bell, "아주 긴 이름의 이벤트 트리거와 포트 포워딩", false);
                col.add_space(8);
                icon_text_button(col, ButtonStyle::Primary, AppIcon::Plus, "새 호스트", true, 34);
                icon_text_button(col, ButtonStyle::Secondary, AppIcon::Trash, "삭제", true, 28);
                icon_text_button(col, ButtonStyle::Danger, AppIcon::None, "연결 끊기", true, 28);
                icon_text_button(col, ButtonStyle::Primary, AppIcon::None, "저장", false, 28);
            });
            ui.scope(ui.make_id("rail"), {{220, 8}, {260, 292}}, ui.clip_rect(), [&](Ui& col) {
                col.set_spacing(2);
                sidebar_icon_button(col, AppIcon::PanelLeft, "사이드바 펼치기", false);
                sidebar_icon_button(col, AppIcon::GridView, "호스트", true);
                sidebar_icon_button(col, AppIcon::Key, "키체인", false);
                app_icon_button(col, AppIcon::Bell, "공지사항", true, 34, false);
                app_icon_button(col, AppIcon::Trash, "삭제", true, 22, false);
            });
            ui.scope(ui.make_id("cards"), {{272, 8}, {512, 292}}, ui.clip_rect(), [&](Ui& col) {
                theme_catalog_card(col, colors, dracula ? dracula->name : "theme", true, 160);
                theme_catalog_card(col, colors, "A theme with a very long name indeed", false, 160);
                // The narrow width again, to show in the picture how the bars fit a 40-point card.
                theme_catalog_card(col, colors, "narrow", false, 40);
            });
        });
        app->step(true);
        auto shot = app->screenshot(w, 1);
        // Here the image is required, since a pixel of it is read below.
        ASSERT_TRUE(shot.has_value());
        test_shots::save_widget_shot(*shot, dark ? "sidebar-items-dark" : "sidebar-items-light");
        // Sampled 6 points in from the left at mid-height, where the plain fill must show. An icon
        // or label reaching that spot would change the colour.
        EXPECT_EQ(shot->pixel(static_cast<int>(selected_row.min.x + 6), static_cast<int>(selected_row.center().y)),
                  palette.accent_soft);
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
