/*
 * Exercises lookup, listing, loading, appending and confirming of host keys against real files in
 * temporary folders, comparing both the results and the bytes left on disk. check_known_host
 * reports what the file says about a key, and check_server_key turns that into an acceptance or an
 * error according to the policy. Under Confirm the error carries a challenge with the fingerprints
 * on record; confirm_host_key reads the file again and rewrites it if those are still the recorded
 * ones. Keys come from fake_key, where the same algorithm and seed give equal keys, so a test can
 * rebuild a key instead of passing it around.
 */
#include "vorlinth_ssh/known_hosts.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <set>

#include "test_keys.hpp"
#include "test_support/error_texts.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/host_key_check.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vs::testing::fake_key;
using S = vs::KnownHostMatch::Status;

namespace {

// The hosts text goes in as it stands, so callers write the form the lookup expects, such as
// "[h]:2222" for a port other than 22.
std::string line(const std::string& hosts, const vs::PublicKey& key) {
    return hosts + " " + key.to_openssh() + "\n";
}

}  // namespace

TEST(KnownHostsLookup, MatchesPlainAndBracketedNamesExactly) {
    // Port 22 leaves the name bare; another port puts the name in brackets with the port behind
    // it.
    EXPECT_EQ(vs::known_hosts_lookup_name("example.org", 22), "example.org");
    EXPECT_EQ(vs::known_hosts_lookup_name("127.0.0.1", 2222), "[127.0.0.1]:2222");
    struct Case {
        const char* hosts;
        const char* name;
        bool matches;
    };
    // Each part of the comma-separated field has to equal the whole name: "example" is the tail of
    // both listed names and still matches neither. A hashed part that does not decode counts as no
    // match, not as an error.
    const Case cases[] = {
        {"a.example,b.example", "b.example", true},
        {"a.example,b.example", "example", false},
        {"A.example", "a.example", false},  // case-sensitive
        {"*.example", "a.example", false},  // no wildcards
        {"[h]:2222", "h", false},           // a port is part of the name
        {"|1|bad|bad", "h", false},         // a hashed part that does not decode
    };
    for (const auto& c : cases)
        EXPECT_EQ(vs::hosts_field_matches(c.hosts, c.name), c.matches) << c.hosts;
}

TEST(KnownHostsCheck, ReportsFoundChangedRevokedAndOtherAlgorithms) {
    ts::TempDir dir;
    const auto path = dir / "known_hosts";
    const auto ed_a = fake_key("ssh-ed25519", 'a');
    const auto ed_b = fake_key("ssh-ed25519", 'b');
    const auto rsa = fake_key("ssh-rsa", 'r');
    // The checks below rely on these positions: 1 comment, 2 blank, 3 "[h]:2222", 4 "other", 5 "h"
    // with an RSA key, 6 the revoked key. Comments and blank lines count towards the line number.
    ts::write_file(path, "# comment\n\n" + line("[h]:2222", ed_a) + line("other", ed_b) + line("h", rsa) +
                             "@revoked * " + fake_key("ssh-ed25519", 'x').to_openssh() + "\n");
    struct Case {
        std::string host;
        std::uint16_t port;
        vs::PublicKey key;
        S status;
        // The 1-based line that decided the status, or 0 when nothing was found.
        std::size_t line;
        // Whether the host and port have a key on record under an algorithm other than the offered
        // one. Policies use this to tell such a host from a first contact.
        bool other_algorithms;
    };
    const std::vector<Case> cases{
        {"h", 2222, ed_a, S::Found, 3, false},
        {"h", 2222, ed_b, S::Changed, 3, false},
        {"h", 22, ed_a, S::NotFound, 0, true},  // only an RSA key for port 22
        {"h", 22, rsa, S::Found, 5, false},
        {"h", 2223, ed_a, S::NotFound, 0, false},
        {"h", 22, fake_key("ssh-ed25519", 'x'), S::Revoked, 6, true},
    };
    for (const auto& c : cases) {
        auto result = vs::check_known_host(path, c.host, c.port, c.key);
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(result->status, c.status) << c.host << ":" << c.port;
        EXPECT_EQ(result->line, c.line) << c.host << ":" << c.port;
        EXPECT_EQ(result->other_algorithms_recorded, c.other_algorithms) << c.host << ":" << c.port;
    }
}

