// The small pieces of the library pages drawn headless: card text layouts,
// the copy menu, the warning line, the colour swatch row and the host
// drawer's login section, with screenshots of the last two.
#include <gtest/gtest.h>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/card_text.hpp"
#include "vorlinth_app_widgets/colour_swatch_row.hpp"
#include "vorlinth_app_widgets/host_auth_section.hpp"
#include "vorlinth_app_widgets/text_copy_menu.hpp"
#include "vorlinth_app_widgets/warning_notice_line.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// Holds one headless window and redraws it through whatever draw holds at the time. A test builds
// the harness, sets draw and perhaps width, runs frames, then reads nodes or shapes from the last
// output. The window callback keeps a pointer to this object, so a harness must stay at one
// address for as long as its app steps.
struct PiecesHarness {
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    std::function<void(Ui&)> draw{};
    // Read anew in each frame, so a test can set it after construction, as long as it does so
    // before the frame it checks.
    float width = 400;

    explicit PiecesHarness(bool dark = false) : app(test_shots::styled_headless_app(dark)) {
        // dark is captured by value because the constructor's parameter is gone by the time frames
        // run, while draw and width are reached through this.
        window = app->open_window({.title = "pieces", .size = {520, 320}}, [this, dark](Ui& ui) {
            // The app's own style: its 34-point interaction height among others.
            kestrune_ui_kit::apply_theme_style(ui, dark);
            ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_surface);
            // The origin (10, 10) is part of the expected positions: the warning line test adds 10
            // to its horizontal coordinates, so moving the child breaks it.
            ui.child(Rect::from_min_size({10, 10}, {width, 300}), ui.make_id("pieces"), [&](Ui& c) {
                // An empty std::function throws when called, so a frame that runs before a test
                // has set draw paints only the background.
                if (draw) draw(c);
            });
        });
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    const ui_toolkit::FrameOutput& out() const { return *app->last_output(window); }
    // Goes through the last output and returns the first node whose label matches exactly, or null
    // when there is none. The pointer belongs to that output, so look the node up again after each
    // step instead of keeping it.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : out().access)
            if (n.label == label) return &n;
        return nullptr;
    }
    // The move gets a frame of its own, so the widget under the point has been drawn with the
    // pointer there before the press arrives. Press and release then share one step, and out()
    // afterwards is the output of that very step, where copied_text is read.
    void click(ui_toolkit::Vec2 at) {
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        app->step(true);
    }
    // Press and release go into the same step. Callers run frames() afterwards when they need to
    // see the row drawn with the new state.
    void key(ui_toolkit::Key key) {
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .pressed = true});
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .pressed = false});
        app->step(true);
    }
    void shoot(const std::string& name) { test_shots::save_widget_shot(*app->screenshot(window, 1), name); }
};

TEST(CardText, OneElidedLineOfBothFontsAtLeastOnePointWide) {
    PiecesHarness h;
    // Layout needs the context that is only at hand inside draw, so the results are carried out in
    // shared pointers and checked after the frame.
    std::shared_ptr<const ui_toolkit::Galley> cut, zero, negative, mixed;
    h.draw = [&](Ui& ui) {
        const CardTextSection title{.text = "a very long credential name that never fits the card's text column"};
        // 120 points are far too few for this title, which forces the elision checked below.
        cut = single_line_text(ui.ctx(), std::span(&title, 1), 120);
        zero = single_line_text(ui.ctx(), std::span(&title, 1), 0);
        negative = single_line_text(ui.ctx(), std::span(&title, 1), -30);
        // The first section ends in a blank of its own. The joined text is expected to be exactly
        // the two strings in a row, so no separator is added between sections.
        const CardTextSection line[] = {
            {.family = ui_toolkit::proportional_family, .size = 12, .text = "로컬 · "},
            {.family = ui_toolkit::monospace_family, .size = 12, .text = "127.0.0.1:8080"}};
        mixed = single_line_text(ui.ctx(), line, 400);
    };
    h.frames(1);
    // All four are set by the one frame above. A null here means that draw never ran or a layout
    // gave nothing, and the checks below would then dereference null.
    ASSERT_TRUE(cut && zero && negative && mixed);
    EXPECT_EQ(cut->rows, 1u);
    EXPECT_TRUE(cut->elided);
    EXPECT_TRUE(cut->shown_text().ends_with("\u2026"));
    // The limit is the 120 asked for plus one point of slack.
    EXPECT_LE(cut->size.x, 121);
    EXPECT_EQ(zero->rows, 1u);
    EXPECT_EQ(zero->shown_text(), negative->shown_text()) << "0 and less both lay out at 1";
    EXPECT_EQ(mixed->rows, 1u);
    EXPECT_FALSE(mixed->elided);
    EXPECT_EQ(mixed->shown_text(), "로컬 · 127.0.0.1:8080");
}

