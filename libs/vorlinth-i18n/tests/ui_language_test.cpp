/*
 * Covers how the UI language is read from locale names, stored as a code, offered in the menu and
 * detected from the environment. Locale names are read loosely, with English for an unknown
 * language, while stored codes are read strictly. In storage and in the menu, no language stands
 * for the automatic choice. The menu tests change the current language, on which the automatic
 * entry's label depends, and set Korean at the end. Detection is tested in child processes whose
 * printed result the parent searches.
 */
#include "vorlinth_i18n/ui_language.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support/rerun.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_i18n {
namespace {

using Lang = UiLanguage;

// Three outcomes are kept apart: a known language, English for a name of some other language, and
// nothing for names that state no language, such as "C" or "POSIX". For Chinese, the script Hant
// or a region of TW, HK or MO gives the traditional form: "zh-Hant-CN" gets it by script,
// "zh-Hans-MO" by region.
TEST(LocaleName, ReadsTheLanguageOfALocale) {
    const struct {
        const char* text;
        std::optional<UiLanguage> language;
    } cases[] = {
        {"ko_KR.UTF-8", Lang::Ko},
        {"ko", Lang::Ko},
        {"KO-kr", Lang::Ko},
        {" de_DE@euro ", Lang::De},
        {"pt-BR", Lang::Pt},
        {"zh_TW", Lang::ZhHant},
        {"zh-Hant-CN", Lang::ZhHant},
        {"zh_HK.UTF-8", Lang::ZhHant},
        {"zh-Hans-MO", Lang::ZhHant},
        {"zh_CN", Lang::Zh},
        {"zh-Hans", Lang::Zh},
        {"zh", Lang::Zh},
        {"no_NO", Lang::Nb},
        {"nn_NO", Lang::Nb},
        {"nb", Lang::Nb},
        {"in_ID", Lang::Id},
        {"id", Lang::Id},
        {"de:en", Lang::De},  // LANGUAGE lists several
        {"C.UTF-8", std::nullopt},
        {"C", std::nullopt},
        {"c", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {".UTF-8", std::nullopt},
        {"_KR", std::nullopt},
        {"-", std::nullopt},
        {"en_US.UTF-8", Lang::En},
        {"english", Lang::En},
        {"xx_YY", Lang::En},
        {"x", Lang::En},
        {"kor", Lang::En},
        {"posix2", Lang::En},
        {"hello", Lang::En},
        {"é", Lang::En},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_locale_name(c.text), c.language) << "'" << c.text << "'";
}

TEST(LanguageCode, StoredFormReadsOnlyTheCodes) {
    // Reads and writes every code, so a chosen language survives being stored and loaded.
    for (const auto& facts : kLanguages) {
        EXPECT_EQ(parse_language_code(facts.code), facts.language);
        EXPECT_EQ(write_ui_language(facts.language), facts.code);
    }
    EXPECT_EQ(parse_language_code(" fr "), Lang::Fr);
    EXPECT_EQ(parse_language_code("\tzh-hant\n"), Lang::ZhHant);
    // Only space around a code is forgiven. "auto" reads as no language, which is the very value
    // that is written as "auto".
    for (const char* text : {"Fr", "EN", "auto", "", "zh_hant", "zh-Hant", "en-US", "kr"})
        EXPECT_EQ(parse_language_code(text), std::nullopt) << text;
    EXPECT_EQ(write_ui_language(std::nullopt), "auto");
}

TEST(LanguageMenu, NativeNamesInMenuOrderAndTheAutomaticChoice) {
    const auto order = menu_order();
    ASSERT_EQ(order.size(), kLanguageCount);
    EXPECT_EQ(order[0], Lang::Ko);
    EXPECT_EQ(order[3], Lang::Zh);
    EXPECT_EQ(order[4], Lang::ZhHant);
    EXPECT_EQ(order[5], Lang::De);
    EXPECT_EQ(order[24], Lang::Id);

    const std::vector<std::optional<UiLanguage>> choices{std::nullopt, Lang::Ko, Lang::ZhHant, Lang::Pt};
    set_ui_language(Lang::En);
    EXPECT_EQ(language_menu_entries(choices),
              (std::vector<std::string>{"Auto (system language)", "한국어", "繁體中文", "Português (Brasil)"}));
    set_ui_language(Lang::Ko);
    EXPECT_EQ(language_menu_entries(choices).front(), "자동(시스템 언어)");
}

TEST(LanguageMenu, TwentySixChoicesNamedTheSameInEveryLanguage) {
    const auto choices = language_menu_choices();
    ASSERT_EQ(choices.size(), 26u);
    // The automatic choice comes first, followed by the 25 languages in menu order.
    EXPECT_EQ(choices.front(), std::nullopt);
    const std::vector<std::string> natives{
        "한국어",   "English", "日本語",     "中文",      "繁體中文",  "Deutsch",   "Español", "Français", "Italiano",
        "Português (Brasil)", "Русский", "Nederlands", "Polski", "Українська", "Türkçe", "Čeština", "Svenska",
        "Dansk",   "Norsk bokmål", "Suomi", "Magyar", "Română", "Ελληνικά", "Tiếng Việt", "Bahasa Indonesia"};
    // The menu values by position. They do not follow the menu order: 繁體中文 is the fifth language
    // shown but has the value 10, and Deutsch, the sixth, has 4.
    const std::vector<int> values{0, 1, 2, 3, 10, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (const auto& facts : kLanguages) {
        set_ui_language(facts.language);
        const auto labels = language_menu_entries(choices);
        ASSERT_EQ(labels.size(), 26u);
        EXPECT_EQ(labels.front(), translate(facts.language, "자동(시스템 언어)")) << facts.code;
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.end()), natives) << facts.code;
    }
    set_ui_language(Lang::Ko);
    // The automatic choice has a value outside the 0 to 24 that the languages use.
    EXPECT_EQ(language_menu_value(std::nullopt), 255);
    // choices[0] is the automatic choice, hence i + 1: for i = 4, choices[5] must have the value
    // 10.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(language_menu_value(choices[i + 1]), values[i]) << natives[i];
}

// Detection reads the process's environment once, so each case runs in a
// child of its own with exactly the locale variables given.
TEST(SystemLanguage, DetectionFollowsTheVariableOrder) {
    // Parent and child run this same body. The child must return here, or it would go on to the
    // loop below and start children of its own.
    if (test_support::in_rerun()) {
        // Printed before anything is set, so it shows that a fresh process starts in Korean until
        // a language is chosen.
        std::cout << "before=" << current_language_code();
        set_ui_language(std::nullopt);
        std::cout << " detected=" << language_code(detect_system_language()) << " now=" << current_language_code()
                  << "\n";
        return;
    }
    // LC_ALL is asked first, then LC_MESSAGES, LANG and LANGUAGE. A value that names no language
    // passes the question on, as LC_ALL "C" does to LANG, but an unknown language ends the search
    // with English: LANG "xx_YY" wins over LANGUAGE "de".
    const struct {
        std::map<std::string, std::string> variables;
        const char* detected;
    } cases[] = {
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}}, "fr"},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "de_DE"}, {"LANGUAGE", "ru"}}, "ja"},
        {{{"LANG", "ko_KR.UTF-8"}, {"LANGUAGE", "ru"}}, "ko"},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "pt_BR:en"}}, "pt"},
        {{{"LC_ALL", ""}, {"LANG", "zh_TW.UTF-8"}}, "zh-hant"},
        {{{"LC_ALL", "\xff\xfe"}, {"LANG", "uk_UA"}}, "uk"},  // not UTF-8: skipped
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "xx_YY"}, {"LANGUAGE", "de"}}, "en"},  // a language, just not one with a table
        // Nothing named a language; Linux has no registry step.
        {{}, "en"},
    };
    for (const auto& c : cases) {
        test_support::ProcessOptions options;
        options.env = c.variables;
        // Variables the case does not give are removed, since the environment of whoever runs the
        // tests could otherwise decide the result.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            if (!c.variables.contains(name)) options.unset_env.push_back(name);
        const auto result = test_support::rerun_current_test(options);
        ASSERT_TRUE(test_support::rerun_passed(result));
        // Choosing no language makes the detected one current, so both words must be the same.
        const std::string expected = std::string("before=ko detected=") + c.detected + " now=" + c.detected;
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
}

}  // namespace
}  // namespace vorlinth_i18n