TEST(KnownHostsCheck, OnlyAMissingFileCountsAsEmpty) {
    ts::TempDir dir;
    const auto key = fake_key("ssh-ed25519", 'a');
    // The call succeeds with NotFound, so a user without a known_hosts sees an unknown host and
    // not a file error.
    auto missing = vs::check_known_host(dir / "nope", "h", 22, key);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, S::NotFound);
    auto listed = vs::list_known_host_keys(dir / "nope", "h", 22);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    // An undecodable entry for another host is no concern of this one.
    ts::write_file(dir / "kh", "other ssh-ed25519 AAAA####\n");
    // The same broken key under the host's own name is an error, as the next test shows, so the
    // name must be compared before the key is decoded.
    EXPECT_TRUE(vs::check_known_host(dir / "kh", "h", 22, key));
}

// Each failure has one kind and one text whichever reading meets it: the
// check, the listing, the replacement (through confirm_host_key) and, for
// the file itself, the loading of records.
TEST(KnownHostsCheck, FailuresHaveOneKindForCheckListLoadAndReplace) {
    ts::TempDir dir;
    using E = vs::KnownHostsError;
    const auto key = fake_key("ssh-ed25519", 'a');
    const auto folder = dir / "folder";  // cannot be read as a file
    std::filesystem::create_directory(folder);
    const auto broken = dir / "broken";  // an entry for the host that does not decode
    ts::write_file(broken, "# first\nh ssh-ed25519 AAAA####\n");
    const auto big = dir / "big";  // the key at its end is never reached
    // The filler is one comment line of exactly the size limit, its last byte the line feed. The
    // record added behind it pushes the file over the limit, so the reading must fail rather than
    // report the host as unknown.
    std::string filler(vs::known_hosts_size_limit, '#');
    filler.back() = '\n';
    ts::write_file(big, filler + line("h", key));
    struct Case {
        std::filesystem::path path;
        E::Kind kind;
        std::string text;
    };
    const std::vector<Case> cases{
        {folder, E::Kind::FileAccess,
         "cannot read " + folder.string() + ": " + vs::IoError::from_errno(EISDIR).message()},
        {broken, E::Kind::UndecodableKey, broken.string() + " line 2 holds a key that cannot be decoded"},
        {big, E::Kind::TooLarge, "known_hosts exceeds the 4 MiB safety limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto checked = vs::check_known_host(c.path, "h", 22, key);
        auto listed = vs::list_known_host_keys(c.path, "h", 22);
        ASSERT_FALSE(checked);
        ASSERT_FALSE(listed);
        EXPECT_EQ(checked.error().kind, c.kind);
        EXPECT_EQ(listed.error().kind, c.kind);
        EXPECT_EQ(checked.error().message(), c.text);
        EXPECT_EQ(listed.error().message(), c.text);
        // The folder has no content to read back, so the comparison further down is left out for
        // it.
        const std::string before = c.kind == E::Kind::FileAccess ? "" : ts::read_file(c.path);
        // The challenge is built by hand with nothing to replace, as for a first contact, so the
        // refusal comes from reading the file and not from a mismatch of fingerprints.
        auto confirmed = vs::confirm_host_key({"h", 22, fake_key("ssh-ed25519", 'n'), c.path, {}});
        ASSERT_FALSE(confirmed);
        // Confirming puts its own prefix in front, and the reader's text follows unaltered.
        EXPECT_EQ(confirmed.error().message(), "host key changed or known_hosts is invalid: " + c.text);
        if (c.kind != E::Kind::FileAccess) {
            EXPECT_EQ(ts::read_file(c.path), before);
        }
    }
    // Loading keeps its own cases: an unreadable file is Io, a broken entry a skipped line.
    EXPECT_EQ(vs::load_known_hosts(folder).error().kind, E::Kind::Io);
    EXPECT_EQ(vs::load_known_hosts(big).error().kind, E::Kind::TooLarge);
    // The comment line is not counted as skipped; the count is for the entry that could not be
    // decoded.
    EXPECT_EQ(vs::load_known_hosts(broken)->skipped_lines, 1u);

    // Appending names what it could not do and where.
    const auto file_as_folder = dir / "plain";
    // A regular file where a parent folder is needed makes creating the folder fail before
    // known_hosts is opened.
    ts::write_file(file_as_folder, "");
    auto no_folder = vs::append_known_host(file_as_folder / "kh", "h", 22, key);
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error().kind, E::Kind::FileAccess);
    EXPECT_EQ(no_folder.error().access, E::Access::Create);
    // The path is the folder that could not be created, not the known_hosts file below it.
    EXPECT_EQ(no_folder.error().path, file_as_folder);
    EXPECT_TRUE(no_folder.error().message().starts_with("cannot create " + file_as_folder.string() + ": "));
    // Here the parent exists and the target is itself a folder, so the failure comes at the
    // opening step and is reported as Open.
    auto no_file = vs::append_known_host(folder, "h", 22, key);
    ASSERT_FALSE(no_file);
    EXPECT_EQ(no_file.error().access, E::Access::Open);
    EXPECT_EQ(no_file.error().message(),
              "cannot open " + folder.string() + ": " + vs::IoError::from_errno(EISDIR).message());
}

