/*
 * Tests the command palette in three layers: the matching, ranking and layout functions on plain
 * values, the widget over synthetic input, and a headless render checked by its pixels. In the
 * widget tests input is queued first and a frame then consumes it, while the palette state keeps
 * the query, selection and recent commands from frame to frame. Results such as the chosen command
 * and the access nodes belong to the latest frame, so they have to be read before the next one
 * runs.
 */
#include "kestrune_ui_kit/menus/command_palette.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;
namespace pal = palette;

// Returns indices into entries, best first. The recent list runs parallel to entries and holds
// each one's place in the history, 0 for the newest; the ranking borrows pointers to the entries,
// which outlive the call.
std::vector<std::size_t> ranked(const std::vector<PaletteEntry>& entries, std::string_view query,
                                std::vector<std::size_t> recent = {}, bool initials = false) {
    std::vector<const PaletteEntry*> ptrs;
    for (const auto& e : entries)
        ptrs.push_back(&e);
    // Entries without a given place get the largest value, which stands for never chosen, so a
    // caller without a history can leave the argument out.
    recent.resize(entries.size(), std::numeric_limits<std::size_t>::max());
    const auto words = pal::query_words(query);
    return pal::rank(ptrs, recent, words, initials);
}

// A contiguous match earns 5 per character, loses 1 per character before it, and gains 1300 at the
// start of the text, 1150 after a space or 1000 inside a word. So "set" in "Open settings" gives
// 15 - 5 + 1150 = 1160, and in "Reset" 15 - 2 + 1000 = 1013.
TEST(PaletteScore, MatchScoreTable) {
    struct Case {
        std::string_view text, word;
        bool matched;
        std::int32_t score;
    } cases[] = {
        {"anything", "", true, 0},
        {"ab", "abc", false, 0},
        {"Connect", "con", true, 15 + 1300},             // at the start
        {"new connection", "con", true, 15 - 4 + 1150},  // after a space
        {"reconnect", "con", true, 15 - 2 + 1000},       // inside a word
        {"Open Settings", "ost", true, 65},
        {"abc", "acx", false, 0},
        {"ÉCRAN", "écr", true, 15 + 1300},  // Unicode lower-casing
        {"Open settings", "open", true, 1320},
        {"Open settings", "set", true, 1160},
        {"Reset", "set", true, 1013},
        {"Open", "opens", false, 0},
        {"Copy Path", "copy p", true, 1330},
    };
    for (const Case& c : cases) {
        auto [m, s] = pal::match_score(c.text, c.word);
        EXPECT_EQ(m, c.matched) << c.text << " / " << c.word;
        // The score column of an unmatched case is not compared.
        if (c.matched) {
            EXPECT_EQ(s, c.score) << c.text << " / " << c.word;
        }
    }
    // "ost" in "open settings": o at 0 (+30), s at 5 after a space (+30, 4 skipped: -4), t at 7 (+10, 1 skipped: -1).
    EXPECT_EQ(pal::match_score("Open Settings", "ost").second, 30 + 30 - 4 + 10 - 1);
}