TEST(CardText, HighlightedRangesMakeNoEmptySections) {
    const auto text_color = ui_toolkit::Color::rgb(10, 10, 10);
    const auto mark = ui_toolkit::Color::rgb(250, 200, 0);
    struct Case {
        const char* name;
        std::vector<LogMatch> ranges;
        std::vector<std::pair<std::string, bool>> sections;  // text, highlighted
    };
    // Ranges are half-open offsets into the 16 bytes of "error: disk full". With {0, 5} and {7,
    // 11} the text is cut at 0-5, 5-7, 7-11 and 11-16, which gives four sections with the
    // highlight alternating.
    const Case cases[] = {
        {"none", {}, {{"error: disk full", false}}},
        {"one at 0", {{0, 5}}, {{"error", true}, {": disk full", false}}},
        {"one at the end", {{12, 16}}, {{"error: disk ", false}, {"full", true}}},
        {"two inside", {{0, 5}, {7, 11}}, {{"error", true}, {": ", false}, {"disk", true}, {" full", false}}},
        {"the whole text", {{0, 16}}, {{"error: disk full", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto job = highlighted_text("error: disk full", c.ranges, 300, text_color, mark);
        // An empty section before a range at 0, or after one that ends at 16, would raise this
        // count. It is asserted first because the loop indexes job.sections by the expected
        // length.
        ASSERT_EQ(job.sections.size(), c.sections.size());
        for (std::size_t i = 0; i < c.sections.size(); ++i) {
            EXPECT_EQ(job.sections[i].text, c.sections[i].first);
            EXPECT_EQ(job.sections[i].format.background,
                      c.sections[i].second ? mark : ui_toolkit::Color::transparent());
            EXPECT_EQ(job.sections[i].format.family, ui_toolkit::monospace_family);
            EXPECT_EQ(job.sections[i].format.size, 12);
            EXPECT_EQ(job.sections[i].format.color, text_color);
        }
        EXPECT_EQ(job.wrap_width, 300);
    }
}

TEST(TextCopyMenu, TheSelectionEntryIsGreyedWithoutOneAndEachCopiesItsText) {
    PiecesHarness h;
    // draw captures this by reference, so assigning it later changes the menu from the next frame
    // on without setting draw again.
    std::optional<std::string_view> selection;
    h.draw = [&](Ui& ui) {
        text_copy_menu(ui, ui.make_id("copy-menu"), "sudo systemctl restart nginx", selection);
    };
    h.frames();
    const auto* part = h.node("선택 영역 복사");
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->enabled);
    EXPECT_GE(part->rect.width(), 232);
    h.click(part->rect.center());
    EXPECT_FALSE(h.out().copied_text) << "a greyed entry takes no click";
    h.click(h.node("복사")->rect.center());
    EXPECT_EQ(h.out().copied_text, "sudo systemctl restart nginx");

    selection = std::string_view("systemctl");
    // The entry's enabled flag comes from a drawn frame, so the menu has to be drawn with the new
    // selection before the lookup.
    h.frames();
    ASSERT_TRUE(h.node("선택 영역 복사")->enabled);
    h.click(h.node("선택 영역 복사")->rect.center());
    EXPECT_EQ(h.out().copied_text, "systemctl");
}

TEST(WarningNoticeLine, ALongMessageWrapsUnderItsTextWithTheIconAtTheTopLeft) {
    PiecesHarness h;
    h.width = 220;
    const std::string message = "로컬 파일은 휴지통을 거치지 않고 바로 지워집니다. 원격 항목은 되돌릴 수 없습니다.";
    h.draw = [&](Ui& ui) {
        warning_notice_line(ui, kestrune_ui_kit::current_palette(ui.ctx()), message);
    };
    h.frames();
    const auto* text = h.node(message);
    ASSERT_TRUE(text);
    EXPECT_FLOAT_EQ(text->rect.min.x, 10 + 16 + 8) << "the text column starts after the icon and the gap";
    EXPECT_GT(text->rect.height(), 30) << "wrapped onto more lines";
    // 230 is the right edge of the 220-point child that starts at 10, with half a point of slack.
    EXPECT_LE(text->rect.max.x, 10 + 220 + 0.5f);
    h.shoot("warning-notice-line-wrapped");
}

TEST(ColourSwatchRow, ClicksAndTheKeyboardChooseAndAnOutOfRangeValueRingsNothing) {
    PiecesHarness h;
    // The row has values 0 to 5, so 9 selects no swatch and the loop below expects all six
    // unselected.
    std::uint8_t value = 9;
    h.draw = [&](Ui& ui) { colour_swatch_row(ui, value); };
    h.frames();
    // Labels count from 1 and the value from 0: a click on "탭 색 3" stores 2.
    for (int i = 1; i <= 6; ++i) {
        const auto* swatch = h.node("탭 색 " + std::to_string(i));
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->selected, false);
        EXPECT_FLOAT_EQ(swatch->rect.width(), 22);
    }
    // With a width of 22 and this gap of 8, neighbouring swatches start 30 points apart.
    EXPECT_FLOAT_EQ(h.node("탭 색 2")->rect.min.x - h.node("탭 색 1")->rect.max.x, 8);
    h.click(h.node("탭 색 3")->rect.center());
    EXPECT_EQ(value, 2);
    h.frames();
    EXPECT_EQ(h.node("탭 색 3")->selected, true);
    h.click(h.node("탭 색 3")->rect.center());
    EXPECT_EQ(value, 2) << "the chosen swatch again changes nothing";

    // Keyboard: the focus shows the thin ring; activating selects.
    const auto rings = [&](float width) {
        // Counts the painted circles of radius 10 with exactly the given stroke width. The checks
        // below tie width 2 to the chosen swatch and width 1 to the focused one.
        int count = 0;
        for (const auto& layer : h.out().layers)
            for (const auto& s : layer.shapes)
                if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&s.shape))
                    count += c->radius == 10 && c->stroke.width == width;
        return count;
    };
    // Takes the pointer off the row, whose child ends at x = 410, so hovering plays no part while
    // the rings are counted.
    h.app->input(h.window)->push(ui_toolkit::PointerMoved{{500, 300}});
    h.frames();
    EXPECT_EQ(rings(2), 1);
    EXPECT_EQ(rings(1), 0);
    h.key(ui_toolkit::Key::Tab);
    h.frames();
    EXPECT_EQ(rings(1), 1) << "the focused swatch";
    h.key(ui_toolkit::Key::Space);
    h.frames();
    // Which swatch Tab reaches is left open. The test asks only that the value stays in 0 to 5 and
    // that exactly one swatch is ringed as chosen.
    EXPECT_LT(value, 6);
    EXPECT_EQ(rings(2), 1);
}

