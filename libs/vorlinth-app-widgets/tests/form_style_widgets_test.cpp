// The form rows' geometry and the shared form widgets (switch row, picker
// entry, elided line, swatch, divider, error line), drawn headless.
#include <gtest/gtest.h>

#include <cmath>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// A headless window whose frame runs `draw` inside a region at (10, 10).
struct FormPiecesHarness {
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    std::function<void(Ui&)> draw{};
    // Read anew in each frame, so a test can change it between frames.
    float width = 500;

    // The callback keeps this, so a harness must not be moved once built.
    explicit FormPiecesHarness(bool dark = false) : app(test_shots::styled_headless_app(dark)) {
        window = app->open_window({.title = "form pieces", .size = {900, 700}}, [this](Ui& ui) {
            ui.child(Rect::from_min_size({10, 10}, {width, 680}), ui.make_id("form"), [&](Ui& c) {
                if (draw) draw(c);
            });
        });
    }
    void frame() { app->step(true); }
    // Runs exactly two frames, one for the press and one for the release, and none before them.
    // The caller has to have drawn a frame already to know the position, and tests that count
    // frames rely on the two.
    void click(ui_toolkit::Vec2 at) {
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        frame();
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frame();
    }
    // Finds the first node with the label, or null. The pointer leads into the last output, so it
    // is good only until the next frame; copy what is needed before a click.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) return &n;
        return nullptr;
    }
};

// Where a row put its field, and where the region's cursor ended.
struct RowPlace {
    Rect field{};
    float top = 0;
    float bottom = 0;
};

// Reads the region's cursor before and after the row, so the space taken above and below the field
// follows by subtraction.
RowPlace draw_row(Ui& ui, const FormLayout& layout, std::string_view caption, const RowMessage& message,
                  std::string& text) {
    RowPlace place;
    place.top = ui.available().min.y;
    place.field = form_row(ui, layout, caption, message, {.text = &text}).field.rect;
    place.bottom = ui.available().min.y;
    return place;
}

TEST(FormRowGeometry, CaptionLineAndGapStayForAnEmptyCaption) {
    FormPiecesHarness h;
    std::string text;
    RowPlace named;
    RowPlace empty;
    // Both rows are drawn in one frame, so they share the same fonts and layout.
    h.draw = [&](Ui& ui) {
        named = draw_row(ui, fixed_stacked_layout("f"), "이름", {}, text);
        empty = draw_row(ui, fixed_stacked_layout("f"), "", {}, text);
    };
    h.frame();
    h.frame();
    const float caption_gap = named.field.min.y - named.top;
    EXPECT_GT(caption_gap, 13) << "a 13-point line and the 4-point gap";
    // The line box may be a little taller than the 13-point font, hence 8 points of slack above 13
    // + 4.
    EXPECT_LT(caption_gap, 13 + 4 + 8);
    EXPECT_GE(empty.field.min.y - empty.top, 13 + 4) << "an empty caption still takes a line and the gap";
    EXPECT_FLOAT_EQ(named.bottom - named.field.max.y, 0) << "no message, nothing under the field";
}

TEST(FormRowGeometry, MessagesAddSpaceOnlyWithText) {
    FormPiecesHarness h;
    std::string text;
    RowMessage message;
    RowPlace place;
    // The message is captured by reference, so each assignment below shows in the next frame. The
    // row starts at the same height each time, which lets the bottoms be compared directly.
    h.draw = [&](Ui& ui) { place = draw_row(ui, fixed_stacked_layout("f"), "이름", message, text); };
    h.frame();
    // Measured with a default message, the baseline for the cases below.
    const float bare = place.bottom;
    message = kestrune_ui_kit::FieldMessage::help("");
    h.frame();
    EXPECT_FLOAT_EQ(place.bottom, bare) << "an empty message adds nothing";
    message = kestrune_ui_kit::FieldMessage::error("");
    h.frame();
    EXPECT_FLOAT_EQ(place.bottom, bare);
    message = kestrune_ui_kit::FieldMessage::help("도움말");
    h.frame();
    // More than 4 points, so the text takes room of its own and not just a gap.
    EXPECT_GT(place.bottom, bare + 4);
}

