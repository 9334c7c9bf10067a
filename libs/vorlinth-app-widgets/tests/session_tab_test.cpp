// One tab of the top strip: its width, its cut title and what clicks and
// keys on it report.
#include "vorlinth_app_widgets/session_tab.hpp"

#include <gtest/gtest.h>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/splitter.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// Built once on first use and kept for the whole run, so the returned reference stays valid.
const kestrune_ui_kit::WidgetTheme& tab_test_theme() {
    static const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
    return theme;
}

TEST(SessionTab, WidthTable) {
    // The fake engine makes every byte 8 points wide: "abcd" is 32.
    struct Case {
        TabFace face;
        float width;
    };
    // A plain session tab adds 24 + 12 to its title. A close button turns the 12 into 31, and the
    // Vaults kind turns the 24 into 33. In the fourth sum the second 24 is the badge, three bytes
    // of 8 points. Sixty bytes would need 480 points, so the last case ends at the cap of 220.
    const Case cases[] = {
        {{.title = "abcd", .kind = TabKind::Session}, 32 + 24 + 12},
        {{.title = "abcd", .kind = TabKind::Vaults}, 32 + 33 + 12},
        {{.title = "abcd", .kind = TabKind::Session, .closable = true}, 32 + 24 + 31},
        {{.title = "abcd", .badge = "SSH", .has_marker = true, .kind = TabKind::Sftp, .os_logo = OsLogo::Ubuntu},
         32 + 24 + 7 + 24 + 21 + 12 + 18},
        {{.title = std::string(60, 'x'), .kind = TabKind::Session, .closable = true}, 220},
    };
    ui_toolkit::testing::Harness h;
    h.frame([&](Ui& ui) {
        for (const Case& c : cases)
            EXPECT_EQ(session_tab_width(ui, c.face), c.width) << c.face.title;
    });
}

// Session and serial tabs warn that closing disconnects. The SFTP text says that hiding the tab
// keeps the connection and running transfers, and the host monitor has just the word for close.
TEST(SessionTab, CloseTooltipByKind) {
    EXPECT_EQ(close_tab_tooltip(TabKind::Session), "닫기 — 연결 끊기");
    EXPECT_EQ(close_tab_tooltip(TabKind::Serial), "닫기 — 연결 끊기");
    EXPECT_EQ(close_tab_tooltip(TabKind::Sftp), "탭을 숨겨도 연결과 진행 중인 전송은 유지됩니다");
    EXPECT_EQ(close_tab_tooltip(TabKind::HostMonitor), "닫기");
}

// A closable session tab at the window's top left: 8 * 5 + 24 + 31 = 95
// points wide, its close square from x 71 to 89.
struct TabBench {
    ui_toolkit::testing::Harness h;
    TabFace face{.title = "web-1", .kind = TabKind::Session, .closable = true};
    TabResult last{};
    ui_toolkit::FrameOutput out{};
    // Input queued on h before the call is handled in this frame, and last holds what the tab
    // reported for it. h lives across calls, so pointer position and focus carry over.
    void frame() {
        out = h.frame([&](Ui& ui) { last = paint_session_tab(ui, tab_test_theme(), face, false); });
    }
};

TEST(SessionTab, ClicksAndKeysReportCloseOrActivate) {
    {
        TabBench b;
        b.frame();
        EXPECT_EQ(b.last.response.rect, (Rect{{0, 0}, {95, 32}}));
        // The pointer arrives one frame ahead of the click, so the close square is already hovered
        // when the button goes down.
        b.h.move({80, 16});
        b.frame();
        b.h.click({80, 16});
        b.frame();
        EXPECT_TRUE(b.last.close);
        EXPECT_FALSE(b.last.activate);
        // x = 30 lies left of the close square, so this click selects the tab and must not report
        // a close as well.
        b.h.click({30, 16});
        b.frame();
        EXPECT_TRUE(b.last.activate);
        EXPECT_FALSE(b.last.close);
    }
    for (bool closable : {true, false}) {
        TabBench b;
        // closable governs only the close square: a middle click closes a tab without one too.
        b.face.closable = closable;
        b.frame();
        b.h.press({20, 16}, ui_toolkit::PointerButton::Middle);
        b.h.release({20, 16}, ui_toolkit::PointerButton::Middle);
        b.frame();
        EXPECT_TRUE(b.last.close) << closable;
        EXPECT_FALSE(b.last.activate) << closable;
    }
    for (ui_toolkit::Key key : {ui_toolkit::Key::Enter, ui_toolkit::Key::Space}) {
        TabBench b;
        b.frame();
        // The id comes from the first frame's response, and the focus shows in the next frame.
        // Checking it first keeps a lost focus from looking like a key that does nothing.
        b.h.window.focus.request(b.last.response.id);
        b.frame();
        ASSERT_TRUE(b.last.response.has_focus);
        b.h.key(key);
        b.frame();
        EXPECT_TRUE(b.last.activate) << static_cast<int>(key);
    }
}

TEST(SessionTab, PulsingDotAsksForARepaintEvery80Ms) {
    TabBench b;
    b.face.has_dot = true;
    b.face.pulsing = true;
    b.frame();
    ASSERT_TRUE(b.out.repaint_after.has_value());
    EXPECT_NEAR(*b.out.repaint_after, 0.08, 1e-9);
    // The dot itself stays. Only the pulse needs new frames, so without it the tab must not ask
    // for a repaint.
    b.face.pulsing = false;
    b.frame();
    EXPECT_FALSE(b.out.repaint_after.has_value());
}

