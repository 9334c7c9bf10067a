/*
 * Draws one crowded scene of menu rows, a language list, a context menu and toasts in a headless
 * application, once for each pairing of dark or light theme with zoom 1 or 2. The scene and the
 * test body share state both ways: drawing records where the language button landed, and the test
 * sets a flag that the next draw turns into a focus request. Frames must therefore be stepped in
 * order: one to lay out, then the click, then focus, then the key. The finished output is searched
 * for labels and missing glyphs before a screenshot is taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Menu entries of every kind, a language list, a context menu and toasts.
struct MenusScene {
    std::vector<std::string> languages = {"한국어", "English", "日本語", "Deutsch"};
    // Filled in by each draw, so both rectangles are empty until the first frame has run.
    Rect focus_rect{};
    Rect language_button{};
    // Set by the test body after drawing, and sticky: one text with a missing glyph is enough.
    bool missing = false;
    // One-shot request from the test, cleared by the draw that honours it, so focus is not pulled
    // back to the row on later frames.
    bool focus_row = false;

    // The rows sit 4 points inside the painted panel: its left edge 20 becomes 24 and its width
    // 260 becomes 252. The panel is painted first so that the rows are drawn over it.
    void entries(Ui& ui, const WidgetTheme& t) {
        auto p = ui.painter();
        p.rect(Rect::from_min_size({20, 20}, {260, 290}), 8, t.surface, {1, t.border});
        ui.child(Rect::from_min_size({24, 24}, {252, 290}), Id::from("render-menu"), [&](Ui& ui) {
            ui.set_spacing(0);
            menu::item(ui, t, {.icon = icon_callback(ui.ctx(), Icon::Plus), .label = "새 연결", .shortcut = "ctrl+n"});
            menu::item(ui, t, {.icon = icon_callback(ui.ctx(), Icon::Home), .label = "최근 항목", .submenu = true});
            menu::item(ui, t, {.label = "상태 표시줄", .check_state = true});
            menu::item(ui, t, {.label = "세부 정보", .detail = "3개", .check_state = false});
            menu::separator(ui, t);
            menu::item(ui, t, {.label = "사용할 수 없음", .shortcut = "ctrl+shift+d / f5", .enabled = false});
            menu::item(ui, t, {.label = "아주 긴 메뉴 항목 이름은 줄임표로 잘립니다 Very long entry", .shortcut = "alt+x"});
            menu::item(ui, t, {.icon = icon_callback(ui.ctx(), Icon::Close), .label = "삭제", .danger = true});
        });
    }
    void draw(Ui& ui, const WidgetTheme& t, bool dark) {
        apply_theme_style(ui, dark);
        ui.painter().rect(ui.screen_rect(), 0, t.inset);
        entries(ui, t);
        ui.child(Rect::from_min_size({560, 20}, {180, 40}), Id::from("render-lang"), [&](Ui& ui) {
            // Index 0 marks 한국어 as the current language, which leaves 日本語 as a label the test can
            // look for in the opened list.
            auto out = menu::language_menu(ui, t, icon_callback(ui.ctx(), Icon::Monitor), languages, 0, "언어");
            language_button = out.response.rect;
        });
        ui.child(Rect::from_min_size({300, 200}, {200, 30}), Id::from("render-ctx"), [&](Ui& ui) {
            const Rect r = ui.allocate({180, 28});
            // The row has to be able to take focus, because the test opens its menu from the
            // keyboard and not with a right click.
            auto resp = ui.interact(r, Id::from("render-ctx-row"), ui_toolkit::Sense::focusable());
            if (std::exchange(focus_row, false)) ui.request_focus(resp.id);
            focus_rect = r;
            ui.painter().rect(r, 6, t.surface, {1, t.border});
            menu::context_menu(ui, resp, [&](Ui& ui) {
                // The background must be painted before the items, yet the area's size comes from
                // an earlier layout. When no such rectangle exists yet, the background is left out
                // for that frame.
                if (auto last = ui.last_area_rect(Id::from("render-ctx-row").with("context_menu")))
                    ui.painter().rect(*last, 8, t.surface, {1, t.border});
                ui.allocate({160, 0});
                ui.set_spacing(0);
                menu::item(ui, t, {.label = "복사", .shortcut = "ctrl+c"});
                menu::item(ui, t, {.label = "이름 바꾸기", .shortcut = "f2"});
            });
        });
        const std::vector<toast::ToastView> views = {
            {.message = "파일을 복사했습니다", .detail = "3개 항목 · 12 MB", .shown_at = -10, .level = 1, .pinned = true},
            {.action_label = std::string("다시 시작"), .message = "업데이트가 준비되었습니다", .shown_at = -10, .level = 2},
            {.message = "연결이 끊어졌습니다: 호스트가 응답하지 않습니다. 네트워크 설정을 확인하세요.", .shown_at = -10, .level = 3},
        };
        // The toasts get their status icons through this callback, which needs the frame's context
        // and so captures the Ui by reference.
        toast::show_bottom_right(ui, 12, t, views, [&ui](ui_toolkit::Painter& p, Rect r, std::uint8_t level, Color c) {
            paint_status_icon(ui.ctx(), p, r, level, c);
        });
    }
};

TEST(MenusRender, EntriesListsContextMenuAndToastsAtOneAndTwoTimes) {
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            // A new application for each combination keeps an open menu or the focus of one pass
            // out of the next.
            auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
            app->context().set_zoom(scale);
            MenusScene scene;
            const WidgetTheme theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
            auto w = app->open_window({.title = "menus", .size = {760, 520}},
                                      [&](Ui& ui) { scene.draw(ui, theme, dark); });
            // The first frame only lays the scene out. Without it language_button would still be
            // an empty rectangle and the click below would miss.
            app->step(true);
            // Press and release are both queued before a frame runs, and two frames follow so that
            // what the click opens has been drawn.
            const auto click = [&](Vec2 at) {
                app->input(w)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 1);
                app->input(w)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 1);
                app->step(true);
                app->step(true);
            };
            click(scene.language_button.center());
            // The flag is read inside draw, so a frame has to pass before the key event, or
            // Shift+F10 would arrive with the row not yet focused.
            scene.focus_row = true;
            app->step(true);
            app->input(w)->push(ui_toolkit::KeyEvent{ui_toolkit::Key::F10, ui_toolkit::Modifiers::with_shift(), true});
            app->step(true);
            app->step(true);
            const auto* out = app->last_output(w);
            ASSERT_TRUE(out);
            bool context_shown = false, list_shown = false;
            // Labels are compared whole, so the toast text 파일을 복사했습니다 does not count as the menu
            // entry 복사.
            for (const auto& a : out->access) {
                context_shown |= a.label == "복사";
                list_shown |= a.label == "日本語";
            }
            EXPECT_TRUE(list_shown);
            EXPECT_TRUE(context_shown) << "Shift+F10 on the focused row";
            for (const auto& layer : out->layers)
                for (const auto& s : layer.shapes)
                    if (auto* text = std::get_if<ui_toolkit::TextShape>(&s.shape))
                        scene.missing |= text->galley->has_missing_glyphs();
            EXPECT_FALSE(scene.missing);
            auto shot = app->screenshot(w, 1);
            ASSERT_TRUE(shot);
            // The picture is measured in pixels, not points: at zoom 2 the 760 point window gives
            // 1520.
            EXPECT_EQ(shot->width, static_cast<int>(760 * scale));
            // Pictures are written only when the variable names a directory, for example as
            // menus-dark-2x.png. The result of saving is ignored, so a failed write does not fail
            // the test.
            if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
                (void)ui_toolkit::save_png(*shot, std::string(dir) + "/menus-" + (dark ? "dark" : "light") +
                                                      (scale == 1 ? "-1x" : "-2x") + ".png");
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