// Checking, listing, loading and replacing agree on which lines are the
// entries of a host, over the lines that trip up line readers.
TEST(KnownHostsReaders, AgreeOnTheEntriesOfAHost) {
    ts::TempDir dir;
    // One row of the file together with the answer expected for it. The flags are written by hand,
    // so the readers are compared with a fixed answer and not merely with one another.
    struct Line {
        std::string before;  // the text before the key
        std::optional<vs::PublicKey> key;
        std::string after;
        bool of_port_2222 = false;  // an entry of "[h]:2222"
        bool of_port_22 = false;    // an entry of "h"
        // Gives the line without its line feed but with any trailing "\r". The record ids computed
        // further down are taken over this same text.
        std::string text() const { return before + (key ? key->to_openssh() : "") + after; }
    };
    // Supplies defaults for the trailing columns, so a row names only what sets it apart.
    auto row = [](std::string before, std::optional<vs::PublicKey> key = {}, std::string after = {},
                  bool of_port_2222 = false, bool of_port_22 = false) {
        return Line{std::move(before), std::move(key), std::move(after), of_port_2222, of_port_22};
    };
    auto ed = [](char seed) { return fake_key("ssh-ed25519", seed); };
    // Both hashed rows use this salt; the name's hash follows the last bar.
    const std::string hashed_salt = "|1|AAECAwQFBgcICQoLDA0ODxAREhM=|";
    // Rows flagged for neither port must be passed over by all readers: a commented-out entry, a
    // blank line, marker lines, an entry without a key, port 22222 that merely begins like 2222,
    // and "*" among the names. Flagged rows carry oddities that must not hide them, such as a
    // comment after the key, a trailing "\r", or leading and doubled blanks.
    const std::vector<Line> lines{
        row("# [h]:2222 ", ed('a')),
        row(""),
        row("[h]:2222 ", ed('b'), " a comment", true),
        row("h,[h]:2222 ", fake_key("ssh-rsa", 'c'), "\r", true, true),
        row("@cert-authority [h]:2222 ", ed('d')),
        row("@revoked [h]:2222 ", ed('e')),
        row(hashed_salt + "Avm5UpIGgve3xVXVINJ50c+pB5g= ", ed('f'), "", true),         // "[h]:2222" hashed
        row(hashed_salt + "P52femGmyhHsNXzeKdYpm86Fs/c= ", ed('g'), "", false, true),  // "h" hashed
        row("[h]:2222 ssh-ed25519"),
        row("[h]:22222 ", ed('i')),
        row("*,h.example ", ed('j')),
        row(" \t[h]:2222  ", fake_key("ecdsa-sha2-nistp256", 'k'), "  \r", true),
        row("h ", ed('l'), "", false, true),
        row("other ", ed('m')),  // the last line, without a line feed
    };
    // Joins the rows whose 1-based number passes the filter. The last row gets no line feed, and
    // since it belongs to "other" it is kept in every file built here, so the content always ends
    // unterminated.
    auto file_of = [&](auto keep) {
        std::string content;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (keep(i + 1)) content += lines[i].text() + (i + 1 < lines.size() ? "\n" : "");
        return content;
    };

    // Each port gets its own file, because the confirmation at the end of the loop body rewrites
    // it.
    for (std::uint16_t port : {std::uint16_t{2222}, std::uint16_t{22}}) {
        SCOPED_TRACE(port);
        const auto path = dir / ("kh" + std::to_string(port));
        ts::write_file(path, file_of([](std::size_t) { return true; }));
        // By the flags this is {3, 4, 7, 12} for port 2222 and {4, 8, 13} for port 22. Row 4 names
        // both and belongs to both sets.
        std::set<std::size_t> entries;  // 1-based line numbers
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (port == 22 ? lines[i].of_port_22 : lines[i].of_port_2222) entries.insert(i + 1);

        auto listed = vs::list_known_host_keys(path, "h", port);
        ASSERT_TRUE(listed) << listed.error().message();
        std::set<std::size_t> listed_lines;
        // Collected in file order and later handed to confirm_host_key as the keys the user agreed
        // to replace.
        std::vector<std::string> fingerprints;
        for (const auto& recorded : *listed) {
            listed_lines.insert(recorded.line);
            fingerprints.push_back(recorded.key.fingerprint());
        }
        EXPECT_EQ(listed_lines, entries);

        auto loaded = vs::load_known_hosts(path);
        ASSERT_TRUE(loaded);
        // The line of a loaded record is recovered through its id: the id of each row is computed
        // from its number and text and compared.
        std::set<std::size_t> loaded_lines;
        for (const auto& record : loaded->records) {
            // The page lists the authority too; the host's keys are the rest.
            if (record.cert_authority) continue;
            // Revoked rows are not filtered out here, so the sets agree only if loading does not
            // return the revoked entry of "[h]:2222" as a record.
            if (!vs::hosts_field_matches(record.hosts, vs::known_hosts_lookup_name("h", port))) continue;
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (record.id == vs::known_host_record_id(i + 1, lines[i].text())) loaded_lines.insert(i + 1);
        }
        EXPECT_EQ(loaded_lines, entries);

        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].key) continue;
            auto checked = vs::check_known_host(path, "h", port, *lines[i].key);
            ASSERT_TRUE(checked) << checked.error().message();
            // A key on a commented, marked or foreign line may come back as changed, revoked or
            // not found, but never as Found.
            EXPECT_EQ(checked->status == S::Found, entries.contains(i + 1)) << "line " << i + 1;
            if (entries.contains(i + 1)) {
                EXPECT_EQ(checked->line, i + 1);
            }
        }

        const auto fresh = ed('z');
        // Replacing must pick the same lines as the three readers. Were a line missed or taken
        // wrongly, the fingerprints would not match or the content below would differ.
        ASSERT_TRUE(vs::confirm_host_key({"h", port, fresh, path, fingerprints}));
        const std::string kept = file_of([&](std::size_t number) { return !entries.contains(number); });
        // The kept text ends without a line feed, so one is added before the new entry to keep it
        // from running into the line of "other".
        EXPECT_EQ(ts::read_file(path),
                  kept + "\n" + vs::known_hosts_lookup_name("h", port) + " " + fresh.to_openssh() + "\n");
    }
}

