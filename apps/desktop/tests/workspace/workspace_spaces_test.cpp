#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_i18n::UiLanguage;

TEST(WorkspaceSpaces, ANewNameFillsTheFirstGapInEachLanguage) {
    for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En, UiLanguage::Ja}) {
        const std::string word(vorlinth_i18n::translate(language, "작업 공간"));
        const std::vector<Space> spaces = {
            {Uuid::new_v4(), word + " 1"}, {Uuid::new_v4(), word + " 3"}, {Uuid::new_v4(), word + " 2 "}};
        EXPECT_EQ(next_space_name(spaces, language), word + " 2") << "a name must match exactly";
        EXPECT_EQ(next_space_name({}, language), word + " 1");
    }
    EXPECT_NE(vorlinth_i18n::translate(UiLanguage::En, "작업 공간"), "작업 공간") << "the word is translated";
}

TEST(WorkspaceSpaces, AddMakesTheNewSpaceCurrentUpToThirtyTwo) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    ensure_workspace(*app);
    ASSERT_EQ(app->spaces.size(), 1u);
    EXPECT_EQ(app->current_space, app->spaces[0].id);
    EXPECT_EQ(app->spaces[0].name, "작업 공간 1");
    ensure_workspace(*app);
    EXPECT_EQ(app->spaces.size(), 1u) << "a current space is kept";

    for (std::size_t i = 1; i < kMaxSpaces; ++i) {
        add_workspace(*app);
        EXPECT_EQ(app->current_space, app->spaces.back().id);
    }
    ASSERT_EQ(app->spaces.size(), kMaxSpaces);
    EXPECT_EQ(app->spaces.back().name, "작업 공간 32");
    const auto current = app->current_space;
    add_workspace(*app);
    EXPECT_EQ(app->spaces.size(), kMaxSpaces);
    EXPECT_EQ(app->current_space, current);
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
