// The shortcut table, its filter and the settings list's columns, and the
// help body painted headless (saved where UI_TOOLKIT_SCREENSHOTS points).
#include "vorlinth_app_widgets/shortcut_help.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using vorlinth_i18n::UiLanguage;

// Leaving the scope sets Korean, not the language found on entry. Use one guard in a test, and put
// whatever must run in Korean before it.
struct HelpLanguageGuard {
    explicit HelpLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~HelpLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

std::vector<std::string> help_titles(const std::vector<HelpSection>& sections) {
    std::vector<std::string> titles;
    for (const auto& s : sections)
        titles.push_back(s.title);
    return titles;
}

// The last loop looks for Hangul by byte: its syllables begin with 0xEA to 0xED in UTF-8. The "·"
// and "…" of the English texts begin with lower bytes, and continuation bytes end at 0xBF, so
// neither sets it off.
TEST(ShortcutHelp, EnglishContentTranslatesTitlesKeysAndDescriptions) {
    HelpLanguageGuard english(UiLanguage::En);
    // A bare context is enough: the content is built as data, with no window or frame.
    ui_toolkit::Context ctx;
    const kestrune_ui_kit::help::HelpWindow content = shortcut_help_content(ctx);
    EXPECT_EQ(content.id, ui_toolkit::Id::from("shortcut-help"));
    EXPECT_TRUE(content.head_icon);
    EXPECT_EQ(content.columns, (std::vector<std::uint8_t>{0, 1, 0, 1}));
    EXPECT_EQ(content.title, "Shortcuts");
    EXPECT_EQ(content.subtitle, "Esc or F1 to close");
    EXPECT_EQ(content.close_label, "Close (Esc)");
    EXPECT_EQ(content.search_hint, "Search");
    EXPECT_EQ(content.clear_tooltip, "Clear search");
    EXPECT_EQ(content.no_results, "No results");
    EXPECT_EQ(help_titles(content.sections), (std::vector<std::string>{"General", "Hosts · Tabs", "Terminal", "SFTP"}));
    // Row counts are compared in section order, so a row added, dropped or moved to another
    // section fails here even if its text is never looked at.
    std::vector<std::size_t> counts;
    for (const auto& s : content.sections)
        counts.push_back(s.rows.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{7, 7, 6, 1}));
    // Rows are picked by position, so putting a new one before the fifth Terminal row shifts the
    // indexes used below.
    const auto& terminal = content.sections[2].rows;
    EXPECT_EQ(terminal[4].keys, "Ctrl+Wheel");
    EXPECT_EQ(terminal[4].description, "Font size");
    EXPECT_EQ(terminal[5].description, "Sent to the remote program (help is in the menu)");
    EXPECT_EQ(content.sections[1].rows[3].keys, "Ctrl+Tab");  // no table entry: unchanged
    EXPECT_EQ(content.sections[3].rows[0].description, "Rename…");
    // Every text has its English entry: nothing Korean is left.
    for (const auto& s : content.sections)
        for (const auto& r : s.rows)
            for (const unsigned char c : r.keys + r.description)
                if (c >= 0xEA && c <= 0xED) ADD_FAILURE() << r.keys << " " << r.description;
}

TEST(ShortcutHelp, LanguageChangeShowsOnTheNextBuild) {
    ui_toolkit::Context ctx;
    // Read before the guard exists, so this needs the Korean that earlier guards leave behind. The
    // same context then serves the English build, which shows that titles follow the language at
    // each call and aren't kept in the context.
    EXPECT_EQ(shortcut_help_content(ctx).sections[0].title, "일반");
    HelpLanguageGuard english(UiLanguage::En);
    EXPECT_EQ(shortcut_help_content(ctx).sections[0].title, "General");
}

