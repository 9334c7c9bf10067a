/*
 * Checks what a LocalizedText gives when rendered: numbers and literals come out alike in the
 * languages tried, while a message is looked up in the catalogue and its arguments are rendered in
 * the same language before they go in. The cases run from plain values to nested messages and to
 * arguments that look like keys or places. Each render is given its language, and no test here
 * sets the current UI language.
 */
#include "vorlinth_i18n/localized_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n {
namespace {

using L = LocalizedText;

TEST(LocalizedText, NumbersArePlainDigitsInEveryLanguage) {
    struct Row {
        L value;
        std::string digits;
    };
    // The largest 16, 32 and 64 bit values show that nothing is cut off or given a sign; 1000 and
    // 1024 show that no thousands separator is added.
    const Row rows[] = {
        {L::from_u16(0), "0"},
        {L::from_u16(1000), "1000"},
        {L::from_u16(65535), "65535"},
        {L::from_u32(4294967295u), "4294967295"},
        {tr_number_arg(0), "0"},
        {tr_number_arg(1024), "1024"},
        {tr_number_arg(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
    };
    for (const auto& row : rows)
        for (const auto language : {UiLanguage::Ko, UiLanguage::En, UiLanguage::De, UiLanguage::Ru}) {
            EXPECT_TRUE(row.value.is_literal());
            EXPECT_EQ(row.value.render(language), row.digits);
        }
}

TEST(LocalizedText, LiteralsAreNeverTranslatedNorFilled) {
    // A text equal to a key (a host named like a message) and a text with places.
    for (const std::string text : {"취소", "작업을 마치지 못했습니다.\n{0}", "{0}", "{s0} {n0:a|b}", ""}) {
        EXPECT_EQ(L::literal(text).render(UiLanguage::En), text);
        EXPECT_EQ(L::literal(text).render(UiLanguage::Ko), text);
    }
    // Inside a template too.
    EXPECT_EQ(L::of("작업을 마치지 못했습니다.\n{0}", {L::literal("취소")}).render(UiLanguage::En),
              "The operation could not be completed.\n취소");
}

TEST(LocalizedText, ArgumentsRenderInTheTemplatesLanguageAndAreFilledOnce) {
    const L inner = L::of("볼트를 찾지 못했습니다");
    // The argument is itself a message, so it follows the language given to the outer render.
    const L outer = L::of("저장된 데이터가 올바르지 않습니다: {0}", {inner});
    EXPECT_EQ(outer.render(UiLanguage::En), "Stored data is invalid: Vault was not found");
    EXPECT_EQ(outer.render(UiLanguage::Ko), "저장된 데이터가 올바르지 않습니다: 볼트를 찾지 못했습니다");
    // A language without a table yet shows Korean throughout.
    for (const auto& language : kLanguages) {
        // Languages with a table of their own are passed over, so this loop checks fewer of them
        // as tables are added.
        if (language.language == UiLanguage::Ko || !catalogue_translations(language.language).empty()) continue;
        EXPECT_EQ(outer.render(language.language), outer.render(UiLanguage::Ko)) << language.code;
    }
    // A value outside the languages renders Korean.
    EXPECT_EQ(outer.render(static_cast<UiLanguage>(200)), outer.render(UiLanguage::Ko));

    // A place written inside an argument (a host or file named "{1}") stays:
    // arguments are put in once, never scanned again.
    const L timeout = L::of("{0}:{1} 연결 시간이 초과되었습니다", {L::literal("{1}{s1}"), L::from_u16(22)});
    // Filling in passes, as fill_template does, would put 22 into the {1} that argument 0 brings
    // along.
    EXPECT_EQ(timeout.render(UiLanguage::En), "Connection to {1}{s1}:22 timed out");
    EXPECT_EQ(timeout.render(UiLanguage::Ko), "{1}{s1}:22 연결 시간이 초과되었습니다");
}

TEST(LocalizedText, EnglishPluralSuffixFollowsItsArgument) {
    // Argument 1 is 8 in both calls, so a suffix tied to the wrong argument would show as "1
    // hosts".
    const auto jump = [](std::uint64_t found) {
        return L::of("점프 호스트가 {0}개입니다. 최대 {1}개까지 쓸 수 있습니다",
                     {tr_number_arg(found), tr_number_arg(8)})
            .render(UiLanguage::En);
    };
    EXPECT_EQ(jump(1), "Jump chain has 1 host; the maximum is 8");
    EXPECT_EQ(jump(9), "Jump chain has 9 hosts; the maximum is 8");
}

TEST(LocalizedText, HostIdentifiersAreLowerCaseHyphenated) {
    EXPECT_EQ(L::literal(vorlinth_domain::Uuid{}.hyphenated()).render(UiLanguage::Ko),
              "00000000-0000-0000-0000-000000000000");
    const auto id = vorlinth_domain::Uuid::parse("A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(L::literal(id->hyphenated()).render(UiLanguage::En), "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
}

}  // namespace
}  // namespace vorlinth_i18n
