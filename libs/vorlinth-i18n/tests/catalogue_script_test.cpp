// The translated tables as the program holds them: each one is written in its
// language's script, and every row with argument places renders cleanly for
// the counts that pick different plural forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

#include "utf8.hpp"
#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_i18n {
namespace {

enum class WritingScript { Latin, Japanese, Chinese, Cyrillic, Greek };

struct TableScript {
    UiLanguage language;
    WritingScript script;
    // Letters the language writes and English does not: a table that holds
    // none of them was not written in this language.
    std::u32string_view own_letters;
    // For a language written in English's letters alone, a common word of it
    // that English never uses.
    std::u32string_view own_word = {};
};

const std::vector<TableScript> kTableScripts{
    {UiLanguage::De, WritingScript::Latin, U"äöüß"},
    {UiLanguage::Fr, WritingScript::Latin, U"éèàçêâ"},
    {UiLanguage::Es, WritingScript::Latin, U"ñáéíóú¿¡"},
    {UiLanguage::It, WritingScript::Latin, U"àèéìòù"},
    {UiLanguage::Pt, WritingScript::Latin, U"ãõçâêô"},
    {UiLanguage::Nl, WritingScript::Latin, U"ëïé"},
    {UiLanguage::Sv, WritingScript::Latin, U"åäö"},
    {UiLanguage::Da, WritingScript::Latin, U"æøå"},
    {UiLanguage::Nb, WritingScript::Latin, U"æøå"},
    {UiLanguage::Fi, WritingScript::Latin, U"äöå"},
    {UiLanguage::Id, WritingScript::Latin, U"", U" tidak "},
    {UiLanguage::Vi, WritingScript::Latin, U"ăâđêôơư"},
    {UiLanguage::Tr, WritingScript::Latin, U"çğışİ"},
    {UiLanguage::Hu, WritingScript::Latin, U"őűáéí"},
    {UiLanguage::Ja, WritingScript::Japanese, U"のをはがす"},
    {UiLanguage::Zh, WritingScript::Chinese, U"这们为个设连"},
    {UiLanguage::ZhHant, WritingScript::Chinese, U"這們為個設連"},
    {UiLanguage::Ru, WritingScript::Cyrillic, U"ыэъё"},
    {UiLanguage::Uk, WritingScript::Cyrillic, U"іїєґ"},
    {UiLanguage::Pl, WritingScript::Latin, U"ąćęłńśźż"},
    {UiLanguage::Cs, WritingScript::Latin, U"čďěňřšťůž"},
    {UiLanguage::Ro, WritingScript::Latin, U"ăâîșț"},
    {UiLanguage::El, WritingScript::Greek, U"άέήίόύώ"},
};

bool is_latin_letter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF);
}

bool is_kana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }

bool is_han(char32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }

bool is_cyrillic(char32_t c) {
    return c >= 0x400 && c <= 0x4FF;
}

bool is_greek(char32_t c) {
    return (c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF);
}

bool is_own_script_letter(char32_t c, WritingScript script) {
    switch (script) {
        case WritingScript::Latin:
            return is_latin_letter(c);
        case WritingScript::Japanese:
            return is_kana(c) || is_han(c);
        case WritingScript::Chinese:
            return is_han(c);
        case WritingScript::Cyrillic:
            return is_cyrillic(c);
        case WritingScript::Greek:
            return is_greek(c);
    }
    return false;
}

// Letters of the scripts a table must not hold (Greek, Cyrillic, Hebrew,
// Arabic, Hangul, kana, CJK ideographs), less its own. Japanese writes kana
// and kanji, Chinese only hanzi, Russian and Ukrainian Cyrillic, Greek its
// own letters, and every table product names in Latin letters.
bool is_foreign_letter(char32_t c, WritingScript script) {
    if (is_latin_letter(c) || is_own_script_letter(c, script)) return false;
    return (c >= 0x370 && c <= 0x6FF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

std::u32string decode_code_points(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = utf8::next(text, at);
        if (!c) return out + U'\uFFFD';
        out += *c;
    }
    return out;
}

TEST(CatalogueScripts, EachTableIsWrittenInItsLanguagesScript) {
    const auto keys = catalogue_keys();
    const auto english = catalogue_translations(UiLanguage::En);
    for (const auto& table : kTableScripts) {
        const auto code = language_code(table.language);
        const auto translations = catalogue_translations(table.language);
        ASSERT_EQ(translations.size(), keys.size()) << code;
        std::size_t as_in_english = 0;
        std::size_t own_script_letters = 0;
        std::size_t latin_letters = 0;
        std::u32string seen;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto text = decode_code_points(translations[i]);
            const auto english_text = decode_code_points(english[i]);
            EXPECT_EQ(text.find(U'\uFFFD'), std::u32string::npos) << code << ": " << keys[i];
            for (const char32_t c : text) {
                if (is_latin_letter(c)) ++latin_letters;
                if (is_own_script_letter(c, table.script)) ++own_script_letters;
                // A symbol the English row uses too (π) is no sign of another language.
                if (is_foreign_letter(c, table.script) && english_text.find(c) == std::u32string::npos)
                    ADD_FAILURE() << code << ": a letter of another script in the row of \"" << keys[i]
                                  << "\": " << translations[i];
            }
            seen += text;
            if (translations[i] == english[i]) ++as_in_english;
        }
        const bool has_own_letter =
            std::ranges::any_of(table.own_letters, [&](char32_t c) { return seen.find(c) != seen.npos; });
        const bool has_own_word = !table.own_word.empty() && seen.find(table.own_word) != seen.npos;
        EXPECT_TRUE(has_own_letter || has_own_word) << code << " uses none of its own letters or words";
        // Product and protocol words ("Host", "Proxy", "Tunnel") may read as in
        // English; a table mostly in English was not translated.
        EXPECT_LT(as_in_english * 10, keys.size()) << code << ": " << as_in_english << " rows read as in English";
        // A table in another script than English's keeps those names in Latin
        // letters, but most of its letters are its own.
        if (table.script != WritingScript::Latin) {
            EXPECT_GT(own_script_letters, 4 * latin_letters)
                << code << ": " << own_script_letters << " letters of its script, " << latin_letters << " Latin";
        }
    }
}

