/*
 * Checks the host table format in three layers: the reader that splits text into records, the
 * import that turns records into hosts, groups and notes, and the export whose output is read back
 * by that import. A bad header, an open quote or too much input refuses the whole file, while a
 * bad row is corrected or dropped with a note. Notes carry the physical line where the record
 * begins, which is why the reader's line count is tested first. The export tests share one set of
 * sample hosts and groups, built from values that need quoting or escaping.
 */
#include "vorlinth_exchange/host_csv.hpp"

#include <gtest/gtest.h>

#include <unordered_map>

#include "test_support/temp_dir.hpp"
#include "vorlinth_exchange/csv.hpp"
#include "vorlinth_exchange/folder_paths.hpp"

using namespace vorlinth_exchange;
using vorlinth_domain::Uuid;

namespace {

// A result of `ok` means only that the file was not refused, since the notes are discarded here.
std::string error_of(std::string_view text) {
    const auto result = parse_hosts_csv(text, Uuid::new_v4());
    return result ? "ok" : result.error().message();
}

TEST(CsvReader, RecordsKeepTheLineWhereTheyBegin) {
    CsvReader reader(
        "\xEF\xBB\xBF"
        "a,\"b\r\nc\",\"d\"\"e\"\r\n\r\n\nx\ry,\n\"open");
    auto first = reader.next();
    // Both the result and the optional inside it must hold a value before the double dereference
    // below.
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->line, 1u);
    EXPECT_EQ((*first)->fields, (std::vector<std::string>{"a", "b\r\nc", "d\"e"}));
    auto second = reader.next();
    EXPECT_EQ((*second)->line, 5u);
    EXPECT_EQ((*second)->fields, std::vector<std::string>{"x"});
    auto third = reader.next();
    EXPECT_EQ((*third)->line, 6u);
    // A comma at the end of a record opens one more field, which is empty.
    EXPECT_EQ((*third)->fields, (std::vector<std::string>{"y", ""}));
    const auto open = reader.next();
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().line, 7u);
    EXPECT_EQ(ExchangeError(open.error()).message(), "CSV record starting at line 7 ends inside a quoted field");
}

TEST(HostCsvImport, HeadersAndWholeFileRefusals) {
    // Header cells are trimmed and compared without case. A file with a header and no rows is
    // valid.
    EXPECT_EQ(error_of(" Name ,ADDRESS,\tPort ,UserName\r\n"), "ok");
    // The password cell is empty, yet the file is refused: the header alone decides. The message
    // shows the name trimmed and in lower case.
    EXPECT_EQ(error_of("name,address,port,username, PassWord \nweb,a,22,u,\n"),
              "CSV contains credential column `password`; secrets must never be imported from CSV");
    // The address, port and username columns are missing too, so the credential check runs ahead
    // of the one for required columns.
    EXPECT_EQ(error_of("name,API Key"),
              "CSV contains credential column `api key`; secrets must never be imported from CSV");
    EXPECT_EQ(error_of("name,address,port\n"), "CSV is missing required column `username`");
    EXPECT_EQ(error_of(""), "CSV is missing required column `name`");
    EXPECT_EQ(error_of("name,address,port,username\n\"web,a,22,u\n"),
              "CSV record starting at line 2 ends inside a quoted field");
    // The parser applies the size cap to text in memory as well, so callers that do not read from
    // a file are held to it too.
    EXPECT_EQ(parse_hosts_csv(std::string(kExchangeFileLimit + 1, ' '), Uuid::new_v4()).error().kind(),
              ExchangeError::Kind::TooLarge);
}