TEST(PaletteScore, FieldBonusesRecentFirstAlwaysListedLast) {
    // The same word sits in a different field of each entry, so the field alone decides the order:
    // title, keywords, subtitle, shortcut.
    std::vector<PaletteEntry> e(4);
    e[0] = {.title = "zzz", .shortcut = "word"};
    e[1] = {.title = "zzz", .subtitle = "word"};
    e[2] = {.title = "zzz", .keywords = "word"};
    e[3] = {.title = "word"};
    EXPECT_EQ(ranked(e, "word"), (std::vector<std::size_t>{3, 2, 1, 0}));

    std::vector<PaletteEntry> c = {
        {.title = "Help", .always_listed = true}, {.title = "Alpha"}, {.title = "Beta"}, {.title = "Gamma"}};
    EXPECT_EQ(ranked(c, ""), (std::vector<std::size_t>{1, 2, 3, 0}));
    // Gamma chosen last, Beta before it: recent commands first, the newest first.
    const auto none = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(ranked(c, "", {none, none, 1, 0}), (std::vector<std::size_t>{3, 2, 1, 0}));
    // A word that matches nothing removes the entry but never the always-listed one.
    EXPECT_EQ(ranked(c, "alp"), (std::vector<std::size_t>{1, 0}));
    // Every word has to match: Alpha fits "alp" but drops out over "qqq".
    EXPECT_EQ(ranked(c, "alp qqq"), (std::vector<std::size_t>{0}));
    // Tabs and the ideographic space U+3000 separate words too, and surrounding blanks leave no
    // empty words.
    EXPECT_EQ(pal::query_words("  Foo\tBAR\u3000x "), (std::vector<std::string>{"foo", "bar", "x"}));
}

TEST(PaletteScore, HangulInitialsOnlyWhenEnabled) {
    EXPECT_TRUE(pal::is_initial_consonant_query("ㅎㅅㅌ"));
    EXPECT_FALSE(pal::is_initial_consonant_query("ㅎa"));
    EXPECT_FALSE(pal::is_initial_consonant_query(""));
    EXPECT_FALSE(pal::is_initial_consonant_query("ㅏ"));  // a vowel
    // Each syllable shrinks to its leading consonant, while spaces and Latin letters stay, so word
    // starts can still be told apart.
    EXPECT_EQ(pal::initial_consonants("새 호스트 A"), "ㅅ ㅎㅅㅌ A");
    std::vector<PaletteEntry> e = {{.title = "설정"}, {.title = "호스트 추가"}, {.title = "목록 열기"}};
    EXPECT_EQ(ranked(e, "ㅎㅅㅌ", {}, true), (std::vector<std::size_t>{1}));
    // Without the option the consonants are compared with the title as written, and a composed
    // syllable does not contain them as separate characters.
    EXPECT_TRUE(ranked(e, "ㅎㅅㅌ", {}, false).empty());
    EXPECT_EQ(ranked(e, "ㅁㄹ", {}, true), (std::vector<std::size_t>{2}));
    // 250 plus the contiguous score at the start.
    EXPECT_EQ(pal::score_item(e[1], pal::query_words("ㅎㅅㅌ"), true), 250 + 15 + 1300);
}

TEST(PaletteScore, RememberKeepsEightDistinct) {
    std::vector<int> recent;
    for (int i = 0; i < 9; ++i)
        pal::remember(recent, i, 8);
    // Nine commands into eight places push out 0 and leave 8 down to 1. Remembering 5 moves it to
    // the front instead of adding a second one, and repeating that changes nothing.
    pal::remember(recent, 5, 8);
    pal::remember(recent, 5, 8);
    EXPECT_EQ(recent, (std::vector<int>{5, 8, 7, 6, 4, 3, 2, 1}));
}

TEST(PaletteLayout, WidthListHeightAndPage) {
    // The minimum of 240 holds even on a screen narrower than that.
    EXPECT_EQ(pal::window_width({{0, 0}, {200, 600}}), 240);
    EXPECT_EQ(pal::window_width({{0, 0}, {2000, 600}}), 560);
    EXPECT_EQ(pal::list_box_height({{0, 0}, {800, 300}}), 94);
    // 34 is one 28-point row plus the 6 points around the rows, so even a low screen shows a whole
    // row.
    EXPECT_EQ(pal::list_box_height({{0, 0}, {800, 230}}), 34);
    EXPECT_EQ(pal::list_box_height({{0, 0}, {800, 2000}}), 340);
    EXPECT_EQ(pal::page_rows({{0, 0}, {800, 2000}}), 11u);  // (340 - 6) / 28
    EXPECT_EQ(pal::page_rows({{0, 0}, {800, 230}}), 1u);
}