TEST(KnownHostsCheck, HashedNamesFromSshKeygenStillMatch) {
    if (!ts::find_program("ssh-keygen")) GTEST_SKIP() << "ssh-keygen missing";
    ts::TempDir dir;
    const auto path = dir / "known_hosts";
    const auto key = fake_key("ssh-ed25519", 'a');
    ASSERT_TRUE(vs::append_known_host(path, "127.0.0.1", 2222, key));
    // The -H option rewrites the file in place with hashed host names.
    ASSERT_TRUE(ts::run_process({"ssh-keygen", "-H", "-f", path.string()}).ok());
    // With the plain name gone, the match below can only come from hashing the lookup name with
    // the stored salt.
    ASSERT_EQ(ts::read_file(path).find("127.0.0.1"), std::string::npos);
    auto result = vs::check_known_host(path, "127.0.0.1", 2222, key);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, S::Found);
    // The hash covers the bracketed name with its port, so the same address on port 2223 does not
    // match.
    EXPECT_EQ(vs::check_known_host(path, "127.0.0.1", 2223, key)->status, S::NotFound);
}

TEST(KnownHostsAppend, StartsANewFileWithAnEmptyLineAndEndsEveryEntry) {
    ts::TempDir dir;
    // Neither folder exists, so the first append has to create both.
    const auto path = dir / "new" / "folder" / "known_hosts";
    const auto a = fake_key("ssh-ed25519", 'a');
    const auto b = fake_key("ssh-rsa", 'b');
    ASSERT_TRUE(vs::append_known_host(path, "h", 22, a));
    ASSERT_TRUE(vs::append_known_host(path, "h", 2200, b));
    // The empty line is written when the file is new and not repeated by the second append.
    EXPECT_EQ(ts::read_file(path), "\nh " + a.to_openssh() + "\n[h]:2200 " + b.to_openssh() + "\n");

    // A file without a final line feed gets one before the new entry.
    ts::write_file(dir / "kh", "x " + a.to_openssh());
    ASSERT_TRUE(vs::append_known_host(dir / "kh", "y", 22, b));
    EXPECT_EQ(ts::read_file(dir / "kh"), "x " + a.to_openssh() + "\ny " + b.to_openssh() + "\n");
    auto listed = vs::list_known_host_keys(path, "h", 2200);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().line, 3u);
    EXPECT_EQ(listed->front().key, b);
}