TEST(ShortcutHelp, FilterKeepsMatchingRowsInAnyCase) {
    HelpLanguageGuard english(UiLanguage::En);
    const auto sections = translated_shortcut_sections();
    // The padded " Tab " must find the same rows as "tab". Descriptions such as "Close tab" have
    // no space after the word, so they would be lost if the search text weren't trimmed.
    for (const char* search : {"tab", "TAB", " Tab "}) {
        const auto kept = kestrune_ui_kit::help::filter(sections, search);
        // Sections without a matching row are dropped whole. ASSERT is used because kept[0] is
        // read next.
        ASSERT_EQ(help_titles(kept), std::vector<std::string>{"Hosts · Tabs"}) << search;
        std::vector<std::string> descriptions;
        for (const auto& r : kept[0].rows)
            descriptions.push_back(r.description);
        // Five of the section's seven rows stay although its title contains "Tabs" as well: a
        // title match alone doesn't keep a row. The rows that stay hold their table order.
        EXPECT_EQ(descriptions, (std::vector<std::string>{"New tab (search · recent connections)", "Close tab",
                                                          "Next tab", "Previous tab", "Tab by number"}))
            << search;
    }
    // No match gives an empty list, not four sections without rows, while an empty search keeps
    // all four.
    EXPECT_TRUE(kestrune_ui_kit::help::filter(sections, "no such shortcut").empty());
    EXPECT_EQ(kestrune_ui_kit::help::filter(sections, "").size(), 4u);
    // Key texts match too: F1 is in two sections.
    EXPECT_EQ(help_titles(kestrune_ui_kit::help::filter(sections, "f1")),
              (std::vector<std::string>{"General", "Terminal"}));
}

// The switch includes 620 itself. Two columns of 298 take 596 points, which leaves 24 of the 620
// for the space between them.
TEST(ShortcutHelp, ColumnsSwitchAt620) {
    EXPECT_EQ(shortcut_columns(619).count, 1);
    EXPECT_FLOAT_EQ(shortcut_columns(619).width, 619);
    EXPECT_EQ(shortcut_columns(620).count, 2);
    EXPECT_FLOAT_EQ(shortcut_columns(620).width, 298);
}

