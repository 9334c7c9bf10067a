// What the settings search finds on each page, in the language the user
// sees, as the kit's search matches it.
#include "vorlinth_desktop/settings/settings_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings/settings_search.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Puts Korean back whatever a test switched to.
struct SettingsSearchLanguage {
    explicit SettingsSearchLanguage(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~SettingsSearchLanguage() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    SettingsSearchLanguage(const SettingsSearchLanguage&) = delete;
    SettingsSearchLanguage& operator=(const SettingsSearchLanguage&) = delete;
};

std::vector<std::string> settings_search_all_texts() {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < kSettingsPages.size(); ++i)
        texts.push_back(settings_search_text(static_cast<SettingsPage>(i)));
    return texts;
}

// Which pages the kit's search finds for a query, with the window's titles
// and texts in the current language.
std::vector<bool> settings_search_matches(std::string_view query) {
    kestrune_ui_kit::settings::SettingsSearchTexts search;
    search.page_keywords = settings_search_all_texts();
    std::vector<std::string> title_texts;
    for (const auto& page : kSettingsPages)
        title_texts.push_back(vorlinth_i18n::translate_current(page.label));
    std::vector<std::string_view> titles(title_texts.begin(), title_texts.end());
    std::vector<std::size_t> order(kSettingsPages.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    return kestrune_ui_kit::settings::evaluate_search({.search = &search,
                                                       .raw_query = query,
                                                       .titles = titles,
                                                       .order = order,
                                                       .selected = 0,
                                                       .account_page = std::nullopt,
                                                       .account_texts = {}})
        .matches;
}

TEST(SettingsSearch, EachPageListsItsLabelsOnePerLine) {
    const SettingsSearchLanguage korean(vorlinth_i18n::UiLanguage::Ko);
    const std::vector<std::size_t> label_counts = {19, 2, 7, 17, 1, 7, 4, 11, 7};
    const auto texts = settings_search_all_texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(kSettingsPages[i].label);
        EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(texts[i], '\n')) + 1, label_counts[i]);
        EXPECT_FALSE(texts[i].starts_with('\n') || texts[i].ends_with('\n'));
        EXPECT_EQ(texts[i].find("\n\n"), std::string::npos) << "no empty label";
    }
    EXPECT_EQ(texts[4], "키보드 단축키");
    EXPECT_EQ(texts[1], "윈도우\nSFTP 탭 표시");
    // The same label keeps a copy on each page it is on.
    EXPECT_TRUE(texts[7].ends_with("개인정보 처리방침\n고급 · 수집 서버\n수집 API 주소"));
    EXPECT_TRUE(texts[8].ends_with("\n개인정보 처리방침"));
    EXPECT_TRUE(texts[3].find("\n모양\n") != std::string::npos);
}

TEST(SettingsSearch, TextsFollowTheUiLanguageWithTheKitsOwnTexts) {
    {
        const SettingsSearchLanguage korean(vorlinth_i18n::UiLanguage::Ko);
        const std::string display = settings_search_text(SettingsPage::Display);
        EXPECT_TRUE(display.starts_with("언어\n언어\n모양\n테마\n아이콘 패키지\n사용자 아이콘 패키지\n배치\n"))
            << display;
        EXPECT_TRUE(display.ends_with("\n메뉴 위치\n헤더 안에 메뉴\n별도 메뉴 표시줄\n메뉴 위치 선택")) << display;
    }
    {
        const SettingsSearchLanguage english(vorlinth_i18n::UiLanguage::En);
        const std::string display = settings_search_text(SettingsPage::Display);
        EXPECT_TRUE(
            display.starts_with("Language\nLanguage\nAppearance\nTheme\nIcon package\nCustom icon package\nLayout\n"))
            << display;
        EXPECT_EQ(display.find("언어"), std::string::npos);
        EXPECT_EQ(settings_search_text(SettingsPage::Shortcuts), "Keyboard shortcuts");
    }
    {
        // A language with kit tables of its own gets the kit's names.
        const SettingsSearchLanguage german(vorlinth_i18n::UiLanguage::De);
        const std::string display = settings_search_text(SettingsPage::Display);
        EXPECT_TRUE(display.starts_with("Sprache\n")) << display;
        EXPECT_NE(display.find("\nSymbolpaket\n"), std::string::npos) << display;
    }
}

TEST(SettingsSearch, QueriesMatchWithinOneLabelOnly) {
    struct Case {
        vorlinth_i18n::UiLanguage language;
        std::string_view query;
        std::vector<bool> pages;
    };
    using vorlinth_i18n::UiLanguage;
    const std::vector<bool> none(9, false);
    const std::vector<bool> about_only = {false, false, false, false, false, false, false, false, true};
    const std::vector<bool> update_only = {false, false, false, false, false, false, true, false, false};
    const std::vector<Case> cases = {
        // Through the About page's "Website" only, in any letter case.
        {UiLanguage::En, "WEBSITE", about_only},
        {UiLanguage::En, "website", about_only},
        // Any part of a label of several words, across its word boundaries.
        {UiLanguage::En, "automatic updates", update_only},
        {UiLanguage::En, "ic upd", update_only},
        // Never across the line feed between two labels.
        {UiLanguage::Ko, "우 SFTP", none},
        {UiLanguage::En, "version build", none},
        // Korean keys are searched only when Korean is the UI language.
        {UiLanguage::En, "홈페이지", none},
        {UiLanguage::Ko, "홈페이지", about_only},
        {UiLanguage::Ko, "개인정보", {false, false, false, false, false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const SettingsSearchLanguage language(c.language);
        EXPECT_EQ(settings_search_matches(c.query), c.pages);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