TEST(FormRowGeometry, WidthsOfBothLayouts) {
    struct Case {
        const char* what;
        FormLayout layout;
        float available;
        float field_width;
    };
    // The caption and gap take 132 + 16 = 148 points. Of 400 that leaves 252 for the field; of 900
    // it leaves 752, cut to the maximum of 300; of 100 nothing is left, so the field keeps its
    // least width of 40 and runs over the edge.
    const FormLayout side{.mode = FormMode::SideBySide, .label_width = 132, .gap = 16, .width = 300};
    const FormLayout dialog = fixed_stacked_layout("new-group-form");
    const std::array<Case, 5> cases = {{
        {"side by side, narrow: 40 points and overflowing", side, 100, 40},
        {"side by side, the rest of the row", side, 400, 400 - 132 - 16},
        {"side by side, at most the maximum", side, 900, 300},
        {"stacked dialog row above 560", dialog, 800, 560},
        {"stacked dialog row below 560", dialog, 420, 420},
    }};
    for (const auto& c : cases) {
        // A new harness for each case, with the width set before its first frame, so no state
        // carries over from another layout.
        FormPiecesHarness h;
        h.width = c.available;
        std::string text;
        RowPlace place;
        h.draw = [&](Ui& ui) { place = draw_row(ui, c.layout, "이름", {}, text); };
        h.frame();
        EXPECT_FLOAT_EQ(place.field.width(), c.field_width) << c.what;
        EXPECT_FLOAT_EQ(place.field.height(), 34) << c.what;
    }
}

// A control is centred in the 34-point area unless the row asks for the top, while a script field
// sits at the top without asking.
TEST(FormRowGeometry, CentredControlsAndTheTopAlignedScript) {
    FormPiecesHarness h;
    Rect centred{};
    Rect top{};
    Rect script{};
    Rect area_after_centred{};
    std::string text = "echo 1";
    h.draw = [&](Ui& ui) {
        const FormLayout layout = fixed_stacked_layout("new-snippet-form");
        form_row_with(ui, layout, "짧은", {}, [&](Ui& c) { centred = c.allocate({60, 20}); });
        // With no message the cursor now stands at the bottom of the control area, so taking off
        // its height of 34 gives the top. It has to be read before form_gap moves the cursor on.
        area_after_centred = Rect::from_min_size(ui.available().min, {0, 0});
        form_gap(ui, 12);
        form_row_with(ui, layout, "위", {}, [&](Ui& c) { top = c.allocate({60, 20}); }, RowAlign::Top);
        form_gap(ui, 12);
        script = form_row(ui, layout, "스크립트", {}, {.kind = ControlKind::Script, .text = &text}).field.rect;
    };
    h.frame();
    const float centred_area_top = area_after_centred.min.y - 34;
    // (34 - 20) / 2 = 7 points above the control.
    EXPECT_FLOAT_EQ(centred.min.y, centred_area_top + 7) << "a 20-point control in the middle of 34";
    const auto* caption = h.node("위");
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(top.min.y, caption->rect.max.y + 4) << "the top-aligned control right under the gap";
    const auto* script_caption = h.node("스크립트");
    ASSERT_NE(script_caption, nullptr);
    EXPECT_FLOAT_EQ(script.min.y, script_caption->rect.max.y + 4);
    EXPECT_GT(script.height(), 34 * 2) << "six rows grow the area";
}

TEST(FormRowGeometry, OnlyTheFirstFieldTakesTheCaptionAndCaptionsRecordWhileRecording) {
    FormPiecesHarness h;
    std::string first;
    std::string second;
    bool recording = false;
    std::vector<kestrune_ui_kit::FieldRecord> records;
    h.draw = [&](Ui& ui) {
        // Recording is set at the start of the frame and switched off at its end, and the records
        // are taken in between, so they hold this row and nothing from other frames.
        kestrune_ui_kit::field::set_recording(ui.ctx(), recording);
        // Two fields share one row here. The caption belongs to the row, and only the first field
        // may claim it, otherwise it would be recorded twice.
        form_row_with(ui, fixed_stacked_layout("pair-form"), "주소와 포트", {}, [&](Ui& c) {
            const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(c.ctx()));
            kestrune_ui_kit::field::text_edit(c, {.text = first, .id = c.make_id("a"), .width_mode = kestrune_ui_kit::WidthMode::Exact, .width = 200}, theme);
            kestrune_ui_kit::field::text_edit(c, {.text = second, .id = c.make_id("b"), .width_mode = kestrune_ui_kit::WidthMode::Exact, .width = 100}, theme);
        });
        records = kestrune_ui_kit::field::take_records(ui.ctx());
        kestrune_ui_kit::field::set_recording(ui.ctx(), false);
    };
    h.frame();
    EXPECT_TRUE(records.empty()) << "nothing recorded while recording is off";
    recording = true;
    h.frame();
    int captions = 0;
    // Caption records are counted and the rest kept in drawing order, so the list reads first
    // field, then second.
    std::vector<bool> from_row;
    for (const auto& r : records) {
        if (r.kind == "label")
            ++captions;
        else
            from_row.push_back(r.from_row);
    }
    EXPECT_EQ(captions, 1);
    EXPECT_EQ(from_row, (std::vector<bool>{true, false})) << "the second field gets no caption";
}

