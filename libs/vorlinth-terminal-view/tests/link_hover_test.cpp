/*
 * Checks that the tooltips shown over links and the action a click takes tell the same story, in
 * Korean and in English.
 */
#include "vorlinth_terminal_view/link_hover.hpp"

#include <gtest/gtest.h>

namespace vorlinth_terminal_view {
namespace {

using vorlinth_i18n::UiLanguage;

TEST(LinkHoverTest, TooltipsAndClicks) {
    EXPECT_EQ(url_link_tooltip(UiLanguage::Ko, "https://example.com/a"),
              "https://example.com/a\nCtrl+Click: 열기\nCtrl+Shift+Click: 터미널에 입력");
    EXPECT_EQ(underlined_run_tooltip(UiLanguage::Ko), "Ctrl+Click / Ctrl+Shift+Click: 터미널에 입력");
    // Another language translates the actions but never the key names.
    const std::string english = url_link_tooltip(UiLanguage::En, "x");
    // Finding the text at position 0 makes this a prefix test, so the translated wording after it
    // stays free to change.
    EXPECT_EQ(english.rfind("x\nCtrl+Click: ", 0), 0u);
    EXPECT_EQ(english.find("열기"), std::string::npos);

    // Just a URL clicked without Shift opens; the other combinations type the text.
    EXPECT_EQ(link_click(true, false), LinkClick::OpenUrl);
    EXPECT_EQ(link_click(true, true), LinkClick::TypeText);
    EXPECT_EQ(link_click(false, false), LinkClick::TypeText);
    EXPECT_EQ(link_click(false, true), LinkClick::TypeText);
}

}  // namespace
}  // namespace vorlinth_terminal_view