// ---- Policies ----

namespace {

// Uses host "h" on port 2222 throughout. Without a flag the context gets a fresh one suited to the
// policy; a test that needs several checks to share one acceptance passes its own.
vs::HostKeyCheckContext context(const std::filesystem::path& path, vs::HostKeyPolicy policy,
                                vs::AcceptOnceFlag flag = nullptr) {
    return vs::HostKeyCheckContext{"h", 2222, path, policy, flag ? flag : vs::new_accept_once_flag(policy)};
}

}  // namespace

TEST(CheckServerKey, AppliesEachPolicyToUnknownAndChangedKeys) {
    ts::TempDir dir;
    const auto path = dir / "kh";
    const auto recorded = fake_key("ssh-ed25519", 'a');
    const auto changed = fake_key("ssh-ed25519", 'b');
    const auto other_algorithm = fake_key("ecdsa-sha2-nistp256", 'c');
    ts::write_file(path, line("[h]:2222", recorded));
    using P = vs::HostKeyPolicy;
    using K = vs::SshErrorKind;
    struct Case {
        P policy;
        vs::PublicKey key;
        K error;
    };
    // AcceptNew refuses exactly where Strict does, since both offered keys meet a host that
    // already has a key on record. Confirm refuses as well, but with an error the user can act on.
    const std::vector<Case> cases{
        {P::Strict, changed, K::HostKeyRejected},
        {P::AcceptNew, changed, K::HostKeyRejected},
        {P::Confirm, changed, K::HostKeyConfirmationRequired},
        // Another algorithm for a host with keys on record is not a first contact.
        {P::Strict, other_algorithm, K::HostKeyRejected},
        {P::AcceptNew, other_algorithm, K::HostKeyRejected},
        {P::Confirm, other_algorithm, K::HostKeyConfirmationRequired},
    };
    for (const auto& c : cases) {
        auto result = vs::check_server_key(context(path, c.policy), c.key);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, c.error) << static_cast<int>(c.policy) << " " << c.key.algorithm();
        if (c.error == K::HostKeyConfirmationRequired) {
            // The recorded key is listed even when the offered one has another algorithm, so
            // confirming replaces it instead of adding a second key.
            EXPECT_EQ(result.error().challenge->replaces, std::vector<std::string>{recorded.fingerprint()});
        }
    }
    // None of the refusals wrote anything, AcceptNew included.
    EXPECT_EQ(ts::read_file(path), line("[h]:2222", recorded));
    auto known = vs::check_server_key(context(path, P::Strict), recorded);
    ASSERT_TRUE(known);
    EXPECT_EQ(*known, vs::HostKeyAcceptance::Known);

    // "new" has no entry at all, so this is an unknown host and not a rejected key, and the error
    // text is the fingerprint of the offered key.
    auto unknown = vs::check_server_key(vs::HostKeyCheckContext{"new", 22, path, P::Strict, nullptr}, changed);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind, K::UnknownHostKey);
    EXPECT_EQ(unknown.error().text, changed.fingerprint());
    auto first_contact = vs::check_server_key(vs::HostKeyCheckContext{"new", 22, path, P::Confirm, nullptr}, changed);
    ASSERT_FALSE(first_contact);
    // An empty list is what tells a first contact from a changed key in the challenge.
    EXPECT_TRUE(first_contact.error().challenge->replaces.empty());
}

