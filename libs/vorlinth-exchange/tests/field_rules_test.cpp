/*
 * Checks the small rules that the importers share: ports, field names, escaped lists, quoted
 * registry values, tags, proxies, and the reading and writing of exchange files. The last tests
 * cover folder paths, both turning groups into escaped paths and creating groups from such paths.
 * Most cases sit right at a limit or differ in one character from an accepted value, so they show
 * exactly where a rule ends.
 */
#include "vorlinth_exchange/field_rules.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/exchange_files.hpp"
#include "vorlinth_exchange/folder_paths.hpp"
#include "vorlinth_exchange/previews.hpp"

using namespace vorlinth_exchange;

namespace {

TEST(ExchangeFieldRules, PortNumbers) {
    struct Row {
        std::string text;
        std::optional<std::uint16_t> port;
    };
    // One leading plus is accepted, but a minus or a space is not. Zero parses as a number here,
    // so a caller that needs a usable port must refuse it itself.
    for (const Row& row : std::vector<Row>{{"22", 22},
                                           {"+22", 22},
                                           {"+", {}},
                                           {"-", {}},
                                           {"-1", {}},
                                           {"65535", 65535},
                                           {"65536", {}},
                                           {"", {}},
                                           {" 22", {}},
                                           {"0", 0},
                                           {"2a", {}}}) {
        const auto parsed = parse_port_number(row.text);
        // Any parse error becomes nullopt, so a single comparison covers accepted and refused
        // rows; the error kinds are checked after the loop.
        EXPECT_EQ(parsed ? std::optional<std::uint16_t>(*parsed) : std::nullopt, row.port) << row.text;
    }
    EXPECT_EQ(parse_port_number("").error(), PortParseError::Empty);
    EXPECT_EQ(parse_port_number("65536").error(), PortParseError::Overflow);
}

TEST(ExchangeFieldRules, CredentialColumnNames) {
    for (const char* name : {"Password", "API Key", "api_key", "Proxy-Password", "private key contents", "TOKEN",
                             "key_passphrase", "credentials"}) {
        EXPECT_TRUE(is_credential_field_name(name)) << name;
    }
    // "passwords" and "keyfile" show that the rule is not a plain search for a word inside the
    // name.
    for (const char* name : {"user", "keyfile", "passwords", "", "name"}) {
        EXPECT_FALSE(is_credential_field_name(name)) << name;
    }
}

TEST(ExchangeFieldRules, ImportValueHelpers) {
    using Text = std::optional<std::string>;
    // Blank means Unicode White_Space; what is kept is never trimmed.
    for (const Text& blank : {Text(""), Text("   "), Text("\u3000"), Text("\t\u00a0\u2028")})
        EXPECT_EQ(non_blank_value(blank), std::nullopt) << *blank;
    EXPECT_EQ(non_blank_value(std::nullopt), std::nullopt);
    EXPECT_EQ(non_blank_value(" ops "), Text(" ops "));

    // Only the exact lower-case word means absent. Other spellings, and even an empty string, are
    // kept as values.
    EXPECT_EQ(none_as_absent("none"), std::nullopt);
    EXPECT_EQ(none_as_absent(std::nullopt), std::nullopt);
    for (const char* kept : {"None", "NONE", "nones", " none", ""})
        EXPECT_EQ(none_as_absent(kept), Text(kept)) << kept;

    // Only ASCII letters and digits survive, in lower case. In the last row both accented letters
    // are dropped rather than reduced to "o" or "i", which leaves "hst".
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Session type", "sessiontype"},
        {"Remote Host", "remotehost"},
        {"API-Key", "apikey"},
        {"[SSH2] Port", "ssh2port"},
        {"Identity Filename V2", "identityfilenamev2"},
        {"proxy_password", "proxypassword"},
        {"-- [] _ !", ""},
        {"H\u00f6st\u0130", "hst"},
    };
    for (const auto& [name, normalized] : names)
        EXPECT_EQ(normalize_field_name(name), normalized) << name;

    using Hops = std::vector<std::string>;
    // Only commas separate hops. Each piece is trimmed, and empty pieces and a lower-case "none"
    // are dropped, so "bastion, none ,, web" gives two hops. The last row keeps its inner tab and
    // semicolon but loses the wide space in front.
    const std::vector<std::pair<std::string, Hops>> lists = {
        {"bastion, none ,, web", {"bastion", "web"}}, {"none", {}}, {"", {}}, {"NONE", {"NONE"}}, {"a,b,", {"a", "b"}},
        {" \u3000jump\t; x ", {"jump\t; x"}},
    };
    for (const auto& [text, hops] : lists)
        EXPECT_EQ(split_jump_list(text), hops) << text;
}