// The text is an optional view, and both an empty view and no value must take no space. The empty
// one must not leave an access node behind either.
TEST(FormHintText, AnEmptyTextDrawsNothingAndAnErrorShowsItsLine) {
    FormPiecesHarness h;
    std::optional<std::string_view> text = std::string_view();
    float before = 0;
    float after = 0;
    h.draw = [&](Ui& ui) {
        before = ui.available().min.y;
        form_hint_text(ui, text);
        after = ui.available().min.y;
    };
    h.frame();
    EXPECT_FLOAT_EQ(after, before);
    EXPECT_TRUE(h.app->last_output(h.window)->access.empty());
    text = std::nullopt;
    h.frame();
    EXPECT_FLOAT_EQ(after, before);
    text = "포트는 1부터 65535 사이여야 합니다";
    h.frame();
    // At least 17 points for the line.
    EXPECT_GE(after - before, 17);
    const auto* line = h.node(*text);
    ASSERT_NE(line, nullptr);
    // The region itself starts at x = 10, so the text begins at 30.
    EXPECT_FLOAT_EQ(line->rect.min.x, 10 + 14 + 6) << "after the 14-point icon and a 6-point gap";
}

// If one click reached both the switch and the caption, the value would flip twice and end where
// it began, so the value and the number of changes are both checked.
TEST(SwitchRow, TheSwitchAndTheCaptionEachToggleOnce) {
    FormPiecesHarness h;
    bool value = false;
    int changes = 0;
    h.draw = [&](Ui& ui) {
        if (switch_row(ui, value, "프록시 사용").changed) ++changes;
    };
    h.frame();
    const auto* caption = h.node("프록시 사용");
    ASSERT_NE(caption, nullptr);
    // The switch is the first node of that name (a check box); the caption
    // a label beside it.
    Rect switch_rect{};
    Rect caption_rect{};
    for (const auto& n : h.app->last_output(h.window)->access) {
        if (n.label != "프록시 사용") continue;
        if (n.role == ui_toolkit::AccessRole::CheckBox) switch_rect = n.rect;
        if (n.role == ui_toolkit::AccessRole::Label) caption_rect = n.rect;
    }
    ASSERT_GT(switch_rect.width(), 0);
    ASSERT_GT(caption_rect.width(), 0);
    // At least 8 points lie between the switch and its caption.
    EXPECT_GE(caption_rect.min.x, switch_rect.max.x + 8);
    h.click(switch_rect.center());
    EXPECT_TRUE(value);
    EXPECT_EQ(changes, 1);
    h.click(caption_rect.center());
    EXPECT_FALSE(value);
    EXPECT_EQ(changes, 2);
}

TEST(ElidedLineGalley, WidthZeroIsOnePointAndAFittingTextStaysWhole) {
    FormPiecesHarness h;
    auto& ctx = h.app->context();
    const ui_toolkit::Color colour = ui_toolkit::Color::rgb(1, 2, 3);
    // Widths below one point are raised to one, so 0 and -20 give the same cut text as 1 and no
    // negative width reaches the layout.
    const auto zero = elided_line_galley(ctx, "bastion-long-name", {.size = 12.5f}, colour, 0);
    const auto one = elided_line_galley(ctx, "bastion-long-name", {.size = 12.5f}, colour, 1);
    const auto minus = elided_line_galley(ctx, "bastion-long-name", {.size = 12.5f}, colour, -20);
    EXPECT_EQ(zero->shown_text(), one->shown_text());
    EXPECT_EQ(minus->shown_text(), one->shown_text());
    EXPECT_NE(zero->shown_text(), "bastion-long-name");
    const auto fits = elided_line_galley(ctx, "db", {.size = 12.5f}, colour, 400);
    EXPECT_EQ(fits->shown_text(), "db");
    const auto cut = elided_line_galley(ctx, "bastion-long-name.example.internal", {.size = 12.5f}, colour, 60);
    EXPECT_TRUE(cut->shown_text().ends_with("\u2026"));
    // Half a point of tolerance over the 60 asked for.
    EXPECT_LE(cut->size.x, 60.5f);
}