TEST(HostCsvImport, RowsAreCorrectedOrDroppedWithTheirLineNumbers) {
    const auto vault = Uuid::new_v4();
    // Row 2 has a line break in its name, which moves the rows after it down by one line. Row 5 is
    // dropped for port 0 but its name stays taken, so `Web` in row 7 is a duplicate. `+22` reads
    // as 22, while an empty port is an error here and does not become 22. Row 8 loses its group,
    // tags and favorite but is kept, since `\b` is no valid escape and `y` no valid favorite. `0`
    // in row 13 is a valid false and leaves no note.
    const std::string text =
        "name,address,port,username,group,tags,favorite\r\n"           // 1
        "\"multi\nline\",a,22,u\n"                                     // 2-3
        "\n"                                                           // 4
        "web,a,0,u\n"                                                  // 5
        "\"x,\"\"y\",b,22,u,Prod/Web,\"a\\;b;prod; db ;;Prod\",YES\n"  // 6
        "Web,c,22,u\n"                                                 // 7
        "z,c,+22,u,a\\b,a\\b,y\r\n"                                    // 8
        "short,c,22\n"                                                 // 9
        "p1,c,65536,u\n"                                               // 10
        "p2,c,-1,u\n"                                                  // 11
        "p3,c,,u\n"                                                    // 12
        "deep,c,22,u,prod/web/db,,0\n";                                // 13
    const auto preview = parse_hosts_csv(text, vault);
    ASSERT_TRUE(preview) << preview.error().message();
    const std::vector<ImportNote> notes = {
        {2, "row has an unsafe or oversized required field and was skipped"},
        {5, "Host web has an invalid port and was skipped"},
        {7, "duplicate host name Web was skipped"},
        {8, "Host z has an invalid group path and was left ungrouped"},
        {8, "Host z contains invalid tags that were omitted"},
        {8, "Host z has an invalid favorite value; false was used"},
        {9, "row has an unsafe or oversized required field and was skipped"},
        {10, "Host p1 has an invalid port and was skipped"},
        {11, "Host p2 has an invalid port and was skipped"},
        {12, "Host p3 has an invalid port and was skipped"},
    };
    EXPECT_EQ(preview->notes, notes);
    ASSERT_EQ(preview->hosts.size(), 3u);
    const auto& xy = preview->hosts[0];
    EXPECT_EQ(xy.name, "x,\"y");
    // The cell `a\;b;prod; db ;;Prod` splits at bare semicolons only. Blanks around a tag are
    // trimmed, the empty tag is dropped, and `Prod` is dropped as a repeat of `prod` in another
    // case; none of this leaves a note.
    EXPECT_EQ(xy.tags, (std::vector<std::string>{"a;b", "prod", "db"}));
    EXPECT_TRUE(xy.favorite);
    EXPECT_EQ(preview->hosts[1].port, 22);
    EXPECT_FALSE(preview->hosts[1].group_id);
    EXPECT_TRUE(preview->hosts[1].tags.empty());
    // Three groups come from two paths, `Prod/Web` and `prod/web/db`: missing parents are created,
    // and levels are matched without case, so the second path adds only `db`.
    ASSERT_EQ(preview->groups.size(), 3u);
    EXPECT_EQ(xy.group_id, preview->groups[1].id);
    EXPECT_EQ(preview->hosts[2].group_id, preview->groups[2].id);
    EXPECT_EQ(preview->groups[2].parent_id, preview->groups[1].id);
    for (const auto& host : preview->hosts)
        EXPECT_EQ(host.vault_id, vault);
}

