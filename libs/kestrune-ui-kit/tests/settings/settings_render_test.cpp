// The settings window with synthetic pages, painted for real (headless) in
// Korean and in English, once with a page and once with a query that matches
// nothing; with UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings/settings_body.hpp"
#include "kestrune_ui_kit/settings/settings_open.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_sections.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "settings_colors_fixture.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// All texts of one language. The first two row texts are a title and its description, the other
// three are titles without one. The third page title is deliberately too long for its navigation
// entry.
struct RenderLanguage {
    const char* code;
    const char* title;
    const char* pages[3];
    const char* rows[5];
    const char* done;
    const char* restore;
    const char* search[4];  // placeholder, clear, results title, no-match template
    const char* account;
};

// What one rendering left on screen: the text of each text shape in all layers, and whether any of
// them lacked a glyph.
struct RenderShot {
    std::vector<std::string> texts;
    bool missing_glyphs = false;
};

// With `hover`, the pointer rests on the navigation entry of that title.
RenderShot render_settings_shot(const RenderLanguage& lang, std::string_view query, const std::string& file,
                                std::string_view hover = {}) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    // The body state keeps a pointer to these texts, so they must live until the last frame is
    // drawn.
    SettingsSearchTexts search{lang.search[0], lang.search[1], lang.search[2], lang.search[3], {"", "", ""}};
    WindowDescription d;
    d.id = ui_toolkit::Id::from("settings");
    d.texts = {lang.title, "", lang.done};
    d.language = lang.code;
    d.account.title = [&](std::string_view) { return std::string(lang.account); };
    BodyState s;
    s.colors = testing::settings_colors_from(theme);
    s.search = &search;
    s.page_top_margin = true;
    s.separator = 2;
    s.badges = {{"2", 1, BadgeTone::Accent}};
    s.footer.done_label = lang.done;
    s.footer.restore_label = lang.restore;
    // Declared outside the content callback because the rows take them by reference and the values
    // must last from frame to frame.
    bool blink = true, bell = false, flash = true, quiet = false;
    s.page_content = [&](ui_toolkit::Ui& ui, std::size_t) {
        section_title(ui, s.colors, settings_section_name(lang.code).appearance);
        row(ui, s.colors, lang.rows[0], lang.rows[1], blink);
        row(ui, s.colors, lang.rows[2], "", bell);
        divider(ui, s.colors);
        row(ui, s.colors, lang.rows[3], "", flash);
        row(ui, s.colors, lang.rows[4], "", quiet);
    };
    // The callback holds the locals above by reference; it works because the frames are stepped
    // within this function.
    auto w = app->open_window({.title = "settings", .size = {960, 620}}, [&](ui_toolkit::Ui& ui) {
        apply_theme_style(ui, false);
        // The icons need the context, which is available only inside a frame, so the pages are
        // filled in here.
        d.pages = {{lang.pages[0], icon_callback(ui.ctx(), Icon::Terminal)},
                   {lang.pages[1], icon_callback(ui.ctx(), Icon::Bell)},
                   {lang.pages[2], icon_callback(ui.ctx(), Icon::Globe)}};
        // Stored in each frame, not once: a new showing of the window forgets its query, so what
        // the first frame stores is dropped and the later frames supply it again.
        if (!query.empty()) store_query(ui.ctx(), d.id, query);
        (void)open(ui, d, s, theme);
    });
    for (int i = 0; i < 3; ++i)
        app->step(true);
    RenderShot out;
    const auto* output = app->last_output(w);
    // The empty result makes the checks for expected texts fail in the calling test.
    if (!output) return out;
    if (!hover.empty()) {
        // The entry is found by its accessibility label, which carries the whole title even when
        // the drawn one is cut.
        for (const auto& node : output->access)
            if (node.label == hover) app->input(w)->push(ui_toolkit::PointerMoved{node.rect.center()});
        app->step(true);
        app->step(true);
        // Fetched again, since the tooltip is only in the output of the frames after the pointer
        // moved.
        output = app->last_output(w);
    }
    for (const auto& layer : output->layers) {
        for (const auto& shape : layer.shapes) {
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape)) {
                out.missing_glyphs |= text->galley->has_missing_glyphs();
                // The text as shown, so a shortened title arrives with its ellipsis and not in
                // full.
                out.texts.push_back(text->galley->shown_text());
            }
        }
    }
    // Taken whether or not images are to be saved, so the real painting is exercised in each run.
    auto shot = app->screenshot(w, 1);
    EXPECT_TRUE(shot);
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"); dir && shot) {
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + file);
    }
    return out;
}

// Looks for a text shape equal to the whole string; a cut title or a longer sentence does not
// count.
bool render_has_text(const RenderShot& shot, std::string_view text) {
    return std::ranges::find(shot.texts, text) != shot.texts.end();
}

TEST(SettingsRender, WindowWithSyntheticPagesInKoreanAndEnglish) {
    const RenderLanguage languages[] = {
        {"ko",
         "설정",
         {"터미널", "알림", "연결, 프록시와 원격 호스트의 기본값과 재연결"},
         {"커서 깜빡임", "터미널 커서를 깜빡이게 합니다.", "종 소리", "화면 깜빡임", "조용한 시간"},
         "닫기",
         "이 페이지 기본값 복원",
         {"설정 검색", "지우기", "검색 결과", "\"{}\"와 일치하는 설정이 없습니다."},
         "계정"},
        {"en",
         "Settings",
         {"Terminal", "Notifications", "Connections, proxies and remote host defaults"},
         {"Cursor blink", "Makes the terminal cursor blink.", "Bell", "Visual bell", "Quiet hours"},
         "Close",
         "Restore this page's defaults",
         {"Search settings", "Clear", "Search results", "No settings match \"{}\"."},
         "Account"},
    };
    for (const auto& lang : languages) {
        // The pointer on the entry whose title is cut: the whole title shows
        // as a tooltip.
        const auto page = render_settings_shot(lang, "", std::string("settings-") + lang.code + ".png", lang.pages[2]);
        EXPECT_FALSE(page.missing_glyphs) << lang.code;
        EXPECT_TRUE(render_has_text(page, lang.rows[0])) << lang.code;
        EXPECT_TRUE(render_has_text(page, lang.account)) << lang.code;
        // The navigation entry shows the title cut, so the one full copy is the tooltip. A count
        // of 2 would mean that the title was not shortened.
        EXPECT_EQ(std::ranges::count(page.texts, std::string(lang.pages[2])), 1) << lang.code;
        EXPECT_TRUE(std::ranges::any_of(page.texts, [&](const std::string& t) {
            // Six bytes are whole characters in both languages: two Hangul syllables of three
            // bytes each, or "Connec". The start of the cut text can thus be compared without
            // splitting a character.
            return t.ends_with("\u2026") && std::string_view(lang.pages[2]).starts_with(t.substr(0, 6));
        })) << lang.code;

        // A query that matches nothing: the note, and the page's rows unseen.
        const auto none = render_settings_shot(lang, "  zzz ", std::string("settings-nomatch-") + lang.code + ".png");
        EXPECT_FALSE(none.missing_glyphs) << lang.code;
        // The results title is shown while the rows and the restore button are not, although the
        // page content is still supplied.
        EXPECT_TRUE(render_has_text(none, lang.search[2])) << lang.code;
        EXPECT_FALSE(render_has_text(none, lang.rows[0])) << lang.code;
        EXPECT_FALSE(render_has_text(none, lang.restore)) << lang.code;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