TEST(CheckServerKey, AcceptNewRecordsOneKeyPerSharedFlag) {
    ts::TempDir dir;
    const auto path = dir / "sub" / "kh";
    // One flag stands for one connection attempt and is shared by its hops; the first acceptance
    // uses it up.
    auto flag = vs::new_accept_once_flag(vs::HostKeyPolicy::AcceptNew);
    const auto first = fake_key("ssh-ed25519", 'a');
    auto accepted = vs::check_server_key(context(path, vs::HostKeyPolicy::AcceptNew, flag), first);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(*accepted, vs::HostKeyAcceptance::AcceptedNew);
    // The missing folder is created, and the new file starts with the empty line that
    // append_known_host gives it.
    EXPECT_EQ(ts::read_file(path), "\n[h]:2222 " + first.to_openssh() + "\n");
    // Cleared by the acceptance above, and this is what refuses the next unknown key.
    EXPECT_FALSE(flag->load());

    // Another hop of the same attempt meets another unknown key: not accepted.
    auto second = vs::check_server_key(vs::HostKeyCheckContext{"other", 22, path, vs::HostKeyPolicy::AcceptNew, flag},
                                       fake_key("ssh-ed25519", 'b'));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, vs::SshErrorKind::UnknownHostKey);
    // A revoked key is never recorded, even with the flag set.
    ts::write_file(dir / "revoked", "@revoked * " + fake_key("ssh-ed25519", 'z').to_openssh() + "\n");
    // This context makes its own unused flag. With the spent one from above the refusal would
    // prove nothing about revocation.
    auto revoked =
        vs::check_server_key(context(dir / "revoked", vs::HostKeyPolicy::AcceptNew), fake_key("ssh-ed25519", 'z'));
    ASSERT_FALSE(revoked);
    EXPECT_EQ(revoked.error().kind, vs::SshErrorKind::HostKeyRejected);
    EXPECT_EQ(ts::read_file(dir / "revoked").find("[h]"), std::string::npos);
}

TEST(ConfirmHostKey, ReplacesTheRecordedKeysAndKeepsEveryOtherLine) {
    ts::TempDir dir;
    const auto path = dir / "kh";
    const auto old_ed = fake_key("ssh-ed25519", 'a');
    const auto old_rsa = fake_key("ssh-rsa", 'r');
    const auto fresh = fake_key("ssh-ed25519", 'n');
    // The CR LF line has to survive as it is, and the key of "other" equals one of the keys being
    // replaced, so removal by key alone would show up here.
    const std::string others = "# keep me\r\n" + line("other", old_ed);
    ts::write_file(path, others + line("[h]:2222", old_ed) + "x\r\n" + line("[h]:2222", old_rsa));
    ::chmod(path.c_str(), 0640);

    auto challenge = vs::check_server_key(context(path, vs::HostKeyPolicy::Confirm), fresh);
    ASSERT_FALSE(challenge);
    ASSERT_EQ(challenge.error().kind, vs::SshErrorKind::HostKeyConfirmationRequired);
    // Both recorded keys are listed in file order, whatever their algorithm, because the new key
    // will stand for the host alone.
    EXPECT_EQ(challenge.error().challenge->replaces,
              (std::vector<std::string>{old_ed.fingerprint(), old_rsa.fingerprint()}));

    // Two separate lines are removed, the text between them stays, and the one new entry goes to
    // the end.
    ASSERT_TRUE(vs::confirm_host_key(*challenge.error().challenge));
    EXPECT_EQ(ts::read_file(path), others + "x\r\n" + line("[h]:2222", fresh));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // A newly created file brings a mode of its own, so the old file's 0640 has to be carried over
    // when it is replaced.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_TRUE(vs::check_server_key(context(path, vs::HostKeyPolicy::Strict), fresh));
    // Confirming again finds the key recorded and writes nothing.
    ASSERT_TRUE(vs::confirm_host_key(*challenge.error().challenge));
    EXPECT_EQ(ts::read_file(path), others + "x\r\n" + line("[h]:2222", fresh));
}