TEST(HostCsvImport, TheHostLimitCountsAcceptedHosts) {
    std::string text = "name,address,port,username\n";
    for (int i = 0; i < 10'000; ++i)
        text += "h" + std::to_string(i) + ",a,22,u\n";
    const auto full = parse_hosts_csv(text, Uuid::new_v4());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->hosts.size(), 10'000u);
    // The row `,,,` could not become a host, but with 10,000 hosts already accepted it is refused
    // before its fields are looked at.
    EXPECT_EQ(error_of(text + ",,,\n"), "exchange import contains more than 10,000 hosts");
}

// The group names contain the path separator and the escape character, the tags contain theirs,
// and several values begin with a character that a spreadsheet may take for a formula.
vorlinth_domain::AppData sample_data() {
    const auto vault = Uuid::new_v4();
    vorlinth_domain::AppData data;
    auto top = *vorlinth_domain::Group::create(vault, "x\\y");
    auto child = *vorlinth_domain::Group::create(vault, "a/b");
    // The parent link has to be set before the next line, which copies both groups into the data.
    child.parent_id = top.id;
    data.groups = {top, child};
    const auto add = [&](std::string name, std::string address, std::uint16_t port, std::string user) {
        data.hosts.push_back(
            *vorlinth_domain::Host::create(vault, std::move(name), std::move(address), port, std::move(user)));
        return &data.hosts.back();
    };
    add("web, \"one\"", "10.0.0.1", 22, "ops");
    data.hosts.back().group_id = child.id;
    data.hosts.back().tags = {"a;b", "c\\d", "prod"};
    data.hosts.back().favorite = true;
    add("=HYPERLINK(\"x\")", "+1", 65535, "@u");
    data.hosts.back().group_id = top.id;
    // These values already start with apostrophes. The round trip must tell them from apostrophes
    // that the export adds, or the import would strip a character that belongs to the value.
    add("'=quoted", "-a", 1, "''-u");
    data.hosts.back().tags = {"=t"};
    add("'plain", "h", 2222, "u");
    return data;
}

TEST(HostCsvExport, RoundTripKeepsAllSevenColumns) {
    const auto data = sample_data();
    test_support::TempDir dir;
    const auto path = dir / "out" / "hosts.csv";
    // The folder `out` does not exist yet, so the export has to create it.
    ASSERT_TRUE(export_csv(data, path, false));
    const std::string text = test_support::read_file(path);
    // Inside a group name a backslash is doubled and a slash becomes `\/`, so the bare slash in
    // `x\\y/a\/b` is the one that separates levels. Tags escape semicolons in the same way. A
    // leading `=`, `+` or `@` gets an apostrophe in front, and quotes are doubled by the usual CSV
    // rule.
    EXPECT_TRUE(
        text.starts_with("name,address,port,username,group,tags,favorite\r\n"
                         "\"web, \"\"one\"\"\",10.0.0.1,22,ops,x\\\\y/a\\/b,a\\;b;c\\\\d;prod,true\r\n"
                         "\"'=HYPERLINK(\"\"x\"\")\",'+1,65535,'@u,x\\\\y,,false\r\n"))
        << text;
    // The last argument is false, so a file that already exists is not overwritten.
    EXPECT_EQ(export_csv(data, path, false).error().kind(), ExchangeError::Kind::DestinationExists);

    const auto preview = import_csv_file(path, Uuid::new_v4());
    ASSERT_TRUE(preview) << preview.error().message();
    // A single note would mean that the import had to correct something the export wrote.
    EXPECT_TRUE(preview->notes.empty());
    ASSERT_EQ(preview->hosts.size(), data.hosts.size());
    const auto stored_paths = group_path_map(data.groups);
    const auto imported_paths = group_path_map(preview->groups);
    // The import gives groups new ids, so groups are compared by their full path; a host without a
    // group counts as the empty path.
    const auto path_of = [](const auto& paths, const vorlinth_domain::Host& host) {
        return host.group_id ? paths.at(*host.group_id) : std::string();
    };
    for (std::size_t i = 0; i < data.hosts.size(); ++i) {
        const auto& before = data.hosts[i];
        const auto& after = preview->hosts[i];
        EXPECT_EQ(after.name, before.name);
        EXPECT_EQ(after.address, before.address);
        EXPECT_EQ(after.port, before.port);
        EXPECT_EQ(after.username, before.username);
        EXPECT_EQ(path_of(imported_paths, after), path_of(stored_paths, before));
        EXPECT_EQ(after.tags, before.tags);
        EXPECT_EQ(after.favorite, before.favorite);
    }
}

TEST(HostCsvExport, UnsafeValuesFailTheWholeExport) {
    test_support::TempDir dir;
    auto data = sample_data();
    // Clearing the field directly goes around the checks of `create`. The export refuses an empty
    // user name with the same error as a control character.
    data.hosts[1].username.clear();
    EXPECT_EQ(export_csv(data, dir / "a.csv", false).error().message(),
              "export contains an unsafe control character in host " + data.hosts[1].name + " (" +
                  data.hosts[1].id.hyphenated() + ")");
    // Fresh data removes the empty user name of host 1, which would otherwise fail first and hide
    // the error expected here. The new hosts also have new ids.
    data = sample_data();
    data.hosts[2].name = "a\tb\x1b[2J";
    const auto refused = render_hosts_csv(data);
    EXPECT_EQ(refused.error().kind(), ExchangeError::Kind::UnsafeExportValue);
    // The name itself is shown with its control characters escaped.
    EXPECT_EQ(refused.error().message(), "export contains an unsafe control character in host a\\u{9}b\\u{1b}[2J (" +
                                             data.hosts[2].id.hyphenated() + ")");
    // The refused export must not leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.csv"));
}

}  // namespace
