// The translation tables as written in catalogue/ and as built into the
// program: every table file keeps the generator's rules, and plural rows
// agree with their number.
#include <gtest/gtest.h>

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

// An unopened file is not reported here: the stream yields nothing and the result is an empty
// string, the same as for an empty file. Binary mode keeps the stored bytes, line endings
// included, so the rules are checked against what the file really holds.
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
    // One list collects the problems of the keys, the pinned rows and the tables. A reader may
    // note a problem and still return a result, so the list is checked again after the loop.
    std::vector<catalogue::Problem> problems;
    const auto keys = catalogue::read_keys("keys.txt", catalogue_file_text(folder / "keys.txt"), VORLINTH_I18N_SERVICE_HOST, problems);
    ASSERT_TRUE(keys) << tables_test_problems(problems);
    const auto pinned =
        catalogue::read_pinned("pinned.tsv", catalogue_file_text(folder / "pinned.tsv"), *keys, problems);
    std::size_t tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Of the .tsv files, these two are not language tables. Any other .tsv name must map to a
        // language, or the test stops at the assertion below.
        if (entry.path().extension() != ".tsv" || name == "pinned.tsv" || name == "glossary.tsv") continue;
        const auto language = catalogue::table_language(name);
        ASSERT_TRUE(language) << name;
        const auto translations = catalogue::read_table(*language, name, catalogue_file_text(entry.path()), *keys,
                                                        pinned, problems);
        ASSERT_TRUE(translations) << tables_test_problems(problems);
        // An exact count: when rows are added or removed, this figure has to change with them.
        EXPECT_EQ(translations->size(), 1972u) << name;
        // What the build made of the file is what the program looks up.
        const auto built = catalogue_translations(*language);
        // The sizes must agree first, because the loop uses one index for both lists and for the
        // key it names.
        ASSERT_EQ(built.size(), translations->size()) << name;
        for (std::size_t i = 0; i < built.size(); ++i)
            ASSERT_EQ(built[i], (*translations)[i]) << name << ": " << catalogue_keys()[i];
        ++tables;
    }
    EXPECT_TRUE(problems.empty()) << tables_test_problems(problems);
    EXPECT_GE(tables, 4u);  // English, German, French, Spanish
}

// The Korean source text is the key. "취소" has no place for a number, so its 0 leaves no trace in
// the result. Zero shows why each language needs its own rule: German takes the plural, "0 Hosts",
// while French takes the singular, "0 hôte".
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
