/*
 * Tests the reading of the translation catalogue and the sources generated from it. Most tests
 * build a small key file and table in memory, break one thing and look for the expected problem by
 * line number and message fragment. The row order of the sample table and its one header line are
 * shared by these tests, so a change to either shifts the indices and lines they expect. A later
 * test reads the real catalogue files from the source tree.
 */
#include "catalogue_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_emit.hpp"

namespace vorlinth_i18n::catalogue {
namespace {

constexpr std::string_view kHost = "service.example.invalid";

// A small key file with one key of each kind the rules look at.
const std::string kKeys =
    "# comment\n"
    "   앞 공백 {0}\n"
    "\"{}\"와 일치하는 설정이 없습니다.\n"
    "@SERVICE_HOST@ 에서 공지를 받습니다.\n"
    "열기…\n"
    "줄\\n바꿈\n"
    "취소\n"
    "호스트 {0}개 중 {1}개\n";

// Fields are language, key and translation. Any table for English or Russian must carry exactly
// these words for the key, or it breaks the pinned rule as well.
const std::string kPinned = "en\t취소\tCancel\nru\t취소\tОтмена\n";

// Both fields hold the text as written in the file, so a line break is a backslash and an "n"
// here.
struct Row {
    std::string key;
    std::string translation;
};

std::string table_text(const std::vector<Row>& rows) {
    std::string text = "# a table\n";
    for (const auto& row : rows)
        text += row.key + "\t" + row.translation + "\n";
    return text;
}

// Rows stand in the order of the sample keys, and tests pick them by index: 3 is the key with an
// ellipsis, 4 the one with a line break, 5 the pinned one and 6 the one with two places.
const std::vector<Row> kEnglish{
    {"   앞 공백 {0}", "   Leading {0}"},
    {"\"{}\"와 일치하는 설정이 없습니다.", "Nothing matches \"{}\"."},
    {"@SERVICE_HOST@ 에서 공지를 받습니다.", "Gets notices from @SERVICE_HOST@."},
    {"열기…", "Open…"},
    {"줄\\n바꿈", "Line\\nbreak"},
    {"취소", "Cancel"},
    {"호스트 {0}개 중 {1}개", "{1} of {0} host{s0}"},
};

// `translations` is empty when the table was refused; `problems` gathers what the key, pinned and
// table readers report, in that order.
struct Checked {
    std::optional<std::vector<std::string>> translations;
    std::vector<Problem> problems;
};

// Runs the three readers in the order they depend on each other: the pinned rows and the table are
// both checked against the keys. The table is called "xx.tsv" whatever the language, and the tests
// look for that name in the problems.
Checked check(UiLanguage language, const std::string& table) {
    Checked out;
    const auto keys = read_keys("keys.txt", kKeys, kHost, out.problems);
    EXPECT_TRUE(keys.has_value());
    // EXPECT_TRUE lets the function run on, and the keys are dereferenced next. ASSERT_TRUE cannot
    // be used here because it needs a function that returns void.
    if (!keys) return out;
    const auto pinned = read_pinned("pinned.tsv", kPinned, *keys, out.problems);
    out.translations = read_table(language, "xx.tsv", table, *keys, pinned, out.problems);
    return out;
}

// One problem per line, used as the failure message so that a failing check shows everything that
// was reported.
std::string all(const std::vector<Problem>& problems) {
    std::string text;
    for (const auto& p : problems)
        text += describe(p) + "\n";
    return text;
}

// The host replaces its placeholder before the order is judged. With this host the key lands at
// index 2: a quotation mark (0x22) sorts before "s" (0x73), and the lead bytes of Hangul come
// after both.
TEST(CatalogueKeys, ServiceHostKeyIsBuiltAndSortedIntoPlace) {
    std::vector<Problem> problems;
    const auto keys = read_keys("keys.txt", kKeys, kHost, problems);
    ASSERT_TRUE(keys) << all(problems);
    ASSERT_EQ(keys->keys.size(), 7u);
    EXPECT_EQ(keys->announcements_key, "service.example.invalid 에서 공지를 받습니다.");
    EXPECT_EQ(keys->keys[1], "\"{}\"와 일치하는 설정이 없습니다.");
    EXPECT_EQ(keys->keys[2], "service.example.invalid 에서 공지를 받습니다.");  // lower-case letters sort after '@'
    EXPECT_EQ(keys->keys[3], "열기…");
    // The two characters of the escape in the file have become one real line break.
    EXPECT_EQ(keys->keys[4], "줄\n바꿈");
    EXPECT_TRUE(std::ranges::is_sorted(keys->keys));
}

TEST(CatalogueKeys, RefusesABadKeyFileOrHost) {
    const struct {
        std::string keys;
        std::string_view host;
        std::size_t line;
        std::string message;
    } cases[] = {
        {"b\na\n@SERVICE_HOST@ x\n", kHost, 2, "out of byte order"},
        {"a\na\n@SERVICE_HOST@ x\n", kHost, 2, "given twice"},
        {"a\n", kHost, 0, "exactly one key must name the service host"},
        {"@SERVICE_HOST@ x\n@SERVICE_HOST@ y\n", kHost, 0, "exactly one key"},
        {"@SERVICE_HOST@ x\na {x}\n", kHost, 2, "opens no place"},
        {"@SERVICE_HOST@ x\na\\q\n", kHost, 2, "unknown escape \\q"},
        {"@SERVICE_HOST@ x\n\xff\n", kHost, 2, "not valid UTF-8"},
        {"@SERVICE_HOST@ x\n", "bad host/", 0, "no host name"},
        {"@SERVICE_HOST@ x\n", "", 0, "no host name"},
    };
    for (const auto& c : cases) {
        std::vector<Problem> problems;
        EXPECT_FALSE(read_keys("keys.txt", c.keys, c.host, problems)) << c.message;
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(problems.empty()) << c.message;
        // Only the first problem is compared, so a case may cause further ones on later lines.
        EXPECT_EQ(problems.front().file, "keys.txt");
        EXPECT_EQ(problems.front().line, c.line) << all(problems);
        EXPECT_NE(problems.front().message.find(c.message), std::string::npos) << all(problems);
    }
}

// The host placeholder and the escape are resolved on reading, while the argument places stay as
// written, to be filled when the text is shown.
TEST(CatalogueTable, AValidTableComesOutInKeyOrder) {
    const auto checked = check(UiLanguage::En, table_text(kEnglish));
    ASSERT_TRUE(checked.translations) << all(checked.problems);
    EXPECT_EQ(checked.translations->at(2), "Gets notices from service.example.invalid.");
    EXPECT_EQ(checked.translations->at(4), "Line\nbreak");
    EXPECT_EQ(checked.translations->at(6), "{1} of {0} host{s0}");
}

// Small tables per language: plural choices with the language's number of forms.
TEST(CatalogueTable, PluralChoicesFollowEachLanguagesForms) {
    // The number of forms follows the language: three for Russian, Polish, Czech and Romanian, two
    // for French. The German and Japanese rows show that a translation may do without a choice,
    // and the Japanese one that places may change their order.
    const struct {
        UiLanguage language;
        std::string translation;
    } valid[] = {
        {UiLanguage::Ru, "{0} из {1} {n1:хоста|хостов|хостов}"},
        {UiLanguage::Pl, "{0} z {1} {n1:hosta|hostów|hostów}"},
        {UiLanguage::Cs, "{0} z {1} {n1:hostitele|hostitelů|hostitelů}"},
        {UiLanguage::Ro, "{0} din {1} {n1:gazdă|gazde|de gazde}"},
        {UiLanguage::Fr, "{0} sur {1} {n1:hôte|hôtes}"},
        {UiLanguage::De, "{0} von {1} Hosts"},
        {UiLanguage::Ja, "{1} 台中 {0} 台"},
    };
    for (const auto& v : valid) {
        auto rows = kEnglish;
        rows[6].translation = v.translation;
        // Russian has a pinned word for this row and must repeat it. The other languages here have
        // none, so one Czech word serves them all.
        rows[5].translation = v.language == UiLanguage::Ru ? "Отмена" : "Zrušit";
        const auto checked = check(v.language, table_text(rows));
        EXPECT_TRUE(checked.translations) << language_code(v.language) << "\n" << all(checked.problems);
    }
}

// One broken row per rule: the table is refused, naming the file and the row's line.
TEST(CatalogueTable, RefusesEachBrokenRule) {
    struct Case {
        UiLanguage language;
        std::size_t row;  // the row of kEnglish replaced (line = row + 2)
        std::string translation;
        std::string message;
    };
    // Each message is a fragment of the expected problem text, so a change of wording in the rules
    // has to be followed here.
    const Case cases[] = {
        {UiLanguage::En, 3, "", "empty"},
        {UiLanguage::En, 3, "열기…", "equals its key"},
        {UiLanguage::En, 3, "Open 열기…", "Hangul"},
        {UiLanguage::En, 6, "{1} hosts", "argument places {1}, the key has {0}{1}"},
        {UiLanguage::En, 6, "{0} of {1} {2}", "argument places {0}{1}{2}"},
        {UiLanguage::En, 6, "{1} of {0} host{s2}", "plural suffix for argument 2"},
        {UiLanguage::En, 1, "Nothing matches.", "literal \"{}\""},
        {UiLanguage::De, 6, "{1} von {0} Host{s0}", "English only"},
        {UiLanguage::Ja, 6, "{1} 台中 {0} {n0:台|台}", "one plural form"},
        {UiLanguage::En, 6, "{1} of {0} {n0:host|hosts|hostses}", "3 forms; en needs 2 (one|other)"},
        {UiLanguage::Ru, 6, "{1} из {0} {n0:хоста|хостов}", "2 forms; ru needs 3 (one|few|many)"},
        {UiLanguage::Cs, 6, "{1} z {0} {n0:a|b|c|d}", "cs needs 3 (one|few|other)"},
        {UiLanguage::Ru, 6, "{1} из {0} {n0:хоста|{0}|хостов}", "a brace inside a plural form"},
        {UiLanguage::Ru, 6, "{1} из {0} {n3:a|b|c}", "plural choice for argument 3"},
        {UiLanguage::Ru, 6, "{1} из {0} {n0:a|b|c", "without its closing brace"},
        {UiLanguage::En, 6, "{1} of {0} {host}", "opens no place"},
        {UiLanguage::En, 6, "{1} of {0} hosts}", "closes no place"},
        {UiLanguage::En, 0, "  Leading {0}", "starts with 2 spaces, the key with 3"},
        {UiLanguage::En, 0, "Leading {0}", "starts with 0 spaces"},
        {UiLanguage::En, 4, "Line break", "0 line breaks, the key has 1"},
        {UiLanguage::En, 4, "Line\\n\\nbreak", "2 line breaks"},
        {UiLanguage::En, 3, "Open", "the key ends with \"…\""},
        {UiLanguage::En, 5, "Cancel…", "ends with \"…\", the key does not"},
        {UiLanguage::En, 5, "Abort", "pinned row: the translation must read \"Cancel\""},
        {UiLanguage::En, 2, "Gets notices from the service.", "must name the service host"},
        {UiLanguage::En, 3, "Open\\x", "unknown escape \\x"},
        {UiLanguage::En, 3, "Open…\tmore", "expected 2 tab-separated fields, found 3"},
        {UiLanguage::En, 3, "Open…\r", "carriage return"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one broken row does not carry over into the next.
        auto rows = kEnglish;
        rows[c.row].translation = c.translation;
        // Keeps the pinned rule from failing beside the rule under test. It runs after the
        // replacement above, so a Russian case for row 5 would be overwritten here.
        if (c.language == UiLanguage::Ru) rows[5].translation = "Отмена";
        const auto checked = check(c.language, table_text(rows));
        EXPECT_FALSE(checked.translations) << c.message;
        bool found = false;
        for (const auto& p : checked.problems)
            found |= p.file == "xx.tsv" && p.line == c.row + 2 && p.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "expected line " << c.row + 2 << ": " << c.message << "\n" << all(checked.problems);
    }
}

TEST(CatalogueTable, RefusesMissingDuplicateUnknownAndUnorderedRows) {
    const struct {
        std::vector<Row> rows;
        std::size_t line;
        std::string message;
    } cases[] = {
        {{kEnglish[0], kEnglish[1], kEnglish[2], kEnglish[4], kEnglish[5], kEnglish[6]}, 5, "\"열기…\" has no row"},
        {{kEnglish[0], kEnglish[1], kEnglish[2], kEnglish[3], kEnglish[4], kEnglish[5]},
         8,
         "\"호스트 {0}개 중 {1}개\" has no row"},
        {{kEnglish[0], kEnglish[1], kEnglish[2], kEnglish[3], kEnglish[3], kEnglish[4], kEnglish[5], kEnglish[6]},
         6,
         "given twice (first at line 5)"},
        {{kEnglish[0], kEnglish[1], kEnglish[2], kEnglish[4], kEnglish[3], kEnglish[5], kEnglish[6]},
         6,
         "out of byte order"},
        {{kEnglish[0], kEnglish[1], kEnglish[2], kEnglish[3], {"열기", "Open"}, kEnglish[4], kEnglish[5], kEnglish[6]},
         6,
         "not a key: \"열기\""},
    };
    for (const auto& c : cases) {
        const auto checked = check(UiLanguage::En, table_text(c.rows));
        EXPECT_FALSE(checked.translations) << c.message;
        bool found = false;
        for (const auto& p : checked.problems)
            found |= p.line == c.line && p.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "expected line " << c.line << ": " << c.message << "\n" << all(checked.problems);
    }
}

// Korean has no table because its texts are the keys themselves. The name must match in lower case
// and with its extension.
TEST(CatalogueTable, FileNamesNameALanguageWithATable) {
    EXPECT_EQ(table_language("en.tsv"), UiLanguage::En);
    EXPECT_EQ(table_language("zh-hant.tsv"), UiLanguage::ZhHant);
    EXPECT_EQ(table_language("ko.tsv"), std::nullopt);
    EXPECT_EQ(table_language("EN.tsv"), std::nullopt);
    EXPECT_EQ(table_language("en.txt"), std::nullopt);
    EXPECT_EQ(table_language("pinned.tsv"), std::nullopt);
}

// Binary mode keeps carriage returns, which the rules refuse, from being converted away on
// Windows. A file that cannot be opened gives an empty string, not an error at this point.
std::string read(const std::string& name) {
    std::ifstream in(std::string(VORLINTH_I18N_CATALOGUE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files the build turns into the program's tables keep every rule.
TEST(CatalogueFiles, TheEnglishTableKeepsEveryRule) {
    std::vector<Problem> problems;
    const auto keys = read_keys("keys.txt", read("keys.txt"), kHost, problems);
    ASSERT_TRUE(keys) << all(problems);
    // Exact counts: adding or removing a key or a pinned row in the catalogue means changing the
    // number here too.
    EXPECT_EQ(keys->keys.size(), 1972u);
    const auto pinned = read_pinned("pinned.tsv", read("pinned.tsv"), *keys, problems);
    EXPECT_EQ(pinned.size(), 56u);
    const auto english = read_table(UiLanguage::En, "en.tsv", read("en.tsv"), *keys, pinned, problems);
    ASSERT_TRUE(english) << all(problems);
    EXPECT_TRUE(problems.empty()) << all(problems);
}

TEST(CatalogueEmit, LiteralsAndOneSourcePerTable) {
    // The input is split in two because a hexadecimal escape takes every hex digit that follows,
    // so "\x012" would be one character. The output uses octal escapes of three digits, which end
    // by themselves: byte 1 followed by "2" becomes \0012.
    EXPECT_EQ(cpp_literal("a\"b\\c\nd\x01"
                          "2\t"),
              "\"a\\\"b\\\\c\\nd\\0012\\011\"");
    EXPECT_EQ(cpp_literal("한국어 …"), "\"한국어 …\"");

    std::vector<Problem> problems;
    const auto keys = read_keys("keys.txt", kKeys, kHost, problems);
    ASSERT_TRUE(keys);
    // Seven entries, one for each sample key.
    const std::vector<Table> tables{{UiLanguage::ZhHant, std::vector<std::string>(7, "x")}};
    const auto files = generate_sources(*keys, tables);
    // The header, the index and one source for the single table. The hyphen of "zh-hant" turns
    // into an underscore in the file name and in the C++ identifier.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "catalogue_data.hpp");
    EXPECT_NE(files[0].text.find("kKeyCount = 7;"), std::string::npos);
    EXPECT_EQ(files[2].name, "catalogue_zh_hant.cpp");
    // The index names the table in its place and null for the others.
    EXPECT_NE(files[1].text.find("    nullptr,\n    &zh_hant,\n    nullptr,"), std::string::npos) << files[1].text;
}

}  // namespace
}  // namespace vorlinth_i18n::catalogue