// The palette over 20 commands in a window driven by synthetic input.
struct PaletteFixture {
    ui_toolkit::testing::Harness h;
    PaletteState<int> state;
    std::vector<PaletteItem<int>> items;
    PaletteTexts texts{.title = "Command palette", .placeholder = "Search", .empty = "No results"};
    // Overwritten by every frame, so a choice is visible only until the next one.
    std::optional<int> chosen;
    ui_toolkit::FrameOutput out;

    explicit PaletteFixture(int n = 20) {
        for (int i = 0; i < n; ++i) {
            PaletteItem<int> it;
            // The command equals the item's index, so tests can compare a choice with the number
            // in the title.
            it.title = "command " + std::to_string(i);
            it.command = i;
            items.push_back(it);
        }
        h.viewport.inner_size = {800, 600};
    }
    void frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            // The app's shortcut toggles the palette.
            if (ui.consume_key(ui_toolkit::Modifiers::with_ctrl(), Key::K)) {
                // Toggling ahead of the show call lets the palette open and draw in the same frame
                // as the key press, which the shortcut test expects.
                if (state.open)
                    state.close();
                else
                    state.open_palette();
            }
            chosen = pal::show(state, ui, std::span<const PaletteItem<int>>(items),
                               to_kit_colors(builtin_light_palette()), texts, {});
        });
    }
    // Queues all presses before a single frame, so the widget has to apply several of them in one
    // pass.
    void key(Key k, int times = 1) {
        for (int i = 0; i < times; ++i)
            h.key(k);
        frame();
    }
    std::optional<Rect> window() const {
        return h.window.layers.last_rect(ui_toolkit::Id::from("kestrune_ui_kit::palette"));
    }
    // An empty label accepts the first node of the role. The pointer refers into the latest output
    // and dangles once another frame replaces it.
    const ui_toolkit::AccessNode* access(ui_toolkit::AccessRole role, std::string_view label = {}) const {
        for (const auto& a : out.access)
            if (a.role == role && (label.empty() || a.label == label)) return &a;
        return nullptr;
    }
};

TEST(PaletteWidget, ShortcutArrowsPagesEnterAndEscape) {
    PaletteFixture f;
    f.frame();
    EXPECT_FALSE(f.window()) << "closed: nothing drawn";
    f.h.key(Key::K, ui_toolkit::Modifiers::with_ctrl());
    f.frame();
    ASSERT_TRUE(f.state.open);
    EXPECT_TRUE(f.window());
    f.key(Key::ArrowUp);
    EXPECT_EQ(f.state.selected, 19u) << "up from the first wraps to the last";
    f.key(Key::ArrowDown);
    EXPECT_EQ(f.state.selected, 0u) << "down from the last wraps to the first";
    f.key(Key::PageUp);
    EXPECT_EQ(f.state.selected, 0u) << "page up stops at the first";
    f.key(Key::PageDown);
    EXPECT_EQ(f.state.selected, 11u);  // a page of the 334-point viewport
    // 11 + 3 * 11 would be 44, beyond the last of the 20 rows.
    f.key(Key::PageDown, 3);
    EXPECT_EQ(f.state.selected, 19u) << "page down stops at the last";
    // The selected row was scrolled into view.
    const auto* row = f.access(ui_toolkit::AccessRole::ListItem, "command 19");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->selected, true);
    f.key(Key::ArrowUp, 2);
    f.key(Key::Enter);
    EXPECT_EQ(f.chosen, 17);
    EXPECT_FALSE(f.state.open);
    EXPECT_EQ(f.state.recent, std::vector<int>{17});

    // Recent first on the next opening; a disabled entry is not chosen.
    f.items[17].enabled = false;
    f.h.key(Key::K, ui_toolkit::Modifiers::with_ctrl());
    f.frame();
    f.key(Key::Enter);
    EXPECT_FALSE(f.chosen);
    EXPECT_TRUE(f.state.open) << "Enter on a disabled entry does nothing";
    f.key(Key::Escape);
    EXPECT_FALSE(f.state.open);
    EXPECT_FALSE(f.chosen);
}

