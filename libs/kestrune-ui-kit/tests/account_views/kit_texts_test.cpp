#include "kestrune_ui_kit/account_views/kit_texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune_ui_kit {
namespace {

TEST(KitTexts, LanguageCodeChoice) {
    struct Case {
        std::string code;
        std::string_view expected;
    };
    const Case cases[] = {
        {"zh-hant", "zh_hant"}, {"zh_hant", "zh_hant"}, {"zh-Hant", "ko"}, {"ZH", "ko"},  {"zh-CN", "ko"},
        {"en-US", "ko"},        {"", "ko"},             {"ko", "ko"},      {"en", "en"},  {"zh", "zh"},
        {"uk", "uk"},           {"xx", "ko"},           {"EN", "ko"},      {"e", "ko"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit_language(c.code), c.expected) << c.code;
}

TEST(KitTexts, TablesHoldThePartsTexts) {
    EXPECT_EQ(settings_text("").installed, "설치됨");
    EXPECT_EQ(settings_text("en").new_version, "New version available");
    EXPECT_EQ(settings_text("es").installed, settings_text("pt").installed);
    EXPECT_EQ(settings_text("zh").new_version, settings_text("zh-hant").new_version);
    EXPECT_EQ(settings_text("de").theme_missing,
              "Das gewählte Design fehlt oder ist beschädigt. Laden Sie es erneut; vorübergehend wird das "
              "Systemdesign angezeigt.");
    EXPECT_EQ(not_signed_in_text("zh_hant"), "尚未登入");
    EXPECT_EQ(not_signed_in_text("en-US"), "로그인하지 않음");
    // Every language has its own long texts, none left empty.
    for (const char* code : {"en", "cs", "da", "de", "el", "es", "fi", "fr", "hu", "id", "it", "ja", "nb", "nl",
                             "pl", "pt", "ro", "ru", "sv", "tr", "uk", "vi", "zh", "zh_hant"}) {
        EXPECT_EQ(kit_language(code), code);
        EXPECT_NE(settings_text(code).theme_missing, settings_text("ko").theme_missing) << code;
        EXPECT_FALSE(settings_text(code).signed_out_locally.empty()) << code;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
