// The translation tables as written in catalogue/ and as built into the
// program: every table file keeps the generator's rules, each language's rows
// are written in its script, and plural rows agree with their number.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_rules.hpp"
#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_i18n {
namespace {

std::string catalogue_file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string tables_test_problems(const std::vector<catalogue::Problem>& problems) {
    std::string text;
    for (const auto& p : problems)
        text += catalogue::describe(p) + "\n";
    return text;
}

TEST(CatalogueTables, EveryTableFileKeepsEveryRule) {
    const std::filesystem::path folder = VORLINTH_I18N_CATALOGUE_DIR;
    std::vector<catalogue::Problem> problems;
    const auto keys = catalogue::read_keys("keys.txt", catalogue_file_text(folder / "keys.txt"), VORLINTH_I18N_SERVICE_HOST, problems);
    ASSERT_TRUE(keys) << tables_test_problems(problems);
    const auto pinned =
        catalogue::read_pinned("pinned.tsv", catalogue_file_text(folder / "pinned.tsv"), *keys, problems);
    std::size_t tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".tsv" || name == "pinned.tsv" || name == "glossary.tsv") continue;
        const auto language = catalogue::table_language(name);
        ASSERT_TRUE(language) << name;
        const auto translations = catalogue::read_table(*language, name, catalogue_file_text(entry.path()), *keys,
                                                        pinned, problems);
        ASSERT_TRUE(translations) << tables_test_problems(problems);
        EXPECT_EQ(translations->size(), 1821u) << name;
        // What the build made of the file is what the program looks up.
        const auto built = catalogue_translations(*language);
        ASSERT_EQ(built.size(), translations->size()) << name;
        for (std::size_t i = 0; i < built.size(); ++i)
            ASSERT_EQ(built[i], (*translations)[i]) << name << ": " << catalogue_keys()[i];
        ++tables;
    }
    EXPECT_TRUE(problems.empty()) << tables_test_problems(problems);
    EXPECT_GE(tables, 4u);  // English, German, French, Spanish
}

enum class TableScript { Latin };

// The next code point of valid UTF-8 (the generator refused anything else).
char32_t next_table_code_point(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return c;
}

// Latin letters, and the punctuation, arrows and signs UI texts use; any
// other letter (Hangul, Greek, Cyrillic, CJK) is out of place.
bool fits_latin_script(char32_t c) {
    const bool latin_letter = (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF);
    const bool sign = c < 0xC0 || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) ||
                      (c >= 0x2190 && c <= 0x22FF);
    return latin_letter || sign;
}

TEST(CatalogueTables, EachLanguageIsWrittenInItsScript) {
    const struct {
        UiLanguage language;
        TableScript script;
    } languages[] = {
        {UiLanguage::De, TableScript::Latin},
        {UiLanguage::Fr, TableScript::Latin},
        {UiLanguage::Es, TableScript::Latin},
    };
    for (const auto& row : languages) {
        const auto translations = catalogue_translations(row.language);
        ASSERT_EQ(translations.size(), catalogue_keys().size()) << language_code(row.language);
        for (std::size_t i = 0; i < translations.size(); ++i) {
            const std::string_view text = translations[i];
            std::size_t letters = 0;
            for (std::size_t at = 0; at < text.size();) {
                const char32_t c = next_table_code_point(text, at);
                EXPECT_TRUE(fits_latin_script(c))
                    << language_code(row.language) << ": U+" << std::hex << static_cast<std::uint32_t>(c) << " in "
                    << text;
                letters += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
            }
            // Only a bare place ("{0}") may go without letters.
            if (letters == 0) {
                EXPECT_EQ(text.find_first_not_of("{}0123456789 "), std::string_view::npos) << text;
            }
        }
    }
}

TEST(CatalogueTables, PinnedAndPluralRowsInTheBuiltTables) {
    const struct {
        UiLanguage language;
        std::string_view key;
        std::uint64_t number;
        std::string_view shown;
    } rows[] = {
        {UiLanguage::De, "취소", 0, "Abbrechen"},
        {UiLanguage::De, "호스트 {0}개", 1, "1 Host"},
        {UiLanguage::De, "호스트 {0}개", 0, "0 Hosts"},
        {UiLanguage::De, "호스트 {0}개", 21, "21 Hosts"},
        {UiLanguage::Fr, "취소", 0, "Annuler"},
        {UiLanguage::Fr, "공지사항 (안 읽음 {0}건)", 1, "Annonces (1 non lue)"},
        {UiLanguage::Fr, "공지사항 (안 읽음 {0}건)", 2, "Annonces (2 non lues)"},
        {UiLanguage::Fr, "호스트 {0}개", 0, "0 hôte"},
        {UiLanguage::Fr, "호스트 {0}개", 1000, "1000 hôtes"},
        {UiLanguage::Es, "취소", 0, "Cancelar"},
        {UiLanguage::Es, "호스트 {0}개", 1, "1 host"},
        {UiLanguage::Es, "호스트 {0}개", 101, "101 hosts"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(translate_fmt(row.language, row.key, row.number), row.shown)
            << language_code(row.language) << ": " << row.key << " " << row.number;
}

}  // namespace
}  // namespace vorlinth_i18n