TEST(PaletteWidget, TypingFiltersNextFrameAndResetsSelection) {
    PaletteFixture f;
    f.state.open_palette();
    f.frame();
    // Leaves the first row, so that the reset caused by typing can be seen.
    f.key(Key::ArrowDown, 3);
    f.h.queue.push(ui_toolkit::TextEvent{"1"});
    f.h.queue.push(ui_toolkit::TextEvent{"5"});
    f.frame();
    EXPECT_EQ(f.state.query, "15");
    EXPECT_EQ(f.state.selected, 0u);
    // The frame that took the text still listed the old results. This one applies the query, which
    // only "command 15" matches, before Enter picks the first row.
    f.frame();
    f.key(Key::Enter);
    EXPECT_EQ(f.chosen, 15);

    f.state.open_palette();
    f.h.queue.push(ui_toolkit::TextEvent{"zzz"});
    f.frame();
    f.frame();
    // The list is still described when it has no rows.
    EXPECT_TRUE(f.access(ui_toolkit::AccessRole::List));
    EXPECT_FALSE(f.access(ui_toolkit::AccessRole::ListItem));
    f.key(Key::Enter);
    EXPECT_TRUE(f.state.open) << "no entries: Enter does nothing";
}

TEST(PaletteWidget, LayoutAndOpeningAnimation) {
    // Screen size, then the expected window width and list height. On the 200-point screen the
    // 240-point window stays centred and reaches 20 points past both sides.
    for (auto [w, h, width, box] : {std::tuple{200.f, 300.f, 240.f, 94.f}, std::tuple{1600.f, 1000.f, 560.f, 340.f},
                                    std::tuple{800.f, 230.f, 560.f, 34.f}}) {
        PaletteFixture f;
        f.h.viewport.inner_size = {w, h};
        f.state.open_palette();
        f.frame();
        const double opened = *f.state.opened_at;
        EXPECT_FLOAT_EQ(f.window()->min.y, 48) << "starts 8 points higher";
        // Aims the drawn frame at 75 ms after opening, half of the animation; the 1/60 s taken off
        // is what the harness adds to the clock for a frame.
        f.h.now = opened + 0.075 - 1.0 / 60;
        f.frame();
        const float t = 0.5f, eased = 1 - (1 - t) * (1 - t) * (1 - t);
        // Eased is 0.875 here, which leaves 8 * 0.125 = 1 point to go: 55.
        EXPECT_NEAR(f.window()->min.y, 56 - 8 * (1 - eased), 0.01);
        EXPECT_TRUE(f.out.repaint);
        f.h.now = opened + 1;
        f.frame();
        const Rect win = *f.window();
        EXPECT_FLOAT_EQ(win.min.y, 56);
        EXPECT_FLOAT_EQ(win.width(), width);
        EXPECT_FLOAT_EQ(win.center().x, w / 2);
        const auto* list = f.access(ui_toolkit::AccessRole::List);
        ASSERT_TRUE(list);
        EXPECT_FLOAT_EQ(list->rect.height(), box);
        // 13 points of margin on either side.
        EXPECT_FLOAT_EQ(list->rect.width(), width - 26);
        const auto* row = f.access(ui_toolkit::AccessRole::ListItem, "command 0");
        ASSERT_TRUE(row);
        EXPECT_FLOAT_EQ(row->rect.height(), 28);
        EXPECT_FLOAT_EQ(row->rect.min.y, list->rect.min.y + 3);
    }
    PaletteFixture reduced;
    reduced.h.ctx.set_reduced_motion(true);
    reduced.state.open_palette();
    reduced.frame();
    EXPECT_FLOAT_EQ(reduced.window()->min.y, 56);
}

