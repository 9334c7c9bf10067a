#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_i18n {
namespace {

using enum PluralCategory;

std::string fill(UiLanguage language, std::string_view text, std::vector<std::string> arguments) {
    return fill_template(language, text, arguments);
}

TEST(TranslateFmt, EnglishPluralSuffix) {
    EXPECT_EQ(translate_fmt(UiLanguage::En, "호스트 {0}개", 1), "1 host");
    EXPECT_EQ(translate_fmt(UiLanguage::En, "호스트 {0}개", 2), "2 hosts");
    EXPECT_EQ(translate_fmt(UiLanguage::En, "호스트 {0}개", "1,000"), "1,000 hosts");
    EXPECT_EQ(translate_fmt(UiLanguage::En, "호스트 {0}개", std::string_view(" 1 ")), " 1  host");
    EXPECT_EQ(translate_fmt(UiLanguage::En, "점프 호스트가 {0}개입니다. 최대 {1}개까지 쓸 수 있습니다", 1, 8),
              "Jump chain has 1 host; the maximum is 8");
    // Only a text that trims to exactly "1" is singular.
    for (const char* plural : {"01", "+1", "1.0", "0", "11", "", "one"})
        EXPECT_EQ(fill(UiLanguage::En, "{0} host{s0}", {plural}), std::string(plural) + " hosts") << plural;
}

// The categories of the languages' rules, number by number.
TEST(PluralRules, CategoriesByLanguage) {
    struct Case {
        UiLanguage language;
        std::vector<std::uint64_t> numbers;
        PluralCategory category;
    };
    const Case cases[] = {
        {UiLanguage::En, {1}, One},
        {UiLanguage::En, {0, 2, 11, 21, 101}, Other},
        {UiLanguage::De, {1}, One},
        {UiLanguage::El, {0, 2}, Other},
        {UiLanguage::Fr, {0, 1}, One},
        {UiLanguage::Pt, {0, 1}, One},
        {UiLanguage::Fr, {2, 100}, Other},
        {UiLanguage::Ru, {1, 21, 101, 1001}, One},
        {UiLanguage::Ru, {2, 3, 4, 22, 104}, Few},
        {UiLanguage::Ru, {0, 5, 11, 12, 13, 14, 111, 112}, Many},
        {UiLanguage::Uk, {21}, One},
        {UiLanguage::Uk, {12, 25}, Many},
        {UiLanguage::Pl, {1}, One},
        {UiLanguage::Pl, {21, 101, 0, 5, 12}, Many},
        {UiLanguage::Pl, {2, 22, 104}, Few},
        {UiLanguage::Cs, {1}, One},
        {UiLanguage::Cs, {2, 3, 4}, Few},
        {UiLanguage::Cs, {0, 5, 22, 101}, Other},
        {UiLanguage::Ro, {1}, One},
        {UiLanguage::Ro, {0, 2, 19, 101, 119}, Few},
        {UiLanguage::Ro, {20, 100, 120, 200}, Other},
        {UiLanguage::Ko, {1, 2}, Other},
        {UiLanguage::Ja, {1}, Other},
        {UiLanguage::Tr, {1}, Other},
        {UiLanguage::Id, {1}, Other},
    };
    for (const auto& c : cases)
        for (const auto n : c.numbers)
            EXPECT_EQ(plural_category(c.language, n), c.category) << language_code(c.language) << " " << n;
}

// Small tables per language: each form names its position, so the chosen one shows.
TEST(TranslateFmt, PluralChoicesPickTheLanguagesForm) {
    struct Case {
        UiLanguage language;
        std::string_view text;
        std::vector<std::string> numbers;
        std::string_view form;
    };
    const std::string_view three = "{n0:first|second|third}";
    const std::string_view two = "{n0:first|second}";
    const Case cases[] = {
        {UiLanguage::Ru, three, {"1", "21", "101"}, "first"},
        {UiLanguage::Ru, three, {"2", "3", "4", "22", "104"}, "second"},
        {UiLanguage::Ru, three, {"5", "11", "12", "14", "111", "0", "abc", "-1", ""}, "third"},
        {UiLanguage::Uk, three, {"1", "31"}, "first"},
        {UiLanguage::Pl, three, {"23"}, "second"},
        {UiLanguage::Pl, three, {"21"}, "third"},
        {UiLanguage::Cs, three, {"1"}, "first"},
        {UiLanguage::Cs, three, {"2", "4"}, "second"},
        {UiLanguage::Cs, three, {"0", "5"}, "third"},
        {UiLanguage::Ro, three, {"1"}, "first"},
        {UiLanguage::Ro, three, {"0", "19", "101"}, "second"},
        {UiLanguage::Ro, three, {"20", "120"}, "third"},
        {UiLanguage::Fr, two, {"0", "1"}, "first"},
        {UiLanguage::Fr, two, {"2"}, "second"},
        {UiLanguage::Pt, two, {"0"}, "first"},
        {UiLanguage::Sv, two, {"1"}, "first"},
        {UiLanguage::Sv, two, {"0"}, "second"},
        {UiLanguage::Ja, two, {"1"}, "first"},  // one category: its only position
        // Separators in numbers people write.
        {UiLanguage::Ru, three, {"1 001", "1'001", "1,001", "1_001", "1\u00A0001", "1\u202F001", " +21 "}, "first"},
        {UiLanguage::Ru, three, {"1.0", "18446744073709551617", "++1"}, "third"},
        {UiLanguage::Ru, three, {"18446744073709551615"}, "third"},  // ends in 15: many
        {UiLanguage::En, two, {"18446744073709551616"}, "second"},   // overflow: other
    };
    for (const auto& c : cases)
        for (const auto& number : c.numbers)
            EXPECT_EQ(fill(c.language, c.text, {number}), c.form) << language_code(c.language) << " '" << number << "'";

    // Rows of the pinned tables.
    EXPECT_EQ(fill(UiLanguage::Ru, "Объявления ({0} {n0:непрочитанное|непрочитанных|непрочитанных})", {"21"}),
              "Объявления (21 непрочитанное)");
    EXPECT_EQ(fill(UiLanguage::Cs, "Záznamy: {0} · uchovávají se {1} {n1:den|dny|dní}", {"7", "3"}),
              "Záznamy: 7 · uchovávají se 3 dny");
    EXPECT_EQ(fill(UiLanguage::Ro, " (+{0} {n0:zi|zile|de zile})", {"20"}), " (+20 de zile)");
}

TEST(TranslateFmt, FormsBeyondTheBodyOrTheLanguage) {
    // Fewer forms than the category needs: the last form.
    EXPECT_EQ(fill(UiLanguage::Ru, "{n0:a|b}", {"5"}), "b");
    EXPECT_EQ(fill(UiLanguage::Ru, "{n0:a}", {"5"}), "a");
    // Forms beyond the language's list are never used.
    EXPECT_EQ(fill(UiLanguage::En, "{n0:a|b|c}", {"5"}), "b");
    // No such argument: the form for other.
    EXPECT_EQ(fill(UiLanguage::En, "{n0:a|b}", {}), "b");
    EXPECT_EQ(fill(UiLanguage::En, "{n1:a|b}", {"1"}), "b");
    EXPECT_EQ(fill(UiLanguage::En, "x{n0:}y", {"1"}), "xy");
    EXPECT_EQ(fill(UiLanguage::En, "{n+0:a|b}", {"1"}), "a");
    EXPECT_EQ(fill(UiLanguage::En, "{n0:a|b}{n0:c|d}:{0}}", {"1"}), "ac:1}");
}

TEST(TranslateFmt, MalformedChoicesStayAsWritten) {
    for (const char* text : {"{n:a|b}", "{n+:a}", "{n-1:a}", "{n0 a|b}", "{n0:a{b}|c}", "{n0:a|b", "{n",
                             "{n18446744073709551616:a}", "{nx:a}"}) {
        EXPECT_EQ(fill(UiLanguage::En, text, {"1"}), text) << text;
    }
    // The scan goes on right after the "{n" of a malformed one.
    EXPECT_EQ(fill(UiLanguage::En, "{n-{n0:a|b}", {"2"}), "{n-b");
}

TEST(TranslateFmt, PlacesAndTheirPasses) {
    EXPECT_EQ(fill(UiLanguage::En, "{0}", {"{1}", "X"}), "X");     // a later pass fills an earlier insert
    EXPECT_EQ(fill(UiLanguage::En, "{1}", {"X", "{0}"}), "{0}");   // an earlier pass is over
    EXPECT_EQ(fill(UiLanguage::En, "{0}{0}", {"{0}"}), "{0}{0}");  // no pass re-reads its own insert
    EXPECT_EQ(fill(UiLanguage::En, "{0} {1} {2} {} {word} {s9}", {"a", "b"}), "a b {2} {} {word} {s9}");
    EXPECT_EQ(fill(UiLanguage::En, "{1}{0}{1}", {" a ", "b"}), "b a b");  // untrimmed
    EXPECT_EQ(translate_fmt(UiLanguage::En, "{0}건 · {1}일 보관", 3, 30), "3 entries · kept 30 days");
    EXPECT_EQ(translate_fmt(UiLanguage::En, "{0}건 · {1}일 보관", 1, 1), "1 entry · kept 1 day");
    EXPECT_EQ(translate_fmt(UiLanguage::En, "{0}:{1} 연결 시간이 초과되었습니다", "db", 5432u),
              "Connection to db:5432 timed out");
}

// An abbreviation's full stop ends the sentence it closes: the sentence's
// own stop after it is not doubled. Any other value keeps both.
TEST(TranslateFmt, AnAbbreviationAtTheEndOfASentenceKeepsOneFullStop) {
    const struct {
        std::string_view text, value, filled;
    } cases[] = {
        {"Sperre: {0}.", "1 Min.", "Sperre: 1 Min."},
        {"Sperre: {0}. Mehr", "1 Min.", "Sperre: 1 Min. Mehr"},
        {"автоблокировка: {0}.", "Выкл.", "автоблокировка: Выкл."},
        {"κλείδωμα: {0}.", "5 λεπ.", "κλείδωμα: 5 λεπ."},
        {"{0}.json", "a.", "a..json"},
        {"Sperre: {0}.", "1 Stunde", "Sperre: 1 Stunde."},
        {"Datei {0}.", "..", "Datei ..."},
        {"Datei {0}.", "/tmp/.", "Datei /tmp/.."},
        {"Wert {0}.", "1.", "Wert 1.."},
        {"Wert {0}.", "…", "Wert …."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fill(UiLanguage::De, c.text, {std::string(c.value)}), c.filled) << c.text << " / " << c.value;
    // The app lock page's notice, as German and Russian show it.
    const std::string_view notice = "잠금 설정은 비밀번호를 입력하고 저장해야 적용됩니다. 현재 적용된 자동 잠금: {0}.";
    const std::string de = translate_fmt(UiLanguage::De, notice, translate_fmt(UiLanguage::De, "{0}분", 1));
    EXPECT_TRUE(de.ends_with(": 1 Min.")) << de;
    const std::string ru = translate_fmt(UiLanguage::Ru, notice, translate(UiLanguage::Ru, "꺼짐"));
    EXPECT_TRUE(ru.ends_with(": Выкл.")) << ru;
}

// Outside texts that carry places into each other would multiply without
// end; the result stays bounded and the places past the bound stay as written.
TEST(TranslateFmt, ArgumentsThatMultiplyAreBounded) {
    std::vector<std::string> arguments;
    for (const char* next : {"{1}", "{2}", "{3}"}) {
        std::string argument;
        for (int i = 0; i < 2000; ++i)
            argument += next;
        arguments.push_back(argument);
    }
    arguments.push_back(std::string(2000, 'x'));
    const std::string out = fill_template(UiLanguage::En, "{0}", arguments);
    EXPECT_LT(out.size(), std::size_t{8} << 20);
    EXPECT_GT(out.size(), std::size_t{1} << 20);
    EXPECT_NE(out.find("{2}"), std::string::npos);
    // Ordinary large arguments are inserted whole.
    const std::string big(3 << 20, 'y');
    EXPECT_EQ(fill(UiLanguage::En, "[{0}|{0}]", {big}), "[" + big + "|" + big + "]");
}

}  // namespace
}  // namespace vorlinth_i18n
