// The shortcut table's heading and key cells drawn headless: a heading cut
// to its cell ends in "…" and shows itself whole on hover, one that fits
// has no tooltip, and the Korean table shows its own texts unchanged.
#include "vorlinth_app_widgets/shortcut_cells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/shortcut_help.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace shortcut_cells_test {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_i18n::UiLanguage;

// The language belongs to the process, not to a window, so it outlives the test that sets it. The
// destructor puts back Korean whatever was set before, so guards don't nest: an inner one would
// leave the outer test in Korean. Tests without a guard rely on that reset.
struct CellsLanguageGuard {
    explicit CellsLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~CellsLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

struct CellsRender {
    std::vector<std::string> texts;
    bool missing = false;
};

// A few frames of `draw` with the pointer at `pointer`; every text painted
// in the last one.
CellsRender render_cells(Vec2 size, bool dark, Vec2 pointer, const std::string& shot,
                         const std::function<void(ui_toolkit::Ui&)>& draw) {
    CellsRender out;
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    auto w = app->open_window({.title = "cells", .size = size}, [&](ui_toolkit::Ui& ui) {
        kestrune_ui_kit::apply_theme_style(ui, dark);
        ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_surface);
        draw(ui);
    });
    // Queued before the first step, so the pointer is already in place for all three frames.
    app->input(w)->push(ui_toolkit::PointerMoved{pointer});
    for (int i = 0; i < 3; ++i)
        app->step(true);
    // Texts are gathered in paint order, layer by layer, so a tooltip comes after the heading it
    // belongs to. The checks on texts[0] and texts[1] need that order.
    for (const auto& layer : app->last_output(w)->layers)
        for (const auto& s : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&s.shape)) {
                out.missing |= text->galley->has_missing_glyphs();
                // The text as painted, with any cut and "…" applied, not the string the widget was
                // given.
                out.texts.push_back(text->galley->shown_text());
            }
    if (auto image = app->screenshot(w, 1)) test_shots::save_widget_shot(*image, shot);
    return out;
}

// Counts exact matches only, so a heading that was cut doesn't count as its full text.
std::size_t cells_count(const CellsRender& r, std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count(r.texts, text));
}

TEST(ShortcutCells, AHeadingCutToItsCellEndsInAnEllipsisAndShowsItselfOnHover) {
    CellsLanguageGuard english(UiLanguage::En);
    const struct {
        float width;
        bool cut;
    } cases[] = {{300, false}, {50, true}};
    for (const auto& c : cases) {
        // The pointer lands at (18, 20), inside the cell at both widths: the narrow one spans x 10
        // to 60. The cell that fits is therefore hovered too, and its missing tooltip means
        // something.
        const Rect cell = Rect::from_min_size({10, 10}, {c.width, 20});
        const CellsRender r = render_cells({400, 120}, false, cell.min + Vec2{8, 10},
                                           "shortcut-heading-" + std::to_string(int(c.width)), [&](ui_toolkit::Ui& ui) {
                                               ui.child(cell, ui.make_id("cell"), [&](ui_toolkit::Ui& inner) {
                                                   // The Korean text goes in and "Hosts · Tabs" is
                                                   // expected out, so the cell itself does the
                                                   // translating.
                                                   shortcut_heading_cell(inner, "호스트 · 탭",
                                                                         kestrune_ui_kit::current_palette(ui.ctx()));
                                               });
                                           });
        if (!c.cut) {
            EXPECT_EQ(r.texts, (std::vector<std::string>{"Hosts · Tabs"})) << "whole, and no tooltip";
            continue;
        }
        ASSERT_EQ(r.texts.size(), 2u) << "the cut heading and its tooltip";
        EXPECT_TRUE(r.texts[0].ends_with("…")) << r.texts[0];
        // Sizes are UTF-8 bytes: the heading has 13 and "…" has 3, so the cut text must stay under
        // 16. That fails a cell which only appends "…" without dropping part of the heading.
        EXPECT_LT(r.texts[0].size(), std::string("Hosts · Tabs…").size());
        EXPECT_EQ(r.texts[1], "Hosts · Tabs") << "the hover shows the whole translated heading";
    }
}

TEST(ShortcutCells, TheKoreanTableShowsItsHeadingsAndKeysAsItGivesThem) {
    for (const bool dark : {false, true}) {
        // The list ends at (676, 606) and the pointer waits at (690, 610), outside it, so no hover
        // adds texts of its own. No language guard is taken: Korean has to be in force already.
        const CellsRender r = render_cells(
            {700, 620}, dark, {690, 610}, std::string("shortcut-table-ko-") + (dark ? "dark" : "light"),
            [&](ui_toolkit::Ui& ui) {
                ui.child(Rect::from_min_size({16, 16}, {660, 590}), ui.make_id("list"), [&](ui_toolkit::Ui& c) {
                    (void)draw_shortcut_sections(
                        c, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(c.ctx())),
                        translated_shortcut_sections());
                });
            });
        EXPECT_FALSE(r.missing);
        // The expected texts come from the untranslated table while the drawing used the
        // translated one, so a match shows that translating into Korean changes nothing. At least
        // one match is asked, not exactly one, because sections may share a key text.
        for (const ShortcutSection& section : shortcut_sections()) {
            EXPECT_GE(cells_count(r, section.title), 1u) << section.title;
            for (const ShortcutRow& row : section.rows)
                EXPECT_GE(cells_count(r, row.keys), 1u) << row.keys;
        }
    }
}

}  // namespace shortcut_cells_test
}  // namespace vorlinth_app_widgets
