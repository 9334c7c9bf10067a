// The shortcut table, its filter and the settings list's columns, and the
// help body painted headless (saved where UI_TOOLKIT_SCREENSHOTS points).
#include "vorlinth_app_widgets/shortcut_help.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/theme_style.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using vorlinth_i18n::UiLanguage;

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

TEST(ShortcutHelp, EnglishContentTranslatesTitlesKeysAndDescriptions) {
    HelpLanguageGuard english(UiLanguage::En);
    const ShortcutHelpContent content = shortcut_help_content();
    EXPECT_EQ(content.id, "shortcut-help");
    EXPECT_EQ(content.icon, kestrune_ui_kit::Icon::Keyboard);
    EXPECT_EQ(content.title, "Shortcuts");
    EXPECT_EQ(content.hint, "Esc or F1 to close");
    EXPECT_EQ(content.close_tooltip, "Close (Esc)");
    EXPECT_EQ(content.search_placeholder, "Search");
    EXPECT_EQ(content.clear_search_tooltip, "Clear search");
    EXPECT_EQ(content.no_results, "No results");
    EXPECT_EQ(help_titles(content.sections), (std::vector<std::string>{"General", "Hosts · Tabs", "Terminal", "SFTP"}));
    std::vector<std::size_t> counts;
    for (const auto& s : content.sections)
        counts.push_back(s.rows.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{7, 7, 6, 1}));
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
    EXPECT_EQ(shortcut_help_content().sections[0].title, "일반");
    HelpLanguageGuard english(UiLanguage::En);
    EXPECT_EQ(shortcut_help_content().sections[0].title, "General");
}

TEST(ShortcutHelp, FilterKeepsMatchingRowsInAnyCase) {
    HelpLanguageGuard english(UiLanguage::En);
    const auto sections = translated_shortcut_sections();
    for (const char* search : {"tab", "TAB", " Tab "}) {
        const auto kept = filter_help_sections(sections, search);
        ASSERT_EQ(help_titles(kept), std::vector<std::string>{"Hosts · Tabs"}) << search;
        std::vector<std::string> descriptions;
        for (const auto& r : kept[0].rows)
            descriptions.push_back(r.description);
        EXPECT_EQ(descriptions, (std::vector<std::string>{"New tab (search · recent connections)", "Close tab",
                                                          "Next tab", "Previous tab", "Tab by number"}))
            << search;
    }
    EXPECT_TRUE(filter_help_sections(sections, "no such shortcut").empty());
    EXPECT_EQ(filter_help_sections(sections, "").size(), 4u);
    // Key texts match too: F1 is in two sections.
    EXPECT_EQ(help_titles(filter_help_sections(sections, "f1")), (std::vector<std::string>{"General", "Terminal"}));
}

TEST(ShortcutHelp, ColumnsSwitchAt620) {
    EXPECT_EQ(shortcut_columns(619).count, 1);
    EXPECT_FLOAT_EQ(shortcut_columns(619).width, 619);
    EXPECT_EQ(shortcut_columns(620).count, 2);
    EXPECT_FLOAT_EQ(shortcut_columns(620).width, 298);
}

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
    const auto single = place_shortcut_sections(619, std::vector<float>{100, 100, 50});
    EXPECT_EQ(single.sections[2].column, 0);
    EXPECT_FLOAT_EQ(single.sections[2].top, 224);
    EXPECT_FLOAT_EQ(single.height, 274);
}

struct HelpRender {
    ui_toolkit::Rect used{};
    std::vector<std::string> texts;
    bool missing = false;
};

HelpRender render_help(float width, bool dark, std::string_view search, const std::string& shot) {
    HelpRender out;
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto theme = kestrune_ui_kit::widget_theme(dark ? kestrune_ui_kit::builtin_dark_palette()
                                                          : kestrune_ui_kit::builtin_light_palette());
    const float height = 560;
    auto w = app->open_window({.title = "help", .size = {width + 32, height}}, [&](ui_toolkit::Ui& ui) {
        kestrune_ui_kit::apply_theme_style(ui, dark);
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        ui.child(ui_toolkit::Rect::from_min_size({16, 16}, {width, height - 32}), ui.make_id("help"),
                 [&](ui_toolkit::Ui& c) {
                     const auto before = c.available().min;
                     shortcut_help_body(c, theme, shortcut_help_content(), search);
                     out.used = {before, {before.x + width, c.available().min.y}};
                 });
    });
    app->step(true);
    for (const auto& layer : app->last_output(w)->layers)
        for (const auto& s : layer.shapes)
            if (auto* text = std::get_if<ui_toolkit::TextShape>(&s.shape)) {
                out.missing |= text->galley->has_missing_glyphs();
                out.texts.push_back(text->galley->shown_text());
            }
    auto image = app->screenshot(w, 1);
    if (image) test_shots::save_widget_shot(*image, shot);
    return out;
}

TEST(ShortcutHelpRender, TwoColumnsWideOneNarrowAndNoResults) {
    HelpLanguageGuard english(UiLanguage::En);
    const auto wide = render_help(700, true, "", "shortcut-help-wide-dark");
    const auto narrow = render_help(600, false, "", "shortcut-help-narrow-light");
    EXPECT_FALSE(wide.missing);
    EXPECT_FALSE(narrow.missing);
    // One column stacks all four sections; two put them side by side.
    EXPECT_GT(narrow.used.height(), wide.used.height() * 1.5f);
    EXPECT_NE(std::ranges::find(wide.texts, "Ctrl+Wheel"), wide.texts.end());
    EXPECT_NE(std::ranges::find(wide.texts, "Hosts · Tabs"), wide.texts.end());

    const auto filtered = render_help(700, true, "tab", "shortcut-help-filtered");
    EXPECT_EQ(std::ranges::find(filtered.texts, "General"), filtered.texts.end());
    EXPECT_NE(std::ranges::find(filtered.texts, "Close tab"), filtered.texts.end());

    const auto none = render_help(700, false, "zzz", "shortcut-help-none");
    EXPECT_EQ(none.texts, std::vector<std::string>{"No results"});
}

}  // namespace
}  // namespace vorlinth_app_widgets
