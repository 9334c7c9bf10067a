// Automatic space names in the interface language.
#include "vorlinth_desktop/workspace/space_names.hpp"

#include <gtest/gtest.h>

#include "frame_window.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_i18n::UiLanguage;

// The interface language is shared by the whole test process, so a test that switches it holds
// this guard. The destructor also runs when a failed ASSERT returns early, and Korean is set again
// for the tests that follow.
struct SpaceNamesLanguageGuard {
    ~SpaceNamesLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// The target language is passed in as an argument, so the current interface language is not
// touched and no guard is needed.
TEST(SpaceNames, OnlyTheWorkspaceWordWithOneToThreeDigitsIsRenamed) {
    const struct {
        std::string_view name;
        UiLanguage to;
        // nullopt means the name is kept as it is. A renamed space keeps its digits as text, so
        // "007" does not become "7".
        std::optional<std::string> renamed;
    } cases[] = {
        {"작업 공간 3", UiLanguage::En, "Workspace 3"},
        {"Workspace 12", UiLanguage::De, "Arbeitsbereich 12"},
        {"Espace de travail 007", UiLanguage::Ja, "ワークスペース 007"},
        {"工作區 1", UiLanguage::Ko, "작업 공간 1"},
        {"Workspace 3", UiLanguage::En, std::nullopt},  // already in that language
        {"작업 공간 1234", UiLanguage::En, std::nullopt},
        {"작업 공간 3a", UiLanguage::En, std::nullopt},
        {"작업 공간 ", UiLanguage::En, std::nullopt},
        {"작업 공간  3", UiLanguage::En, std::nullopt},
        {"작업 공간3", UiLanguage::En, std::nullopt},
        {"My workspace 3", UiLanguage::Ko, std::nullopt},
        {"workspace 3", UiLanguage::Ko, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localize_default_space_name(c.name, c.to), c.renamed);
    }
}

TEST(SpaceNames, ALanguageSwitchRenamesTheAutomaticNamesOnlyAndSchedulesThePreferencesSave) {
    SpaceNamesLanguageGuard guard;
    testing::FrameWindow w;
    auto& spaces = w.app->desktop.spaces;
    spaces.clear();
    std::uint8_t color = 0;
    for (const char* name : {"작업 공간 3", "서버실 2", "작업 공간 1234"})
        spaces.push_back({vorlinth_domain::Uuid::new_v4(), name, ++color, {}, {}, {}});
    // The spaces set here are a change of their own: let its save pass.
    w.frame();
    // These frames use up the save caused by filling the list. Without them pending() could
    // already be true before the switch, and the last expectation would prove nothing.
    w.frame(1.0);
    w.frame();
    EXPECT_EQ(spaces[0].name, "작업 공간 3");
    EXPECT_FALSE(w.app->prefs_save.pending());

    vorlinth_i18n::set_ui_language(UiLanguage::En);
    w.frame();
    EXPECT_EQ(spaces[0].name, "Workspace 3");
    EXPECT_EQ(spaces[1].name, "서버실 2");
    EXPECT_EQ(spaces[2].name, "작업 공간 1234");
    // The counter is incremented before use, so the first space got color 1.
    EXPECT_EQ(spaces[0].color, 1) << "the rest of the space stays";
    EXPECT_TRUE(w.app->prefs_save.pending());
}

}  // namespace
}  // namespace vorlinth_desktop