TEST(ExchangeFieldRules, EscapedLists) {
    using List = std::optional<std::vector<std::string>>;
    // A backslash may only escape the separator or another backslash. Before any other character,
    // or at the end of the text, it makes the whole list fail instead of dropping one item.
    EXPECT_EQ(split_escaped_list("a\\/b/c", '/'), List({"a/b", "c"}));
    EXPECT_EQ(split_escaped_list("a\\\\b", '/'), List({"a\\b"}));
    EXPECT_EQ(split_escaped_list("a\\b", '/'), std::nullopt);
    EXPECT_EQ(split_escaped_list("ab\\", '/'), std::nullopt);
    // Empty text is a valid list without items, which is different from the nullopt of a bad
    // escape.
    EXPECT_EQ(split_escaped_list("", '/'), List(std::vector<std::string>{}));
    EXPECT_EQ(split_escaped_list(" /a// b /", '/'), List({"a", "b"}));
    // Splitting trims items and drops empty ones but keeps "prod" and "Prod" apart; removing such
    // duplicates is left to normalize_import_tags.
    EXPECT_EQ(split_escaped_list(" prod ; db;;Prod", ';'), List({"prod", "db", "Prod"}));
}

TEST(ExchangeFieldRules, QuotedRegistryValues) {
    // The result pairs the unescaped value with whatever follows the closing quote, here " tail"
    // with its space.
    const auto parsed = parse_quoted_registry_value(R"("C:\\Users\\x" tail)");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, R"(C:\Users\x)");
    EXPECT_EQ(parsed->second, " tail");
    EXPECT_EQ(parse_quoted_registry_value(R"("a\"b")")->first, "a\"b");
    // In order: no opening quote, no closing quote, an escape other than a quote or backslash, and
    // a raw control character.
    for (const char* bad : {"abc", "\"abc", "\"a\\nb\"", "\"a\tb\""}) {
        EXPECT_FALSE(parse_quoted_registry_value(bad)) << bad;
    }
}

TEST(ExchangeFieldRules, SafeTextAndTags) {
    EXPECT_FALSE(is_safe_text_within("", 10));
    // The limit is inclusive, so 256 characters pass and 257 do not.
    EXPECT_TRUE(is_safe_text_within(std::string(256, 'a'), 256));
    EXPECT_FALSE(is_safe_text_within(std::string(257, 'a'), 256));
    EXPECT_TRUE(is_safe_text_within("\xC3\xA9\xC3\xA9", 2));  // counted in characters
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_FALSE(
        is_safe_text_within("a\xC2\x85"
                            "b",
                            10));  // U+0085
    EXPECT_FALSE(is_safe_text_within("a\tb", 10));

    std::vector<std::string> names;
    // 33 distinct tags are one too many and fail as a whole, not cut down to 32. Removing the last
    // one brings the list to the limit.
    for (int i = 0; i < 33; ++i)
        names.push_back("t" + std::to_string(i));
    EXPECT_FALSE(normalize_import_tags(names));
    names.pop_back();
    EXPECT_EQ(normalize_import_tags(names)->size(), 32u);
    // Duplicates are found without regard to case, and the first spelling stays.
    EXPECT_EQ(normalize_import_tags({"prod", "PROD", "db"}), (std::vector<std::string>{"prod", "db"}));
    EXPECT_EQ(normalize_import_tags({}), std::vector<std::string>{});
}

TEST(ExchangeFieldRules, Proxies) {
    EXPECT_EQ(proxy_from_putty_values(std::nullopt, 2, "p", 1080)->kind, vorlinth_domain::ProxyKind::Socks5);
    EXPECT_EQ(proxy_from_putty_values("u", 3, "p", 8080)->kind, vorlinth_domain::ProxyKind::HttpConnect);
    // Port zero and a blank host each give no proxy at all, rather than one that cannot be used.
    EXPECT_FALSE(proxy_from_putty_values(std::nullopt, 2, "p", 0));
    EXPECT_FALSE(proxy_from_putty_values(std::nullopt, 2, " ", 1080));
    // The port is trimmed before parsing, so " 3128 " gives 3128, and the blank last column leaves
    // the user name unset.
    const std::vector<std::string> record = {" 3128 ", "proxy", ""};
    const auto proxy = proxy_from_csv_columns(record, 0, 1, 2, vorlinth_domain::ProxyKind::HttpConnect);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->port, 3128);
    EXPECT_FALSE(proxy->username);
    // A column index past the end of a short record is treated like a column that does not exist.
    EXPECT_FALSE(proxy_from_csv_columns(record, 5, 1, 2, vorlinth_domain::ProxyKind::HttpConnect));
    EXPECT_FALSE(proxy_from_csv_columns(record, std::nullopt, 1, 2, vorlinth_domain::ProxyKind::HttpConnect));
}