TEST(PaletteWidget, PointerSelectsOnlyWhenMovedAndClicksChoose) {
    PaletteFixture f;
    f.state.open_palette();
    f.frame();
    f.frame();
    const auto* r3 = f.access(ui_toolkit::AccessRole::ListItem, "command 3");
    ASSERT_TRUE(r3);
    // Copied now, because the next frame replaces the output that the node lives in.
    const Vec2 at = r3->rect.center();
    f.h.move(at);
    f.frame();
    EXPECT_EQ(f.state.selected, 3u);
    // The pointer still rests on row 3 during this frame.
    f.key(Key::ArrowDown);
    EXPECT_EQ(f.state.selected, 4u) << "a resting pointer does not fight the keyboard";
    f.h.click(at);
    f.frame();
    EXPECT_EQ(f.chosen, 3);
    // A click on the scrim closes without a choice.
    f.state.open_palette();
    f.frame();
    f.frame();
    // In this 800-point view the window spans 120 to 680, so x = 5 lies outside it.
    f.h.click({5, 590});
    f.frame();
    EXPECT_FALSE(f.state.open);
    EXPECT_FALSE(f.chosen);
}

// Real text and pixels: the dark window sits 56 points from the top, centred,
// 560 wide, over an undrawn scrim; its title, whose font names no colour,
// takes the dark style's text colour.
TEST(PaletteWidget, HeadlessRenderPlacesTheWindow) {
    auto app = ui_toolkit::Application::create({.headless = true});
    ASSERT_TRUE(app);
    double now = 50;
    (*app)->context().set_clock([&] { return now; });
    PaletteState<int> state;
    std::vector<PaletteItem<int>> items(3);
    for (int i = 0; i < 3; ++i) {
        items[i].title = "명령 " + std::to_string(i);
        items[i].command = i;
    }
    const KitColors dark = to_kit_colors(builtin_dark_palette());
    state.open_palette();
    auto w = (*app)->open_window({.title = "palette", .size = {1000, 700}}, [&](ui_toolkit::Ui& ui) {
        apply_theme_style(ui, true);
        pal::show(state, ui, std::span<const PaletteItem<int>>(items), dark, PaletteTexts{.title = "명령 팔레트"}, {});
    });
    (*app)->step(true);
    // One second later the opening animation is over, so the picture shows the window at rest at
    // 56 and not on its way there.
    now += 1;
    (*app)->context().repaint().request();
    (*app)->step(true);
    auto img = (*app)->screenshot(w, 1);
    ASSERT_TRUE(img);
    const Color surface = dark.slots[0];
    auto is_surface = [&](int x, int y) {
        const Color c = img->pixel(x, y);
        return c.r == surface.r && c.g == surface.g && c.b == surface.b;
    };
    EXPECT_TRUE(is_surface(500, 60));
    // The left edge is at 500 - 280 = 220; the probes sit 4 points to either side of it.
    EXPECT_TRUE(is_surface(500 - 280 + 4, 60));
    EXPECT_FALSE(is_surface(500 - 280 - 4, 60)) << "left of the window";
    EXPECT_FALSE(is_surface(500, 50)) << "above the window";
    EXPECT_EQ(img->pixel(5, 650), Color::rgb(255, 255, 255)) << "the scrim draws nothing";
    // The picture is saved only when the variable names a directory, and a failed write does not
    // fail the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*img, std::string(dir) + "/palette-dark.png");
    // The title row: 12 points in from the window's corner, 28 high.
    int bright = 0;
    // Counts pixels clearly lighter than the surface instead of comparing glyphs, so the check
    // does not depend on the exact shapes of the font.
    for (int y = 56 + 12; y < 56 + 12 + 28; ++y)
        for (int x = 220 + 13; x < 220 + 13 + 120; ++x)
            bright += img->pixel(x, y).g > surface.g + 100;
    EXPECT_GT(bright, 40) << "the title shows on the dark surface";
}

}  // namespace
}  // namespace kestrune_ui_kit