// Whether ICU's transform `id` writes the character differently: a hanzi
// that "Hant-Hans" changes is a Traditional form, one that "Hans-Hant"
// changes a Simplified form.
class HanziFormCheck {
public:
    explicit HanziFormCheck(const char* id) {
        UErrorCode status = U_ZERO_ERROR;
        transform_.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        if (U_FAILURE(status)) transform_.reset();
    }
    bool ready() const { return transform_ != nullptr; }
    bool changes(char32_t c) {
        const auto known = seen_.find(c);
        if (known != seen_.end()) return known->second;
        icu::UnicodeString text(static_cast<UChar32>(c));
        transform_->transliterate(text);
        return seen_[c] = text != icu::UnicodeString(static_cast<UChar32>(c));
    }

private:
    std::unique_ptr<icu::Transliterator> transform_;
    std::map<char32_t, bool> seen_;
};

// Simplified Chinese holds no Traditional forms, Traditional Chinese no
// Simplified ones.
TEST(CatalogueScripts, ChineseTablesUseTheirOwnCharacterForms) {
    const auto keys = catalogue_keys();
    for (const auto& [language, other_to_own] : {std::pair{UiLanguage::Zh, "Hant-Hans"}, std::pair{UiLanguage::ZhHant, "Hans-Hant"}}) {
        const auto code = language_code(language);
        HanziFormCheck check(other_to_own);
        ASSERT_TRUE(check.ready()) << other_to_own;
        const auto translations = catalogue_translations(language);
        ASSERT_EQ(translations.size(), keys.size()) << code;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::u32string wrong;
            for (const char32_t c : decode_code_points(translations[i]))
                if (is_han(c) && check.changes(c)) wrong += c;
            EXPECT_TRUE(wrong.empty()) << code << ": " << wrong.size() << " characters of the other script in the row of \""
                                       << keys[i] << "\": " << translations[i];
        }
    }
}

// Russian and Ukrainian share most of the Cyrillic alphabet: a row that
// holds a letter only the other one writes was written in the other language.
TEST(CatalogueScripts, RussianAndUkrainianKeepToTheirOwnLetters) {
    const auto keys = catalogue_keys();
    for (const auto& [language, others_letters] : {std::pair{UiLanguage::Ru, std::u32string_view(U"іїєґІЇЄҐ")},
                                                   std::pair{UiLanguage::Uk, std::u32string_view(U"ыэъёЫЭЪЁ")}}) {
        const auto code = language_code(language);
        const auto translations = catalogue_translations(language);
        ASSERT_EQ(translations.size(), keys.size()) << code;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto text = decode_code_points(translations[i]);
            EXPECT_EQ(text.find_first_of(others_letters), std::u32string::npos)
                << code << ": a letter of the other language in the row of \"" << keys[i] << "\": " << translations[i];
        }
    }
}

// Every row with argument places, rendered with counts that select each
// plural form of these languages: no place or choice is left unfilled.
// (vorlinth-i18n-review prints the same renderings for a reader.)
TEST(CatalogueScripts, PlaceholderRowsRenderForEveryCount) {
    constexpr std::string_view kCounts[] = {"0", "1", "2", "5", "21", "101", "1000"};
    const auto keys = catalogue_keys();
    for (const auto& table : kTableScripts) {
        const auto code = language_code(table.language);
        for (const auto key : keys) {
            if (key.find("{0}") == key.npos) continue;
            for (const auto count : kCounts) {
                const std::vector<std::string> arguments(4, std::string(count));
                const std::string shown = translate_fmt_texts(table.language, key, arguments);
                for (const std::string_view left : {"{0}", "{1}", "{2}", "{3}", "{n", "{s", "|"})
                    EXPECT_EQ(shown.find(left), std::string::npos) << code << ": " << key << " → " << shown;
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_i18n
