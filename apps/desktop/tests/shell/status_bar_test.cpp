// The bottom bar: its counts at the right and the notes in what they leave.
#include "vorlinth_desktop/shell/status_bar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// Draws one frame of the bar with fake text and checks what lands where. status_bar_frame gathers
// the painted texts, the rectangle status_bar returns for its counts and the one its callback gets
// for the notes, so a test compares the three. The UI language is shared state outside the
// harness; the guard changes it for a scope and leaves Korean behind, whatever was set before.
struct StatusBarLanguageGuard {
    explicit StatusBarLanguageGuard(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~StatusBarLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

struct StatusBarRun {
    std::vector<std::pair<std::string, Rect>> texts;
    Rect counts;
    Rect notes;
};

// One frame of a bar over `area`; the fake text engine makes every byte 8
// points wide.
StatusBarRun status_bar_frame(Rect area, StatusCounts counts) {
    ui_toolkit::testing::Harness h;
    h.viewport.inner_size = {1400, 200};
    StatusBarRun run;
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    const auto out = h.frame([&](Ui& ui) {
        // The callback runs inside the frame and writes through a reference to `run`, so both
        // rectangles are there once h.frame returns.
        run.counts = status_bar(ui, area, palette, counts, [&](Ui& notes) { run.notes = notes.max_rect(); });
    });
    // Texts are kept in paint order, which the tests index: 0 is sessions, 1 is hosts.
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape)) {
                const std::string shown = text->galley->shown_text();
                run.texts.emplace_back(shown, Rect::from_min_size(text->pos, text->galley->size));
            }
    return run;
}

TEST(StatusBar, CountsFromTheRightInTheirTexts) {
    const Rect area{{0, 500}, {1280, 534}};
    const StatusBarRun ko = status_bar_frame(area, {});
    ASSERT_EQ(ko.texts.size(), 2u);
    EXPECT_EQ(ko.texts[0].first, "세션 0개 · 연결 0개");
    EXPECT_EQ(ko.texts[0].second.max.x, 1280);
    EXPECT_EQ(ko.texts[0].second.center().y, 517);  // centred vertically
    EXPECT_EQ(ko.texts[1].first, "호스트 0개");
    EXPECT_LT(ko.texts[1].second.max.x, ko.texts[0].second.min.x - 8);
    EXPECT_EQ(ko.counts.min.x, ko.texts[1].second.min.x);
    EXPECT_EQ(ko.notes, (Rect{{0, 500}, {ko.counts.min.x - 8, 534}}));

    // Set only after the Korean frame is drawn; it holds to the end of the test.
    StatusBarLanguageGuard english(vorlinth_i18n::UiLanguage::En);
    const StatusBarRun en = status_bar_frame(area, {.sessions = 3, .connected = 1, .hosts = 1});
    ASSERT_EQ(en.texts.size(), 2u);
    EXPECT_EQ(en.texts[0].first, "3 sessions · 1 connected");
    EXPECT_EQ(en.texts[1].first, "1 host");
}

TEST(StatusBar, TooNarrowForBothLeavesTheNotesNoRoom) {
    const StatusBarRun run = status_bar_frame({{100, 0}, {220, 34}}, {.sessions = 12, .connected = 12, .hosts = 340});
    EXPECT_EQ(run.texts.size(), 2u);
    // The leftover width stops at zero instead of going negative, and the empty area stays at the
    // bar's left edge.
    EXPECT_EQ(run.notes.width(), 0);
    EXPECT_EQ(run.notes.min.x, 100);
}

}  // namespace
}  // namespace vorlinth_desktop
