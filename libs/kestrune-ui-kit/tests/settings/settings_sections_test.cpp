/*
 * Checks two lookups that turn a language code into settings titles, one for the section names and
 * one for the icon package names. Both tests are tables of a code and the text expected for it, so
 * another code is one more row. A code that finds no row gives English, never a shorter code's
 * row: "ko-KR" does not become "ko".
 */
#include "kestrune_ui_kit/settings/settings_sections.hpp"

#include <gtest/gtest.h>

namespace kestrune_ui_kit {
namespace {

TEST(SettingsSectionNames, CodesPickTheirRowOrEnglish) {
    struct Case {
        const char* code;
        const char* language;
        const char* appearance;
        const char* layout;
    };
    // Chinese is the one language here with several spellings. "zh-TW", "zh-tw", "zh_hant" and
    // "zh-Hant" give the Traditional names; "zh", "zh-CN", "zh-Hans" and "zh_hans" give the
    // Simplified ones.
    const Case cases[] = {
        {"ko", "언어", "모양", "배치"},
        {"el", "Γλώσσα", "Εμφάνιση", "Διάταξη"},
        {"id", "Bahasa", "Tampilan", "Tata letak"},
        // The table's codes are exact: capitals and unknown codes give English.
        {"KO", "Language", "Appearance", "Layout"},
        {"xx", "Language", "Appearance", "Layout"},
        {"zh-TW", "語言", "外觀", "版面配置"},
        {"zh-tw", "語言", "外觀", "版面配置"},
        {"zh_hant", "語言", "外觀", "版面配置"},
        {"zh-Hant", "語言", "外觀", "版面配置"},
        {"zh-CN", "语言", "外观", "布局"},
        {"zh-Hans", "语言", "外观", "布局"},
        {"zh_hans", "语言", "外观", "布局"},
        {"zh", "语言", "外观", "布局"},
        // Other spellings and regional codes are not guessed at.
        {"zh-HANS", "Language", "Appearance", "Layout"},
        {"zh-hk", "Language", "Appearance", "Layout"},
        {"ko-KR", "Language", "Appearance", "Layout"},
        {"en-GB", "Language", "Appearance", "Layout"},
        {"", "Language", "Appearance", "Layout"},
        {"k", "Language", "Appearance", "Layout"},
        {"zh-hant-tw", "Language", "Appearance", "Layout"},
    };
    for (const auto& c : cases) {
        const auto names = settings_section_name(c.code);
        // All rows run in one test, so the code is added to the message to tell which row failed.
        EXPECT_EQ(names.language, c.language) << c.code;
        EXPECT_EQ(names.appearance, c.appearance) << c.code;
        EXPECT_EQ(names.layout, c.layout) << c.code;
    }
}

TEST(SettingsSectionNames, IconPackageTitlesFollowTheSameCodes) {
    struct Case {
        const char* code;
        const char* package;
        const char* custom;
    };
    // The "xx" and "ko-KR" rows pin the same English fallback as above, so both lookups agree on
    // these codes.
    const Case cases[] = {
        {"ko", "아이콘 패키지", "사용자 아이콘 패키지"},
        {"en", "Icon package", "Custom icon package"},
        {"de", "Symbolpaket", "Eigenes Symbolpaket"},
        {"zh-TW", "圖示套件", "自訂圖示套件"},
        {"xx", "Icon package", "Custom icon package"},
        {"ko-KR", "Icon package", "Custom icon package"},
    };
    for (const auto& c : cases) {
        const auto names = icon_package_names(c.code);
        EXPECT_EQ(names.package, c.package) << c.code;
        EXPECT_EQ(names.custom_package, c.custom) << c.code;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
