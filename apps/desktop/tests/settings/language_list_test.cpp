// The language row's list: every choice once, the current one selected, and
// a pick that stores automatic (255) or a language's number.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog_harness.hpp"
#include "vorlinth_desktop/settings/display_rows.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_i18n::UiLanguage;

// Draws the settings window's language list alone in a small test window and checks it through its
// accessibility output. The fixture holds the current choice and whether a pick was reported;
// clicks change both through the draw callback, and the tests read them back. The interface
// language is state shared by the tests, so each one sets up its window first, then draws frames,
// and only then reads entries or clicks.
struct LanguageListWindow : testing::DialogWindow {
    std::optional<UiLanguage> choice{};
    bool chosen = false;
    LanguageListWindow() : DialogWindow({320, 700}) {
        draw = [this](ui_toolkit::Ui& ui) {
            // The flag accumulates over frames, so a later frame that reports no pick cannot erase
            // an earlier one.
            chosen |= language_choice_list(ui, settings_window_colors(ui.ctx()), choice);
        };
    }
    // Korean is put back for the next window; the pick test below finds the automatic entry by its
    // Korean label.
    ~LanguageListWindow() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
    std::vector<std::pair<std::string, bool>> entries() const {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& n : app->last_output(window)->access)
            if (n.role == ui_toolkit::AccessRole::ListItem) out.emplace_back(n.label, n.selected.value_or(false));
        return out;
    }
};

TEST(LanguageList, OffersEveryChoiceWithTheCurrentOneSelected) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En, UiLanguage::ZhHant}) {
        LanguageListWindow w;
        vorlinth_i18n::set_ui_language(language);
        w.choice = UiLanguage::Pt;
        w.frames(2);
        const auto entries = w.entries();
        // Automatic plus 25 languages. Position is not the stored number: 繁體中文 stands at index 5
        // here but is stored as 10.
        ASSERT_EQ(entries.size(), 26u);
        // The automatic entry's label follows the interface language, so it is compared with the
        // menu's own text; the language names checked below stay the same in all three.
        EXPECT_EQ(entries[0].first, vorlinth_i18n::language_menu_entries(std::vector<std::optional<UiLanguage>>{
                                        std::nullopt})[0]);
        EXPECT_EQ(entries[1].first, "한국어");
        EXPECT_EQ(entries[5].first, "繁體中文");
        EXPECT_EQ(entries[25].first, "Bahasa Indonesia");
        int selected = 0;
        for (const auto& [label, on] : entries) {
            selected += on ? 1 : 0;
            if (on) {
                EXPECT_EQ(label, "Português (Brasil)");
            }
        }
        EXPECT_EQ(selected, 1);
    }
}

TEST(LanguageList, APickStoresAutomaticOrTheLanguagesNumber) {
    struct Case {
        std::optional<UiLanguage> start;
        const char* label;
        int value;
    };
    const Case cases[] = {
        {UiLanguage::Ko, "자동(시스템 언어)", 255}, {std::nullopt, "繁體中文", 10}, {std::nullopt, "Bahasa Indonesia", 24},
        {std::nullopt, "한국어", 0}};
    for (const auto& c : cases) {
        LanguageListWindow w;
        w.choice = c.start;
        w.frames(2);
        ASSERT_TRUE(w.click(c.label)) << c.label;
        EXPECT_TRUE(w.chosen) << c.label;
        // An empty choice is turned into 255, while a language gives its own number, so Korean is
        // 0 and stays distinct from automatic.
        EXPECT_EQ(vorlinth_i18n::language_menu_value(w.choice), c.value) << c.label;
    }
    // The current entry again changes nothing.
    LanguageListWindow same;
    same.choice = UiLanguage::En;
    same.frames(2);
    ASSERT_TRUE(same.click("English"));
    EXPECT_FALSE(same.chosen);
}

}  // namespace
}  // namespace vorlinth_desktop