// Sections are placed in order, and the right column is taken only when it is strictly shorter. In
// the last case 20 goes left, 188 goes right because 0 < 20, then both 44s go left at 20 + 12 = 32
// and 76 + 12 = 88. The left column ends at 132, so the height is the right one's 188.
TEST(ShortcutHelp, MasonryPlacesEachSectionInTheStrictlyShorterColumn) {
    struct Case {
        std::vector<float> heights;
        std::vector<int> columns;
        std::vector<float> tops;
        float height;
    };
    const Case cases[] = {
        // Equal first two: the third goes left (ties go left), 12 below.
        {{100, 100, 50, 10}, {0, 1, 0, 1}, {0, 0, 112, 112}, 162},
        // A tall left column sends the next two right.
        {{300, 100, 50, 10}, {0, 1, 1, 1}, {0, 0, 112, 174}, 300},
        {{20, 188, 44, 44}, {0, 1, 0, 0}, {0, 0, 32, 88}, 188},
    };
    for (const auto& c : cases) {
        const auto layout = place_shortcut_sections(700, c.heights);
        std::vector<int> columns;
        std::vector<float> tops;
        for (const auto& s : layout.sections) {
            columns.push_back(s.column);
            tops.push_back(s.top);
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(tops, c.tops);
        EXPECT_FLOAT_EQ(layout.height, c.height);
    }
    // Below 620 everything stacks in column 0 with 12 points between sections: the third starts at
    // 100 + 12 + 100 + 12 = 224 and ends at 274. No gap is added after the last one.
    const auto single = place_shortcut_sections(619, std::vector<float>{100, 100, 50});
    EXPECT_EQ(single.sections[2].column, 0);
    EXPECT_FLOAT_EQ(single.sections[2].top, 224);
    EXPECT_FLOAT_EQ(single.height, 274);
}

struct HelpRender {
    std::vector<std::string> texts;
    std::vector<ui_toolkit::AccessNode> access;
    bool missing = false;
    bool closed = false;
};

// Draws `draw` for a few frames in a headless window and reads what it
// painted; `keys` go in before the last two frames.
HelpRender render_help(ui_toolkit::Vec2 size, bool dark, const std::string& shot,
                       const std::function<bool(ui_toolkit::Ui&, const kestrune_ui_kit::WidgetTheme&)>& draw,
                       std::vector<ui_toolkit::Event> keys = {}) {
    HelpRender out;
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    // Built once, outside the frame callback. It has to use the same `dark` as apply_theme_style
    // below, or the widgets and the toolkit style would come from different palettes.
    const auto theme = kestrune_ui_kit::widget_theme(dark ? kestrune_ui_kit::builtin_dark_palette()
                                                          : kestrune_ui_kit::builtin_light_palette());
    auto w = app->open_window({.title = "help", .size = size}, [&](ui_toolkit::Ui& ui) {
        kestrune_ui_kit::apply_theme_style(ui, dark);
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        // Latches the result over all frames, since a close may be reported in one frame and not
        // in the next. `|=` also evaluates `draw` every time, where `||` would stop drawing once
        // the flag was set.
        out.closed |= draw(ui, theme);
    });
    // Two frames run before any input so that the window is laid out and its search field can take
    // the focus. The tests type without clicking into it first.
    app->step(true);
    app->step(true);
    for (auto& event : keys)
        app->input(w)->push(std::move(event));
    // The window filters by what was typed from the frame after.
    app->step(true);
    app->step(true);
    // Only the fourth and last frame is read here, unlike `closed`, which gathers over all of
    // them.
    for (const auto& layer : app->last_output(w)->layers)
        for (const auto& s : layer.shapes)
            if (auto* text = std::get_if<ui_toolkit::TextShape>(&s.shape)) {
                out.missing |= text->galley->has_missing_glyphs();
                out.texts.push_back(text->galley->shown_text());
            }
    out.access = app->last_output(w)->access;
    auto image = app->screenshot(w, 1);
    if (image) test_shots::save_widget_shot(*image, shot);
    return out;
}

// Matches a whole painted text, so a label cut with "…" or a text that merely contains the words
// isn't found.
bool has_text(const HelpRender& r, std::string_view text) {
    return std::ranges::find(r.texts, text) != r.texts.end();
}

TEST(ShortcutHelpRender, SettingsListOneColumnBelow620) {
    HelpLanguageGuard english(UiLanguage::En);
    // The two widths stand on either side of the column switch. The dark palette goes with 620 and
    // the light one with 619, so two runs cover both palettes.
    for (const float width : {619.0f, 620.0f}) {
        // Lives outside the callback and is overwritten in each frame, so the checks see the last
        // frame's area.
        ui_toolkit::Rect used{};
        const auto list =
            render_help({width + 32, 560}, width > 619, "shortcut-list-" + std::to_string(int(width)),
                        [&](ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme) {
                            // The window is 32 points wider than the list, 16 on each side, so the
                            // list gets exactly the width under test.
                            ui.child(ui_toolkit::Rect::from_min_size({16, 16}, {width, 528}), ui.make_id("list"),
                                     [&](ui_toolkit::Ui& c) {
                                         used = draw_shortcut_sections(c, theme, translated_shortcut_sections());
                                     });
                            return false;
                        });
        EXPECT_FALSE(list.missing);
        EXPECT_TRUE(has_text(list, "Ctrl+Wheel"));
        // Four sections of 7, 7, 6 and 1 rows: stacked they take over 500
        // points; side by side about half.
        if (width < 620) {
            EXPECT_GT(used.height(), 500) << width;
        } else {
            EXPECT_LT(used.height(), 400) << width;
        }
    }
}

TEST(ShortcutHelpRender, WindowInEnglishFiltersAndCloses) {
    HelpLanguageGuard english(UiLanguage::En);
    const auto window = [](ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme) {
        return shortcut_help_window(ui, theme);
    };
    // Each render_help call makes its own application, so the text typed in the second run can't
    // filter the third.
    const auto wide = render_help({1100, 700}, true, "shortcut-help-window-dark", window);
    EXPECT_FALSE(wide.missing);
    for (const char* text : {"Shortcuts", "General", "Hosts · Tabs", "Terminal", "SFTP", "Ctrl+Wheel", "Font size"})
        EXPECT_TRUE(has_text(wide, text)) << text;
    EXPECT_FALSE(wide.closed);

    // Typed into the focused search field: only the five tab rows are left.
    const auto filtered =
        render_help({1100, 700}, false, "shortcut-help-window-tab", window, {ui_toolkit::TextEvent{"tab"}});
    EXPECT_FALSE(has_text(filtered, "General"));
    EXPECT_TRUE(has_text(filtered, "Hosts · Tabs"));
    // Seven descriptions are tried and five expected. The last two don't contain "tab", so a
    // window that ignored the typed text would push the count over five.
    int rows = 0;
    for (const char* text : {"New tab (search · recent connections)", "Close tab", "Next tab", "Previous tab",
                             "Tab by number", "New host", "Pick a host · Connect"})
        rows += has_text(filtered, text);
    EXPECT_EQ(rows, 5);

    // Escape goes in after the second frame. Whichever later frame reports the close, the latched
    // flag keeps it.
    const auto closed = render_help({1100, 700}, false, "shortcut-help-window-closed", window,
                                    {ui_toolkit::KeyEvent{ui_toolkit::Key::Escape, {}, true, false}});
    EXPECT_TRUE(closed.closed);
}

}  // namespace
}  // namespace vorlinth_app_widgets
