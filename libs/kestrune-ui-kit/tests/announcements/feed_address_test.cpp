#include <gtest/gtest.h>

#include "kestrune_ui_kit/announcements/feed.hpp"
#include "test_support/scoped_env.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(AnnouncementAddress, LanguagesMapToTheFeedLocales) {
    struct Case {
        std::string_view language;
        std::string_view locale;
    } cases[] = {
        {"ko", "ko"},         {"zh_TW", "zh-hant"},  {"ZH-Hans", "zh"},  {"zh-hant-mo", "zh"},
        {"zh-hant", "zh-hant"}, {" zh-HK ", "zh-hant"}, {"zh-sg", "zh"},   {"pt-BR", "pt"},
        {"ru", "en"},         {"", "en"},             {"ja_JP", "ja"},   {"english", "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(announcement_locale(c.language), c.locale) << c.language;
}

TEST(AnnouncementAddress, TheQueryJoinsWithQuestionMarkOrAmpersand) {
    EXPECT_EQ(announcements_request_url_for("https://h/api/announcements", "VORLINTH", "ko"),
              "https://h/api/announcements?product=vorlinth&locale=ko");
    EXPECT_EQ(announcements_request_url_for("https://h/feed?channel=beta", "vorlinth", "zh-TW"),
              "https://h/feed?channel=beta&product=vorlinth&locale=zh-hant");
}

TEST(AnnouncementAddress, TheEnvironmentNamesAnotherFeed) {
    test_support::ScopedEnv env(std::string(announcements_url_variable), std::nullopt);
    const std::string fallback = announcements_base_url();
    EXPECT_TRUE(fallback.starts_with("https://")) << fallback;
    EXPECT_TRUE(fallback.ends_with("/api/announcements")) << fallback;
    env.set("  /srv/feed.json \n");
    EXPECT_EQ(announcements_base_url(), "/srv/feed.json");
    EXPECT_EQ(announcements_request_url("vorlinth", "en"), "/srv/feed.json?product=vorlinth&locale=en");
    for (const char* unusable : {"   ", "\xff\xfe"}) {
        env.set(unusable);
        EXPECT_EQ(announcements_base_url(), fallback) << "blank or not UTF-8";
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