TEST(ExchangeFiles, SixtyFourMebibytesPassAndOneByteMoreFails) {
    test_support::TempDir dir;
    const auto path = dir / "big.txt";
    // The comma expression creates the empty file first, since resize_file needs an existing one.
    // The added bytes are zeros, which are valid UTF-8, so only the size can decide the result.
    std::filesystem::resize_file((test_support::write_file(path, ""), path), kExchangeFileLimit);
    EXPECT_EQ(read_exchange_text(path)->size(), kExchangeFileLimit);
    std::filesystem::resize_file(path, kExchangeFileLimit + 1);
    const auto refused = read_exchange_text(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "exchange file exceeds the 64 MiB safety limit");

    // The byte 0xFF cannot occur in UTF-8, so a good start of the text does not help.
    test_support::write_file(path, "ok\xFF");
    EXPECT_EQ(read_exchange_text(path).error().message(), "exchange file is not valid UTF-8 text");
    EXPECT_EQ(read_exchange_text(dir / "missing").error().kind(), ExchangeError::Kind::Io);

    // A named pipe without a writer would hold the import for ever: refused
    // at once, naming the path.
    const auto pipe = dir / "hosts.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto piped = read_exchange_text(pipe);
    ASSERT_FALSE(piped);
    EXPECT_EQ(piped.error().message(), pipe.string() + " is a named pipe, not a regular file");
}

TEST(ExchangeFiles, ExportRefusesToReplaceUnlessAsked) {
    test_support::TempDir dir;
    // Neither "new" nor "folder" exists yet, so the first write must also create the parent
    // folders.
    const auto path = dir / "new" / "folder" / "hosts.csv";
    ASSERT_TRUE(write_export_file(path, "first", false));
    const auto second = write_export_file(path, "second", false);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message(), "export destination already exists; explicit overwrite is required");
    EXPECT_EQ(test_support::read_file(path), "first");
    ASSERT_TRUE(write_export_file(path, "third", true));
    EXPECT_EQ(test_support::read_file(path), "third");
    // Neither the refused write nor the successful ones may leave a temporary file next to the
    // export.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp")) << entry.path();
    }
}

TEST(ExchangeFolderPaths, EscapedPathsAndCycles) {
    using vorlinth_domain::Group;
    auto x = *Group::create(vorlinth_domain::Uuid::new_v4(), "x\\y");
    auto ab = *Group::create(x.vault_id, "a/b");
    ab.parent_id = x.id;
    auto c1 = *Group::create(x.vault_id, "c1");
    auto c2 = *Group::create(x.vault_id, "c2");
    // c1 and c2 are each other's parent, so no path from a root reaches them. The map must leave
    // both out while still giving the paths of the sound groups.
    c1.parent_id = c2.id;
    c2.parent_id = c1.id;
    const auto paths = group_path_map({x, ab, c1, c2});
    // Backslashes and slashes inside a name are escaped, so the one bare slash is the border
    // between "x\y" and "a/b".
    EXPECT_EQ(paths.at(ab.id), "x\\\\y/a\\/b");
    EXPECT_FALSE(paths.contains(c1.id));
    EXPECT_FALSE(paths.contains(c2.id));
}

TEST(ExchangeFolderPaths, ImportRunsShareTheirGroups) {
    const auto vault = vorlinth_domain::Uuid::new_v4();
    std::vector<vorlinth_domain::Group> groups;
    FolderIndex index;
    const auto web = ensure_import_group_path("Prod/Web", vault, groups, index);
    // The shared index lets the second path reuse "Prod" and "Web" despite the different case and
    // add only "db". Two groups plus one gives three.
    const auto db = ensure_import_group_path("prod/web/db", vault, groups, index);
    ASSERT_TRUE(web && db);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "Prod");
    EXPECT_EQ(groups[1].name, "Web");
    EXPECT_EQ(groups[1].parent_id, groups[0].id);
    EXPECT_EQ(groups[2].parent_id, *web);
    // The escaped slash makes one group named "a/b", the bare one a group "b" inside "a", so the
    // ids must differ.
    EXPECT_NE(ensure_import_group_path("a\\/b", vault, groups, index),
              ensure_import_group_path("a/b", vault, groups, index));

    std::string deep;
    // This builds sixteen levels, n0 to n15; the empty piece before the first slash does not
    // count. Sixteen is the deepest path accepted, and n16 would be the seventeenth.
    for (int i = 0; i < 16; ++i)
        deep += "/n" + std::to_string(i);
    EXPECT_TRUE(ensure_import_group_path(deep, vault, groups, index));
    EXPECT_FALSE(ensure_import_group_path(deep + "/n16", vault, groups, index));
    EXPECT_FALSE(ensure_import_group_path(" / // ", vault, groups, index));
    // The length is given because a plain literal would end at the zero byte and pass as "a/b".
    EXPECT_FALSE(ensure_import_group_path(std::string("a/b\0c", 5), vault, groups, index));
}

}  // namespace