// The position is scaled to pixels, moved to the centre of the pixel it falls in and scaled back.
// At 1.5, 10.5 points are 15.75 pixels, so the centre is 15.5 and the result 15.5 / 1.5. At 2, 10
// points are pixel 20, whose centre 20.5 gives 10.25.
TEST(VerticalDivider, OnePhysicalPixelOnAPixelCentreAtOneAndAHalf) {
    EXPECT_FLOAT_EQ(vertical_divider_x(10.5f, 1), 10.5f);
    EXPECT_FLOAT_EQ(vertical_divider_x(10.5f, 1.5f), 15.5f / 1.5f);
    EXPECT_FLOAT_EQ(vertical_divider_x(10, 2), 10.25f);
    FormPiecesHarness h;
    // With the screenshot at scale 1, the zoom alone makes one point 1.5 pixels.
    h.app->context().set_zoom(1.5f);
    h.draw = [&](Ui& ui) {
        ui.child(Rect::from_min_size(ui.available().min, {200, 20}), ui.make_id("divider-row"), [&](Ui& row) {
            row.set_horizontal(true);
            row.allocate({20, 20});
            vertical_divider(row);
        });
    };
    h.frame();
    h.frame();
    const auto shot = *h.app->screenshot(h.window, 1);
    test_shots::save_widget_shot(shot, "vertical-divider-1.5x");
    // The cell is at x = 10 + 20 + 4 points; its centre 34.5 points, 51.75
    // pixels: the line covers pixel column 51 (centre 51.5) alone.
    const int y = static_cast<int>((10 + 10) * 1.5f);
    // Pixel 45 is at 30 points, past the 20-point spacer and before the divider's cell, so it
    // shows bare background.
    const auto background = shot.pixel(45, y);
    const auto line = shot.pixel(51, y);
    EXPECT_NE(line, background) << "the line's pixel";
    EXPECT_EQ(shot.pixel(50, y), background) << "nothing left of it";
    EXPECT_EQ(shot.pixel(52, y), background) << "nothing right of it";
}

// A hidden swatch has to keep its cell, otherwise the controls after it would shift when it shows
// again.
TEST(ColorSwatch, RingOnlyWhenSelectedAndItsPlaceInAHiddenRegion) {
    FormPiecesHarness h;
    const ui_toolkit::Color red = ui_toolkit::Color::rgb(220, 20, 60);
    bool selected = false;
    bool visible = true;
    Rect cell{};
    float after = 0;
    h.draw = [&](Ui& ui) {
        // Set in each frame before anything is drawn, so the test can switch it between frames.
        ui.set_visible(visible);
        ui.set_horizontal(true);
        ui.add_space(10);
        const auto r = color_swatch(ui, red, selected, "배지 색");
        cell = r.rect;
        // The row is horizontal, so the cursor's x tells how much room the swatch took.
        after = ui.available().min.x;
    };
    h.frame();
    auto shot = *h.app->screenshot(h.window, 1);
    // Worked out once and used for the later screenshots too, which holds because the swatch
    // doesn't move between frames.
    const int cx = static_cast<int>(cell.center().x);
    const int cy = static_cast<int>(cell.center().y);
    EXPECT_EQ(shot.pixel(cx, cy), red);
    // The cell reaches 10 points from its centre, so 12 lies just outside it, where the ring is
    // drawn; 20 is well clear of both.
    const auto plain_ring = shot.pixel(cx + 12, cy);
    const auto outside = shot.pixel(cx + 20, cy);
    EXPECT_EQ(plain_ring, outside) << "no ring while not selected";
    selected = true;
    h.frame();
    shot = *h.app->screenshot(h.window, 1);
    test_shots::save_widget_shot(shot, "color-swatch-selected");
    EXPECT_NE(shot.pixel(cx + 12, cy), outside) << "the ring";
    EXPECT_FLOAT_EQ(cell.width(), 20);
    // Kept before hiding, since the next frame overwrites after.
    const float visible_after = after;
    visible = false;
    h.frame();
    shot = *h.app->screenshot(h.window, 1);
    EXPECT_EQ(shot.pixel(cx, cy), outside) << "a hidden region paints nothing";
    EXPECT_FLOAT_EQ(cell.width(), 20);
    EXPECT_FLOAT_EQ(cell.height(), 20);
    EXPECT_FLOAT_EQ(after, visible_after) << "but keeps its place";
}

