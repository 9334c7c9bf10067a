// Removing one listed known_hosts entry: only that line goes, and a list
// read before another writer changed the file no longer removes anything.
#include <gtest/gtest.h>

#include "test_keys.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/known_hosts_rewrite.hpp"

namespace {

// Different seeds give records with different keys, so a line can differ from another in its key
// alone.
std::string known_hosts_remove_line(const std::string& hosts, char seed) {
    return hosts + " " + vorlinth_ssh::testing::fake_key("ssh-ed25519", seed).to_openssh() + "\n";
}

// A failed load is reported here and yields an empty list, which the size assertion in the calling
// test then stops on before anything is indexed.
std::vector<vorlinth_ssh::KnownHostRecord> known_hosts_remove_records(const std::filesystem::path& path) {
    auto loaded = vorlinth_ssh::load_known_hosts(path);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message());
    return loaded ? loaded->records : std::vector<vorlinth_ssh::KnownHostRecord>{};
}

}  // namespace

TEST(KnownHostsRemove, RemovesOnlyTheListedLineAndKeepsEveryOtherByte) {
    test_support::TempDir dir("known-hosts-remove");
    const auto path = dir / "known_hosts";
    const std::string a = known_hosts_remove_line("a.example", 'a');
    const std::string b = known_hosts_remove_line("b.example", 'b');
    // A comment, a CR LF line and a last line without its line feed stay.
    const std::string c = known_hosts_remove_line("c.example", 'c');
    // The line feed is cut off first so that the line ends in exactly one CR LF.
    const std::string crlf = c.substr(0, c.size() - 1) + "\r\n";
    const std::string last = known_hosts_remove_line("d.example", 'd');
    const std::string tail = last.substr(0, last.size() - 1);
    test_support::write_file(path, "# mine\n" + a + b + crlf + tail);
    const auto records = known_hosts_remove_records(path);
    // The comment is no record, so index 1 is the line of "b.example" although it is the third
    // line of the file.
    ASSERT_EQ(records.size(), 4u);

    ASSERT_TRUE(vorlinth_ssh::remove_known_host_entry(path, records[1].id));
    EXPECT_EQ(test_support::read_file(path), "# mine\n" + a + crlf + tail);
    // The list is read again because an id covers the line number as well as the text, and the
    // removal moved the lines below up by one. The records are now a, c and d, so index 2 is the
    // unterminated last line.
    ASSERT_TRUE(vorlinth_ssh::remove_known_host_entry(path, known_hosts_remove_records(path)[2].id));
    EXPECT_EQ(test_support::read_file(path), "# mine\n" + a + crlf) << "the last line without a line feed";
}

TEST(KnownHostsRemove, AStaleIdIsNotFoundAndLeavesTheFileUnchanged) {
    test_support::TempDir dir("known-hosts-stale");
    const auto path = dir / "known_hosts";
    const std::string a = known_hosts_remove_line("a.example", 'a');
    const std::string b = known_hosts_remove_line("b.example", 'b');
    test_support::write_file(path, a + b);
    // This list is read once and kept through all the cases, which is what makes its ids stale.
    const auto listed = known_hosts_remove_records(path);
    ASSERT_EQ(listed.size(), 2u);

    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"lines added above", known_hosts_remove_line("new.example", 'n') + a + b},
        {"the entry's line changed", a + known_hosts_remove_line("b.example", 'x')},
        {"the entry removed", a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::write_file(path, c.content);
        const auto removed = vorlinth_ssh::remove_known_host_entry(path, listed[1].id);
        ASSERT_FALSE(removed);
        EXPECT_EQ(removed.error().kind, vorlinth_ssh::KnownHostsError::Kind::NotFound);
        EXPECT_EQ(removed.error().message(), "known host entry is stale or no longer exists");
        // The refusal must come before any rewriting, so the other writer's content is still there
        // byte for byte.
        EXPECT_EQ(test_support::read_file(path), c.content);
    }
    // Unlike a key check, which treats a missing file as empty and succeeds, removal from a
    // missing file is an error.
    EXPECT_FALSE(vorlinth_ssh::remove_known_host_entry(dir / "missing", listed[0].id)) << "no file: nothing to remove";
}
