// The shortcut help window and the settings window painted headless with
// the real text engine in every language (the long words of German and
// Finnish, Cyrillic, Greek, CJK): no label may be cut where the design does
// not mean it (a cut label needs a tooltip) and no glyph may be missing.
// With UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../kestrune-ui-kit/tests/settings_colors_fixture.hpp"
#include "kestrune_ui_kit/settings/settings_body.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_open.hpp"
#include "kestrune_ui_kit/settings/settings_sections.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/shortcut_help.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using vorlinth_i18n::UiLanguage;

// Switches the process-wide language for one scope. The destructor always sets Korean and does not
// restore the previous language, so nested guards would not unwind to the outer one.
struct ShotsLanguageGuard {
    explicit ShotsLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~ShotsLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// The Korean text is the lookup key. The result depends on the language set at the time of the
// call, so a ShotsLanguageGuard has to be alive; the returned string is a copy of its own.
std::string shots_tr(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// A window that painted no text has no faulty labels either, so the empty case is failed
// separately. Each fault becomes its own failure, prefixed with the language code.
void expect_whole_labels(ui_toolkit::Application& app, ui_toolkit::WindowHandle window, std::string_view code) {
    const auto check = ui_toolkit::testing::check_labels(app, window);
    EXPECT_FALSE(check.labels.empty()) << code;
    for (const auto& fault : ui_toolkit::testing::label_faults(check))
        ADD_FAILURE() << code << ": " << fault;
}

// Compares whole labels, so text that was cut or joined with other text does not count as shown.
bool shot_shows(ui_toolkit::Application& app, ui_toolkit::WindowHandle window, std::string_view text) {
    for (const auto& label : ui_toolkit::testing::painted_labels(*app.last_output(window)))
        if (label.text == text) return true;
    return false;
}

TEST(TranslatedWindows, ShortcutHelpShowsEveryLabelWhole) {
    // Two columns, and one column in a small window.
    const std::pair<ui_toolkit::Vec2, const char*> sizes[] = {{{1100, 700}, ""}, {{680, 560}, "-narrow"}};
    for (const auto& lang : vorlinth_i18n::kLanguages) {
        // Has to outlive the frames and the checks: the texts are translated while the window is
        // drawn, and shots_tr() looks up the expected title in the same language.
        ShotsLanguageGuard guard(lang.language);
        const std::string code(lang.code);
        for (const auto& [size, suffix] : sizes) {
            // Each size gets a fresh application, so nothing laid out or remembered for the wide
            // window reaches the narrow one.
            auto app = test_shots::styled_headless_app(false);
            const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
            auto w = app->open_window({.title = "help", .size = size}, [&](ui_toolkit::Ui& ui) {
                kestrune_ui_kit::apply_theme_style(ui, false);
                // Painted before the help window so that the window lies on top of the surface
                // colour.
                ui.painter().rect(ui.screen_rect(), 0, theme.surface);
                (void)shortcut_help_window(ui, theme);
            });
            for (int i = 0; i < 4; ++i)
                app->step(true);
            expect_whole_labels(*app, w, code);
            // Whole labels alone do not show that the right window was painted, so its translated
            // title is looked for too.
            EXPECT_TRUE(shot_shows(*app, w, shots_tr("단축키"))) << code;
            if (auto image = app->screenshot(w, 1))
                test_shots::save_widget_shot(*image, std::string("i18n-shortcut-help-") + code + suffix);
        }
    }
}

// The settings window with a page of real texts, or with a query that
// matches nothing (its note quotes the query).
void shoot_settings(const vorlinth_i18n::LanguageFacts& lang, std::string_view query) {
    ShotsLanguageGuard guard(lang.language);
    const std::string code(lang.code);
    auto app = test_shots::styled_headless_app(false);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
    namespace settings = kestrune_ui_kit::settings;
    // The note keeps its {} placeholder for the query in every translation. The seven empty
    // strings match the number of pages listed below.
    settings::SettingsSearchTexts search{shots_tr("설정 검색"), shots_tr("지우기"), shots_tr("검색 결과"),
                                         shots_tr("\"{}\"와 일치하는 설정이 없습니다."), std::vector<std::string>(7)};
    settings::WindowDescription d;
    d.id = ui_toolkit::Id::from("settings");
    // The title bar keeps views: the catalogue's own texts outlive the window.
    d.texts = {vorlinth_i18n::translate(lang.language, "설정"), "", vorlinth_i18n::translate(lang.language, "닫기")};
    d.language = code;
    d.account.title = [](std::string_view) { return shots_tr("계정"); };
    // The state holds a pointer to search, and the page callback refers to s and the switches, so
    // all of these locals must live until the last frame has run.
    settings::BodyState s;
    s.colors = kestrune_ui_kit::testing::settings_colors_from(theme);
    s.search = &search;
    s.page_top_margin = true;
    s.footer.done_label = shots_tr("닫기");
    s.footer.restore_label = shots_tr("이 페이지 기본값 복원");
    bool blink = true, shape = false, exported = false, imported = false;
    // The page index is ignored: whichever page is open shows the same rows, which mix long
    // descriptions with empty ones.
    s.page_content = [&](ui_toolkit::Ui& ui, std::size_t) {
        settings::section_title(ui, s.colors, kestrune_ui_kit::settings_section_name(code).appearance);
        settings::row(ui, s.colors, shots_tr("스크롤백 줄 수"),
                      shots_tr("크기·복사 옵션은 설정 > 터미널과 같은 값입니다. 터미널에서 Ctrl+휠로도 크기를 "
                               "바꿉니다."),
                      blink);
        settings::row(ui, s.colors, shots_tr("커서 모양"), "", shape);
        settings::divider(ui, s.colors);
        settings::row(ui, s.colors, shots_tr("설정 내보내기…"),
                      shots_tr("설정을 파일로 저장하거나 다른 컴퓨터에서 저장한 설정을 불러옵니다. 비밀번호 · 키 "
                               "같은 비밀 값은 담지 않습니다."),
                      exported);
        settings::row(ui, s.colors, shots_tr("설정 가져오기…"), "", imported);
    };
    auto w = app->open_window({.title = "settings", .size = {960, 620}}, [&](ui_toolkit::Ui& ui) {
        kestrune_ui_kit::apply_theme_style(ui, false);
        using kestrune_ui_kit::Icon;
        // The pages are rebuilt in each frame because the icon callbacks need the context, which
        // is at hand only inside the window callback.
        d.pages = {{shots_tr("일반"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Settings)},
                   {shots_tr("터미널"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Terminal)},
                   {shots_tr("세션 로그"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::FileText)},
                   {shots_tr("단축키"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Keyboard)},
                   {shots_tr("동기화"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Sync)},
                   {shots_tr("업데이트"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Download)},
                   {shots_tr("정보"), kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Info)}};
        // Stored before open() so that the window drawn in this frame already sees the query. With
        // an empty query nothing is stored and the normal page is shown.
        if (!query.empty()) settings::store_query(ui.ctx(), d.id, query);
        (void)settings::open(ui, d, s, theme);
    });
    for (int i = 0; i < 4; ++i)
        app->step(true);
    expect_whole_labels(*app, w, code);
    // A query replaces the page by the search results, so the rows and the restore button are
    // expected only without one.
    if (query.empty()) {
        EXPECT_TRUE(shot_shows(*app, w, shots_tr("스크롤백 줄 수"))) << code;
        EXPECT_TRUE(shot_shows(*app, w, shots_tr("이 페이지 기본값 복원"))) << code;
    } else {
        EXPECT_TRUE(shot_shows(*app, w, shots_tr("검색 결과"))) << code;
    }
    if (auto image = app->screenshot(w, 1))
        test_shots::save_widget_shot(*image, std::string("i18n-settings-") + code + (query.empty() ? "" : "-nomatch"));
}

// Runs each language twice, with the normal page and with a search. The query is one long word
// without a space, so the note that quotes it offers no place to break inside the word.
TEST(TranslatedWindows, SettingsWindowShowsEveryLabelWhole) {
    for (const auto& lang : vorlinth_i18n::kLanguages)
        for (const std::string_view query : {"", "Bildschirmschonerzeitplan"})
            shoot_settings(lang, query);
}

}  // namespace
}  // namespace vorlinth_app_widgets