TEST(PickerItem, TickedEntryAndItsState) {
    FormPiecesHarness h;
    std::vector<ui_toolkit::Response> rows;
    h.draw = [&](Ui& ui) {
        // The callback runs once a frame, so without this the responses of earlier frames would
        // pile up.
        rows.clear();
        rows.push_back(picker_item(ui, "그룹 없음", false));
        rows.push_back(picker_item(ui, "Production", true));
    };
    h.frame();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0].rect.height(), 26);
    std::optional<bool> none_selected;
    std::optional<bool> production_selected;
    for (const auto& n : h.app->last_output(h.window)->access) {
        // n.selected is an optional and this tests that a state is present, not that it is true. A
        // node without a state is skipped, while the unticked entry's false is still stored.
        if (n.label == "그룹 없음" && n.selected) none_selected = n.selected;
        if (n.label == "Production" && n.selected) production_selected = n.selected;
    }
    // Compared with false rather than negated, so an entry that reports no state at all fails as
    // well.
    EXPECT_EQ(none_selected, false);
    EXPECT_EQ(production_selected, true);
}

TEST(FormStyle, BoldFamilyFlagAndTheSixteenColours) {
    const auto palette = kestrune_ui_kit::builtin_dark_palette();
    const FormStyle style = form_style(palette);
    EXPECT_EQ(style.colors.surface, palette.bg_surface);
    EXPECT_EQ(style.colors.border_strong, palette.separator);
    EXPECT_EQ(style.colors.danger, palette.danger);
    EXPECT_TRUE(style.dark());
    // The flag is shared by the whole process, so it is saved here and put back at the end for the
    // tests that follow.
    const bool before = form_bold_family();
    set_form_bold_family(false);
    // The family is chosen when font_for_size is called, so the style made earlier follows each
    // change of the flag.
    EXPECT_EQ(style.font_for_size(11).family, ui_toolkit::proportional_family);
    EXPECT_EQ(style.font_for_size(11).size, 11);
    set_form_bold_family(true);
    EXPECT_EQ(style.font_for_size(11).family, "bold");
    // The headless toolkit has no "bold" family: the frame's check clears it.
    FormPiecesHarness h;
    // Run while the flag is still true from above, so the refresh has to look at the context's
    // fonts to get it right.
    refresh_form_bold_family(h.app->context());
    EXPECT_EQ(form_bold_family(), h.app->context().text().fonts().families.contains("bold"));
    set_form_bold_family(before);
}

}  // namespace
}  // namespace vorlinth_app_widgets

namespace vorlinth_app_widgets {
namespace {

// The browse button takes 42 points from the field: 34 for itself and 8 for the gap. Of 500 the
// field keeps 458; of 60 it would keep 18, so the least width of 80 applies.
TEST(PathRow, KeepsEightyPointsWhenNarrowAndBrowsesOnlyInTheClicksFrame) {
    FormPiecesHarness h;
    h.width = 60;
    std::string path;
    FormRowOutput out;
    std::vector<bool> browses;
    h.draw = [&](Ui& ui) {
        out = form_row(ui, fixed_stacked_layout("new-identity-form"), "개인 키 파일", {},
                       {.kind = ControlKind::Path, .text = &path});
        // Noted once a frame, so the list shows in which frames the button reported a click.
        browses.push_back(out.browse);
    };
    h.frame();
    EXPECT_FLOAT_EQ(out.field.rect.width(), 80) << "a very narrow row still gives the path 80 points";
    h.width = 500;
    h.frame();
    EXPECT_FLOAT_EQ(out.field.rect.width(), 500 - 42);
    const auto* button = h.node("찾아보기…");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->rect.width(), 34);
    // The region starts at x = 10, so the button ends flush with its right edge.
    EXPECT_FLOAT_EQ(button->rect.max.x, 10 + 500);
    browses.clear();
    // The centre is worked out before click() runs its frames; button must not be used after them.
    h.click(button->rect.center());
    h.frame();
    // Two frames from click() and one more, which shows that browse falls back to false by itself.
    ASSERT_EQ(browses.size(), 3u);
    EXPECT_EQ(std::count(browses.begin(), browses.end(), true), 1) << "true in the frame of the click alone";
    EXPECT_FALSE(browses.back());
}

}  // namespace
}  // namespace vorlinth_app_widgets