TEST(ColourSwatchRow, TheSixColoursAreThePalettesSlotsInLightAndDark) {
    for (const bool dark : {false, true}) {
        const auto palette = dark ? kestrune_ui_kit::builtin_dark_palette() : kestrune_ui_kit::builtin_light_palette();
        const auto colours = swatch_colours(palette);
        // The position in this list is the value the row stores: 0 stands for slot 12 and 5 for
        // slot 10. Reordering it would change the colour shown for a value that is already stored.
        const std::array<std::size_t, 6> slots{12, 16, 17, 18, 19, 10};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(colours[i], palette.role(slots[i])) << i;
        // The theme is fixed when a harness is built, so each theme gets a new one.
        PiecesHarness h(dark);
        std::uint8_t value = 0;
        h.draw = [&](Ui& ui) { colour_swatch_row(ui, value); };
        h.frames();
        // Radius 7 picks out the filled dots and skips the rings of radius 10. The comparison
        // covers number and order, so the dots must be painted in value order.
        std::vector<ui_toolkit::Color> dots;
        for (const auto& layer : h.out().layers)
            for (const auto& s : layer.shapes)
                if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&s.shape))
                    if (c->radius == 7) dots.push_back(c->fill);
        EXPECT_EQ(dots, std::vector(colours.begin(), colours.end()));
        h.shoot(std::string("colour-swatch-row-") + (dark ? "dark" : "light"));
    }
}

TEST(HostAuthSection, OnlyAStoredPasswordShowsTheCredentialStoreNote) {
    struct Case {
        const char* text;
        std::uint8_t kind;
        bool note;
    };
    for (const bool dark : {false, true}) {
        // Kind 0 is the one case that expects the note. The text beside it is drawn as passed, so
        // both are given together.
        for (const Case& c : {Case{"비밀번호 (저장됨)", 0, true}, Case{"접속할 때 비밀번호 입력", 1, false},
                              Case{"키 파일 없음 (삭제된 자격 증명)", 5, false}}) {
            SCOPED_TRACE(c.text);
            PiecesHarness h(dark);
            h.draw = [&](Ui& ui) {
                host_auth_section(ui, c.text, AppIcon::Key, kestrune_ui_kit::current_palette(ui.ctx()), c.kind);
            };
            h.frames();
            ASSERT_TRUE(h.node("인증"));
            ASSERT_TRUE(h.node(c.text));
            EXPECT_EQ(h.node("인증 정보는 운영체제 키체인에 저장됩니다.") != nullptr, c.note);
            // Compares the top of the text with the bottom of the heading, so the two may not
            // share a line or overlap.
            EXPECT_GT(h.node(c.text)->rect.min.y, h.node("인증")->rect.max.y);
            if (c.kind == 0) h.shoot(std::string("host-auth-section-password-") + (dark ? "dark" : "light"));
        }
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