TEST(ConfirmHostKey, RefusesWhenTheFileChangedSinceTheChallenge) {
    ts::TempDir dir;
    const auto path = dir / "kh";
    const auto fresh = fake_key("ssh-ed25519", 'n');
    // There is no file at this point, so the challenge records that the host had no keys.
    auto challenge = vs::check_server_key(context(path, vs::HostKeyPolicy::Confirm), fresh);
    ASSERT_FALSE(challenge);
    // Someone records another key for the host before the user answers.
    const std::string edited = line("[h]:2222", fake_key("ssh-rsa", 'q'));
    ts::write_file(path, edited);
    // The challenge lists no key while the file now holds one, and the user never agreed to
    // replace that one.
    auto confirmed = vs::confirm_host_key(*challenge.error().challenge);
    ASSERT_FALSE(confirmed);
    EXPECT_EQ(confirmed.error().message(),
              "host key changed or known_hosts is invalid: known_hosts changed while the key was being confirmed");
    EXPECT_EQ(ts::read_file(path), edited);
}

TEST(KnownHostsErrorTest, EveryCaseHasATextAndADebugForm) {
    using E = vs::KnownHostsError;
    std::vector<E> one_of_each;
    // The loop runs up to the last kind it names. A kind added behind ObservationRecordAmbiguous
    // is not covered until this bound moves.
    for (int i = 0; i <= static_cast<int>(E::Kind::ObservationRecordAmbiguous); ++i)
        one_of_each.push_back(E::of(static_cast<E::Kind>(i)));
    // These two kinds are added again with details, as their texts are built from the path, the
    // access and the line.
    one_of_each.push_back(E::file_access(E::Access::Write, "/k/known_hosts", "No space left on device"));
    one_of_each.push_back(E::undecodable_key("/k/known_hosts", 3));
    ts::expect_every_case_has_a_text(one_of_each, 12);
    // The columns are the error, its message, its debug form on one line and, where given, the
    // indented debug form. Quotes in the I/O text stay plain in the message and are escaped in the
    // debug forms.
    ts::expect_error_texts<E>({
        {E::io("Permission denied \"x\""), "known_hosts I/O failed: Permission denied \"x\"",
         R"(Io("Permission denied \"x\""))", "Io(\n    \"Permission denied \\\"x\\\"\",\n)"},
        {E::of(E::Kind::TooLarge), "known_hosts exceeds the 4 MiB safety limit", "TooLarge"},
        {E::file_access(E::Access::Create, "/k", "Not a directory"), "cannot create /k: Not a directory",
         R"(FileAccess { access: Create, path: "/k", text: "Not a directory" })"},
        {E::undecodable_key("/k/known_hosts", 3), "/k/known_hosts line 3 holds a key that cannot be decoded",
         R"(UndecodableKey { path: "/k/known_hosts", line: 3 })",
         "UndecodableKey {\n    path: \"/k/known_hosts\",\n    line: 3,\n}"},
        {E::of(E::Kind::ObservationRecordAmbiguous),
         "the verified host key does not identify exactly one trusted record", "ObservationRecordAmbiguous"},
    });
}