// With the real text engine: a long title is cut with "…" inside the tab,
// and the bold selected title does not widen it.
TEST(SessionTab, LongTitleIsCutAndSelectionKeepsTheWidth) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const TabFace face{
        .title = "production-database-replica-07.internal.example.net", .kind = TabKind::Session, .closable = true};
    const TabFace short_face{.title = "web-1", .kind = TabKind::Session, .closable = true};
    float plain = 0, bold = 0, short_plain = 0, short_bold = 0;
    TabResult shown{};
    auto w = app->open_window({.title = "tabs", .size = {400, 60}}, [&](Ui& ui) {
        plain = session_tab_width(ui, face);
        short_plain = session_tab_width(ui, short_face);
        shown = paint_session_tab(ui, tab_test_theme(), face, true);
        bold = shown.response.rect.width();
        short_bold = paint_session_tab(ui, tab_test_theme(), short_face, true).response.rect.width();
    });
    app->step(true);
    EXPECT_EQ(plain, 220);
    EXPECT_EQ(bold, plain);
    // Both long widths end at the 220 cap and would agree even if bold text were wider, so the
    // short title is the real test.
    EXPECT_EQ(short_bold, short_plain);
    // The checks in the loop run only when the title is found, so this flag catches a title that
    // was not painted.
    bool cut = false;
    for (const auto& layer : app->last_output(w)->layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape);
                text && text->galley->shown_text().starts_with("production")) {
                EXPECT_TRUE(text->galley->shown_text().ends_with("…")) << text->galley->shown_text();
                // The last 31 points belong to the close button, and the text must end before
                // them; half a point allows for rounding.
                EXPECT_LE(text->pos.x + text->galley->size.x, shown.response.rect.max.x - 31 + 0.5f);
                cut = true;
            }
    EXPECT_TRUE(cut);
}

}  // namespace
}  // namespace vorlinth_app_widgets

namespace vorlinth_app_widgets {
namespace {

// A strip of tabs over a split, painted headless (saved where
// UI_TOOLKIT_SCREENSHOTS points): the selected tab's underline must show in
// the accent colour.
TEST(SessionTab, StripScreenshot) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto& theme = tab_test_theme();
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    float split = 0.5f;
    Rect selected_rect{};
    auto w = app->open_window({.title = "tab strip", .size = {640, 200}}, [&](Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, palette.bg_app);
        const TabFace faces[] = {
            {.title = "호스트", .kind = TabKind::Vaults, .icon = AppIcon::Vault},
            {.title = "web-1",
             .badge = "SSH",
             .has_dot = true,
             .dot_color = palette.success,
             .closable = true,
             .os_logo = OsLogo::Ubuntu},
            {.title = "production-database-replica-07.internal",
             .has_dot = true,
             .dot_color = palette.warning,
             .pulsing = true,
             .closable = true},
            {.title = "ttyUSB0", .kind = TabKind::Serial, .closable = true},
        };
        float x = 8;
        for (std::size_t i = 0; i < std::size(faces); ++i) {
            // Each tab is measured first and then gets exactly that width. The index in the id
            // keeps the tabs apart, since the same code paints them all.
            const float width = session_tab_width(ui, faces[i]);
            ui.scope(ui.make_id("tab").with(i), {{x, 8}, {x + width, 40}}, ui.clip_rect(), [&](Ui& tab) {
                const auto r = paint_session_tab(tab, theme, faces[i], i == 1);
                if (i == 1) selected_rect = r.response.rect;
            });
            x += width + 2;
        }
        // The split is in the picture only; no check below looks at it.
        const Splitter splitter{.value_min = 0.25f,
                                .value_max = 0.75f,
                                .id = ui_toolkit::Id::from("shot-split"),
                                .first_min = 100,
                                .second_min = 100};
        splitter.show(ui, {{8, 56}, {632, 192}}, split, palette.border, palette.accent, theme);
    });
    app->step(true);
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot.has_value());
    test_shots::save_widget_shot(*shot, "session-tabs");
    // The screenshot has one pixel per point, so layout positions serve as pixel positions. The
    // underline is sampled one pixel above the tab's bottom edge.
    const auto underline =
        shot->pixel(static_cast<int>(selected_rect.center().x), static_cast<int>(selected_rect.max.y - 1));
    EXPECT_EQ(underline, theme.accent);
    // The logo's disc sits in the 14-point square after the state dot.
    const Rect logo = Rect::from_min_size({selected_rect.min.x + 24, selected_rect.center().y - 7}, {14, 14});
    // The first shape is the background disc. Taking its colour from os_logo_shapes keeps this
    // check in step with the logo.
    const auto disc = os_logo_shapes(logo, static_cast<std::uint8_t>(OsLogo::Ubuntu)).front().color;
    // Only exact matches count, so blended edges and the white parts drop out; more than 20 of the
    // 196 pixels are enough.
    int disc_pixels = 0;
    for (int y = static_cast<int>(logo.min.y); y < static_cast<int>(logo.max.y); ++y)
        for (int x = static_cast<int>(logo.min.x); x < static_cast<int>(logo.max.x); ++x)
            disc_pixels += shot->pixel(x, y) == disc ? 1 : 0;
    EXPECT_GT(disc_pixels, 20);
    // The vaults tab's title fits the width measured for it: no ellipsis.
    bool found = false;
    for (const auto& layer : app->last_output(w)->layers) {
        for (const auto& shape : layer.shapes) {
            const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape);
            // The first two syllables also find a cut title such as "호스…", which then fails the
            // comparison.
            if (text && text->galley->shown_text().starts_with("호스")) {
                EXPECT_EQ(text->galley->shown_text(), "호스트");
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vorlinth_app_widgets
