/*
 * Tests the lookup from Korean source text to translation and the sorted table of keys behind it.
 * Text without a row must come back as the caller's own view, which the tests prove by comparing
 * data pointers as well as contents. One test changes the current UI language, which outlives the
 * test, and sets Korean again at its end. The catalogue tests walk every key with its English row
 * and try near misses around it.
 */
#include "vorlinth_i18n/translate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_i18n {
namespace {

TEST(Translate, EnglishRowsAndTheKoreanFallback) {
    EXPECT_EQ(translate(UiLanguage::En, "취소"), "Cancel");
    EXPECT_EQ(translate(UiLanguage::En, "작업을 마치지 못했습니다.\n{0}"),
              "The operation could not be completed.\n{0}");
    EXPECT_EQ(translate(UiLanguage::En, "     그룹으로 이동"), "     Move to group");

    // Not found: the caller's own text comes back, not a copy of it.
    for (const std::string text : {"취소 ", " 취소", "없는 문장", "", "SFTP"}) {
        // The result may point into `text`, so the text must outlive it; a temporary string here
        // would leave the view dangling.
        const std::string_view result = translate(UiLanguage::En, text);
        EXPECT_EQ(result.data(), text.data()) << text;
        EXPECT_EQ(result.size(), text.size());
    }
    // Korean is the source language; a language whose table is not written
    // yet shows the Korean text too.
    EXPECT_TRUE(catalogue_translations(UiLanguage::Ko).empty());
    for (const auto& language : kLanguages) {
        if (!catalogue_translations(language.language).empty()) continue;
        const std::string text = "취소";
        EXPECT_EQ(translate(language.language, text).data(), text.data()) << language.code;
    }
}

TEST(Translate, KoreanUiWorksWithoutATable) {
    set_ui_language(UiLanguage::Ko);
    EXPECT_EQ(current_language_code(), "ko");
    EXPECT_TRUE(catalogue_translations(UiLanguage::Ko).empty());
    EXPECT_EQ(translate(current_language(), "취소"), "취소");
    // With no table the key itself is the template, and its places are still filled.
    EXPECT_EQ(translate_fmt(current_language(), "호스트 {0}개", 3), "호스트 3개");
    EXPECT_EQ(translate_fmt(current_language(), "{0}건 · {1}일 보관", 12, "30"), "12건 · 30일 보관");
    set_ui_language(UiLanguage::En);
    EXPECT_EQ(translate(current_language(), "취소"), "Cancel");
    set_ui_language(UiLanguage::Ko);
}

TEST(Catalogue, KeysAreSortedByteWiseAndEveryOneIsFound) {
    const auto keys = catalogue_keys();
    const auto english = catalogue_translations(UiLanguage::En);
    // The exact count is fixed here, so adding or removing a key means changing this number too.
    ASSERT_EQ(keys.size(), 1972u);
    ASSERT_EQ(english.size(), keys.size());
    // Finding no neighbours with first >= second proves strictly ascending order: no key is out of
    // place and none occurs twice.
    EXPECT_TRUE(std::ranges::adjacent_find(keys, std::ranges::greater_equal()) == keys.end());
    EXPECT_LT(keys.front(), keys.back());
    EXPECT_EQ(keys.front(), "     그룹으로 이동");  // spaces sort before ASCII and Hangul

    const auto is_key = [&](std::string_view text) { return std::ranges::binary_search(keys, text); };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string key(keys[i]);
        ASSERT_EQ(translate(UiLanguage::En, key), english[i]) << key;
        ASSERT_NE(english[i], key);
        // One character more or less: found only when that text is a key too.
        std::string shorter = key;
        do
            shorter.pop_back();
        while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80);
        for (const std::string& near : {key + " ", key + "x", " " + key, shorter}) {
            // A near text that is itself a key has a row of its own and is checked when the loop
            // reaches it.
            if (is_key(near)) continue;
            ASSERT_EQ(translate(UiLanguage::En, near).data(), near.data()) << near;
        }
    }
}

// The real key starts with five spaces, so four, six and none must all miss.
TEST(Catalogue, SpacesAndLineBreaksMustMatchExactly) {
    for (const std::string text :
         {"    그룹으로 이동", "      그룹으로 이동", "그룹으로 이동", "작업을 마치지 못했습니다. {0}",
          "작업을 마치지 못했습니다.\r\n{0}", "작업을 마치지 못했습니다.\n\n{0}"})
        EXPECT_EQ(translate(UiLanguage::En, text).data(), text.data()) << text;
}

TEST(Catalogue, AnnouncementsDescriptionNamesTheServiceHost) {
    EXPECT_EQ(service_host(), VORLINTH_I18N_SERVICE_HOST);
    const std::string_view key = announcements_description();
    EXPECT_EQ(key, std::string(service_host()) +
                       " 에서 제품 공지를 받아 창 위쪽에 보여 줍니다. 제품과 언어 말고는 보내지 않습니다.");
    EXPECT_TRUE(std::ranges::binary_search(catalogue_keys(), key));
    const std::string_view english = translate(UiLanguage::En, key);
    // Getting the key back would mean a miss, so the English row must differ from it and still
    // name the host.
    EXPECT_NE(english, key);
    EXPECT_NE(english.find(service_host()), std::string_view::npos);
}

}  // namespace
}  // namespace vorlinth_i18n
