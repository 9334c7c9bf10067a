/*
 * Runs the path, name, root and entry rules on plain values, without a server or a session. Tables
 * pair inputs with outcomes, and refusal() reduces a result to the text of its InvalidPath error,
 * so one comparison shows both that an input was refused and which text is reported. Whole
 * messages are compared where the wording tells which rule fired. No test depends on another.
 */
#include "vorlinth_sftp/remote_paths.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vorlinth_sftp/remote_entry.hpp"

namespace vorlinth_sftp {
namespace {

using namespace std::string_literals;

// The text an InvalidPath refusal carries, or none when accepted.
template <class T>
std::optional<std::string> refusal(const std::expected<T, SftpError>& result) {
    // An accepted input gives an empty optional, which equals no string, so comparing it with the
    // expected text fails. An error of another kind is flagged below but still returns its text.
    if (result) return std::nullopt;
    EXPECT_EQ(result.error().kind, SftpErrorKind::InvalidPath) << result.error().message();
    return result.error().text;
}

TEST(RemotePathRules, SplitRemoteParent) {
    struct Case {
        std::string text;
        std::string parent;  // empty: refused
        std::string name;
    };
    // Trailing slashes go first, then the text is cut at the last slash and only that one is taken
    // out: "/a//b" gives "/a/" and "b". Dot names are refused only at the end, so "/home/a/../b"
    // keeps ".." in its parent.
    const Case cases[] = {
        {"name", ".", "name"}, {"/name", "/", "name"}, {"/a//b", "/a/", "b"}, {"/a/b///", "/a", "b"},
        {"a/b", "a", "b"},     {"/", "", ""},          {"///", "", ""},       {"", "", ""},
        {"/home/a/.", "", ""}, {"/home/a/..", "", ""}, {"..", "", ""},        {"/home/a/../b", "/home/a/..", "b"},
    };
    for (const auto& c : cases) {
        auto split = split_remote_parent(c.text);
        if (c.parent.empty()) {
            EXPECT_EQ(refusal(split), c.text) << c.text;
            continue;
        }
        ASSERT_TRUE(split) << c.text;
        EXPECT_EQ(split->parent, c.parent) << c.text;
        EXPECT_EQ(split->name, c.name) << c.text;
    }
}

// Each refusal names its own rule; control characters (which would reach a
// terminal through a local file's name) are refused like the other unsafe
// names, and shown escaped.
TEST(RemotePathRules, EntryNamesValidOnServerAndWindowsDisk) {
    const std::string dot_name = "name must not be empty, \".\" or \"..\": ";
    const std::string device = "name is a reserved device name: ";
    const std::string ending = "name must not end with a blank or a dot: ";
    const std::string separator = "name must not contain \"/\" or \"\\\": ";
    const std::string control = "name must not contain control characters: ";
    // Where two rules apply, the first one checked shows: "nul." is refused for its ending, not as
    // a device. The s suffix keeps the NUL that would otherwise end the literal. The csi literal
    // is split because the hex escape would take the 2 as another digit. The bytes c2 9b encode a
    // control character, while 9b alone is not UTF-8.
    const std::pair<std::string, std::string> refused[] = {
        {"con.txt", device + "con.txt"},
        {"Con", device + "Con"},
        {"lpt9.log", device + "lpt9.log"},
        {"com1", device + "com1"},
        {"aux.tar.gz", device + "aux.tar.gz"},
        {"PRN", device + "PRN"},
        {"nul.", ending + "nul."},
        {"a:b", "name must not contain \":\": a:b"},
        {"dot.", ending + "dot."},
        {"blank ", ending + "blank "},
        {"a/b", separator + "a/b"},
        {"a\\b", separator + "a\\b"},
        {"", dot_name},
        {".", dot_name + "."},
        {"..", dot_name + ".."},
        {"a\0b"s, control + "a\\u{0}b"},
        {"\x1b[31mred", control + "\\u{1b}[31mred"},
        {"tab\there", control + "tab\\u{9}here"},
        {"del\x7f", control + "del\\u{7f}"},
        {"csi\xc2\x9b"
         "2J",
         control + "csi\\u{9b}2J"},
        {"lone\x9b", "name is not valid UTF-8: lone\\x{9b}"},
    };
    for (const auto& [name, message] : refused) {
        auto checked = validate_entry_name(name);
        EXPECT_EQ(refusal(checked), name) << message;
        if (!checked) {
            EXPECT_EQ(checked.error().message(), message);
        }
    }
    // Near misses that must pass: a device name counts only as the whole part before the first
    // dot, so CONSOLE and .con are accepted, as are COM0, LPT10 and a bare com.
    for (const char* name : {"CONSOLE", "COM0", "LPT10", ".con", ".profile", "com", "nul2", "café", "a b", "日本語"}) {
        EXPECT_TRUE(validate_entry_name(name)) << name;
    }
    // The path rules name theirs too.
    EXPECT_EQ(split_remote_parent("/home/a/..").error().message(),
              "path must end in a name other than \".\" or \"..\": /home/a/..");
    EXPECT_EQ(normalize_remote_path("home").error().message(), "remote path must be absolute: home");
    EXPECT_EQ(check_path_text(" ").error().message(), "path must not be empty or contain a NUL byte:  ");
    EXPECT_EQ(join_relative_remote_path("/a", "../b").error().message(),
              "relative path must hold plain names only, without a drive, root, \".\" or \"..\": ../b");
}

TEST(RemotePathRules, JoinsAndRelativePaths) {
    // Slashes at the parent's end are dropped before one is added, so "///" shrinks to nothing and
    // gives "/x", like an empty parent.
    EXPECT_EQ(join_remote_entry_path("/", "x"), "/x");
    EXPECT_EQ(join_remote_entry_path("", "x"), "/x");
    EXPECT_EQ(join_remote_entry_path("///", "x"), "/x");
    EXPECT_EQ(join_remote_entry_path("/a//", "x"), "/a/x");
    EXPECT_EQ(join_remote_entry_path("/a", "x"), "/a/x");

    struct Case {
        std::string relative;
        std::optional<std::string> joined;  // none: refused
        std::string refused_text;
    };
    // Backslashes separate like slashes, and empty or inner "." components vanish: "b//c/./d"
    // becomes b/c/d, though a leading "." is refused. A reserved name is reported alone
    // ("con.txt"), and the invalid byte ff is shown as U+FFFD.
    const Case cases[] = {
        {"b\\c", "/a/b/c", ""},
        {"b/c", "/a/b/c", ""},
        {"", "/a", ""},
        {"b//c/./d", "/a/b/c/d", ""},
        {"../b", std::nullopt, "../b"},
        {"C:x", std::nullopt, "C:x"},
        {"./b", std::nullopt, "./b"},
        {"/b", std::nullopt, "/b"},
        {"\\\\server\\share", std::nullopt, "\\\\server\\share"},
        {"b/..", std::nullopt, "b/.."},
        {"b/con.txt", std::nullopt, "con.txt"},
        {"b\xff", std::nullopt, "b\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        auto joined = join_relative_remote_path("/a/", c.relative);
        auto text = relative_path_text(c.relative);
        if (c.joined) {
            ASSERT_TRUE(joined) << c.relative;
            EXPECT_EQ(*joined, *c.joined) << c.relative;
            ASSERT_TRUE(text) << c.relative;
            // The two functions must agree: the base plus the relative text gives the joined path.
            // Empty text adds no slash, so "" maps to /a, not /a/.
            EXPECT_EQ("/a" + (text->empty() ? "" : "/" + *text), *c.joined) << c.relative;
        } else {
            EXPECT_EQ(refusal(joined), c.refused_text) << c.relative;
            EXPECT_EQ(refusal(text), c.refused_text) << c.relative;
        }
    }
    EXPECT_EQ(*join_relative_remote_path("/", "x"), "/x");
    EXPECT_EQ(*join_relative_remote_path("", ""), "/");
}

TEST(RemotePathRules, TextChecksAndNormalising) {
    // The s literals keep their NUL bytes, so "/\0" has two characters and is refused despite its
    // leading slash. U+3000, a space outside ASCII, counts as blank.
    for (const std::string& text : std::vector<std::string>{""s, "   "s, "\t\u3000"s, "a\0b"s, "/\0"s}) {
        EXPECT_EQ(refusal(check_path_text(text)), text);
        EXPECT_EQ(refusal(normalize_remote_path(text)), text);
    }
    EXPECT_TRUE(check_path_text(" x "));
    EXPECT_EQ(refusal(normalize_remote_path("relative")), "relative");
    EXPECT_EQ(*normalize_remote_path("/"), "/");
    EXPECT_EQ(*normalize_remote_path("///"), "/");
    EXPECT_EQ(*normalize_remote_path("/a/b//"), "/a/b");
    // Only slashes at the end are removed; inner double slashes and dot components stay, so the
    // result is not a resolved path.
    EXPECT_EQ(*normalize_remote_path("/a//./../b"), "/a//./../b");
    EXPECT_EQ(refusal(require_valid_path("")), "");
    EXPECT_TRUE(require_valid_path("x"));
}

TEST(RemotePathRules, SymlinkTargetBound) {
    EXPECT_TRUE(validate_symlink_target(std::string(16384, 'a')));
    for (const std::string& target : std::vector<std::string>{std::string(16385, 'a'), ""s, "a\0b"s}) {
        auto refused = validate_symlink_target(target);
        ASSERT_FALSE(refused) << target.size();
        EXPECT_EQ(refused.error().kind, SftpErrorKind::InvalidSymlinkTarget);
    }
}

TEST(RemotePathRules, RootConfinementAndProtection) {
    struct Case {
        std::string root;
        std::string path;
        bool inside;
    };
    // A shared text prefix is not enough: /home/ab starts with /home/a but is its sibling, so the
    // match must end at a component boundary. The root counts as inside itself.
    const Case cases[] = {
        {"/", "/", true},
        {"/", "/etc", true},
        {"/home/a", "/home/a", true},
        {"/home/a", "/home/a/x", true},
        {"/home/a", "/home/ab", false},
        {"/home/a", "/home", false},
        {"/home/a", "/", false},
        {"/", "", false},
    };
    for (const auto& c : cases) {
        auto inside = ensure_inside_root(c.root, c.path);
        EXPECT_EQ(inside.has_value(), c.inside) << c.root << " " << c.path;
        if (!inside) {
            EXPECT_EQ(inside.error().kind, SftpErrorKind::PathOutsideRoot);
            EXPECT_EQ(inside.error().path, c.path);
            EXPECT_EQ(inside.error().root, c.root);
        }
    }
    // The root "/" has an error kind of its own; the root /home/a below gives RootMutation
    // instead.
    for (const char* path : {"/", "//"}) {
        auto refused = ensure_not_session_root("/", path);
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error().kind, SftpErrorKind::RootDeletion);
    }
    for (const char* path : {"/home/a", "/home/a/", "/home/a//"}) {
        auto refused = ensure_not_session_root("/home/a", path);
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error().kind, SftpErrorKind::RootMutation);
        EXPECT_EQ(refused.error().text, "/home/a");
    }
    EXPECT_TRUE(ensure_not_session_root("/home/a", "/home/a/x"));
    EXPECT_TRUE(ensure_not_session_root("/home/a", "x"));
}

TEST(RemoteEntries, KindFromFileTypeBits) {
    // The file type sits above the permission bits: 040755 & 0170000 is 040000, a directory. A
    // socket (0140000), a mode without type bits and an absent mode end as Other.
    EXPECT_EQ(kind_of(040755), RemoteEntryKind::Directory);
    EXPECT_EQ(kind_of(0100644), RemoteEntryKind::File);
    EXPECT_EQ(kind_of(0120777), RemoteEntryKind::Symlink);
    EXPECT_EQ(kind_of(0140777), RemoteEntryKind::Other);
    EXPECT_EQ(kind_of(0644), RemoteEntryKind::Other);
    EXPECT_EQ(kind_of(std::nullopt), RemoteEntryKind::Other);
}

TEST(RemoteEntries, SortByKindThenLowerCaseThenBytes) {
    std::vector<RemoteEntry> entries;
    for (auto [name, kind] : std::initializer_list<std::pair<const char*, RemoteEntryKind>>{
             {"Y", RemoteEntryKind::Symlink},
             {"z", RemoteEntryKind::File},
             {"a", RemoteEntryKind::File},
             {"B", RemoteEntryKind::Directory},
             {"a", RemoteEntryKind::Directory},
             {"A", RemoteEntryKind::Directory},
             {"?", RemoteEntryKind::Other},
             {"Ärger", RemoteEntryKind::File},
             {"ärger", RemoteEntryKind::File},
         }) {
        RemoteEntry entry;
        entry.name = name;
        entry.kind = kind;
        entries.push_back(entry);
    }
    sort_entries(entries);
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    // Folders come first, then files, links and the rest. Within a kind the lower-case form
    // decides, so "a" precedes "B"; ties fall back to bytes, which puts "A" before "a".
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "B", "a", "z", "Ärger", "ärger", "Y", "?"}));
}

}  // namespace
}  // namespace vorlinth_sftp