// Keys in a known_hosts that someone else could have changed (the file's
// owner or mode, or a folder above it) are never proof of a host: every
// check fails naming why, and nothing is added to the file or rewritten.
TEST(KnownHostsCheck, KeysFromAFileOthersCouldChangeAreNeverProofOfAHost) {
    const auto recorded = fake_key("ssh-ed25519", 'a');
    struct Case {
        const char* what;
        // Handing a file to another user takes root, and the flag also selects the kind of problem
        // expected below.
        bool needs_root;
        // Changes owner or mode and returns the place at fault, which for the second case is the
        // folder and not the file.
        std::function<std::filesystem::path(const std::filesystem::path&)> plant;  // the named place
    };
    const std::vector<Case> cases{
        {"the user's own file, 0666", false,
         [](const std::filesystem::path& file) {
             ::chmod(file.c_str(), 0666);
             return file;
         }},
        {"a folder above that everyone can write into", false,
         [](const std::filesystem::path& file) {
             ::chmod(file.parent_path().c_str(), 0777);
             return file.parent_path();
         }},
        {"another user's file, 0644", true,
         [](const std::filesystem::path& file) {
             EXPECT_EQ(::chown(file.c_str(), 65534, 65534), 0);
             return file;
         }},
    };
    for (const auto& c : cases) {
        if (c.needs_root && ::geteuid() != 0) {
            // Reported by hand, since GTEST_SKIP would leave the test and drop the cases still to
            // come.
            std::cout << "[ SKIPPED  ] " << c.what << ": only root can hand a file to another user\n";
            continue;
        }
        SCOPED_TRACE(c.what);
        ts::TempDir dir;
        // The file sits in a folder of its own, so opening that folder to everyone leaves the
        // temporary folder above it alone.
        const auto path = dir / "data" / "known_hosts";
        std::filesystem::create_directories(path.parent_path());
        ts::write_file(path, line("[h]:2222", recorded));
        ::chmod(path.c_str(), 0644);
        // Shows that the same file is accepted with mode 0644, so each refusal below is due to the
        // planted change. Setting the mode explicitly keeps the umask out of it.
        ASSERT_EQ(vs::check_known_host(path, "h", 2222, recorded)->status, S::Found) << "before it was planted";
        const std::filesystem::path named = c.plant(path);
        // The problem names a path with links resolved, hence canonical; the error message still
        // begins with the path as the caller gave it.
        const vorlinth_domain::TrustProblem why{.kind = c.needs_root
                                                            ? vorlinth_domain::TrustProblemKind::AnotherUsers
                                                            : vorlinth_domain::TrustProblemKind::OthersCanWrite,
                                                .path = std::filesystem::canonical(named)};

        auto checked = vs::check_known_host(path, "h", 2222, recorded);
        ASSERT_FALSE(checked) << "a recorded key was trusted";
        EXPECT_EQ(checked.error().kind, vs::KnownHostsError::Kind::Untrusted);
        EXPECT_EQ(checked.error().trust, why);
        EXPECT_EQ(checked.error().message(),
                  path.string() + ": " + why.message() + ", so the host keys it holds are not trusted");
        // Three policies with two keys make six checks. Even the recorded key is refused, and
        // Confirm gives a plain rejection with nothing to confirm, because agreeing to a key could
        // not make the file trustworthy.
        for (const auto policy :
             {vs::HostKeyPolicy::Strict, vs::HostKeyPolicy::AcceptNew, vs::HostKeyPolicy::Confirm}) {
            for (const auto& key : {recorded, fake_key("ssh-ed25519", 'n')}) {
                auto result = vs::check_server_key(context(path, policy), key);
                ASSERT_FALSE(result) << "accepted under policy " << static_cast<int>(policy);
                EXPECT_EQ(result.error().kind, vs::SshErrorKind::HostKeyRejected);
                // What let someone else change the file goes with the
                // rejection, for the text the person reads; the message
                // (the connection card's detail) says first that known_hosts
                // is not trusted, not that a key changed.
                EXPECT_EQ(result.error().known_hosts_untrusted, why) << result.error().message();
                EXPECT_EQ(result.error().message(), "known_hosts is not trusted: " + path.string() + ": " +
                                                        why.message() + ", so the host keys it holds are not trusted");
            }
        }
        // A challenge made by hand shows that confirming tests the file again and does not rely on
        // an earlier check having done so.
        auto confirmed = vs::confirm_host_key({"h", 2222, fake_key("ssh-ed25519", 'n'), path, {}});
        ASSERT_FALSE(confirmed);
        EXPECT_EQ(confirmed.error().known_hosts_untrusted, why);
        EXPECT_EQ(vs::load_known_hosts(path).error().kind, vs::KnownHostsError::Kind::Untrusted);
        // Neither AcceptNew with an unused flag nor the confirmation may have added the new key.
        EXPECT_EQ(ts::read_file(path), line("[h]:2222", recorded)) << "the file was changed";
    }
}
