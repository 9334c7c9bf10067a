/*
 * Checks the validation of a complete data set on load and on save, together with the email and
 * tmux helpers it rests on. Most tests build a Fixture that passes, break it in one or two places
 * and compare the resulting error. load_error() runs the load check on the fixture's own data,
 * which can fill in snippet variables there, so later lines may look at the changed records. The
 * save check covers less than the load, and tests that break two rules at once fix the order of
 * the checks.
 */
#include "vorlinth_domain/whole_data_validation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "validation/validation_test_support.hpp"
#include "vorlinth_domain/records.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;
using testing_support::error_of;
using testing_support::repeat;

// Five characters eight times plus three make 43, the length of a SHA-256 digest in base64 without
// padding. With the prefix "SHA256:" the fingerprints below come to 50 bytes.
const std::string kDigest = repeat("Ab9+/", 8) + "xyz";

// A small data set that passes every check: a personal vault with two hosts,
// an identity and a group that uses all of them; a team vault with one host.
struct Fixture {
    AppData data;

    // The accessors go by position, so they depend on the order in which the constructor fills the
    // lists. They return references into vectors: adding a record to the same list can invalidate
    // one that was taken before.
    Vault& personal() { return data.vaults[0]; }
    Vault& team() { return data.vaults[1]; }
    Identity& identity() { return data.identities[0]; }
    Group& group() { return data.groups[0]; }
    Host& web() { return data.hosts[0]; }
    Host& db() { return data.hosts[1]; }
    Host& team_host() { return data.hosts[2]; }

    Fixture() {
        Vault personal_vault{Uuid::new_v4(), "Personal", VaultKind::Personal, {}, 0};
        Vault team_vault{Uuid::new_v4(), "Ops", VaultKind::Team, {}, 3};
        // A team vault needs exactly one active owner; the second owner is allowed because the
        // invitation is still open. The cases change members by index, so their order matters. The
        // addresses are already in normal form, as the load demands.
        team_vault.members = {
            {Uuid::new_v4(), "lead@example.com", VaultMemberRole::Owner, VaultMemberStatus::Active},
            {Uuid::new_v4(), "next@example.com", VaultMemberRole::Owner, VaultMemberStatus::Invited},
            {Uuid::new_v4(), "dev@example.com", VaultMemberRole::Editor, VaultMemberStatus::Active},
            {Uuid::new_v4(), "audit@example.com", VaultMemberRole::Viewer, VaultMemberStatus::Invited},
        };
        // The vaults are copied in, so the locals can still supply their ids below.
        data.vaults = {personal_vault, team_vault};

        Identity ops;
        ops.id = Uuid::new_v4();
        ops.vault_id = personal_vault.id;
        ops.name = "ops";
        ops.kind = IdentityKind{IdentityKind::Password{}};
        data.identities = {ops};

        auto host = [](const Vault& vault, std::string name) {
            Host h;
            h.id = Uuid::new_v4();
            h.vault_id = vault.id;
            h.name = std::move(name);
            // Reads h.name because name was moved from on the line above. The host "web" gets the
            // address "web.lan".
            h.address = h.name + ".lan";
            h.username = "root";
            return h;
        };
        data.hosts = {host(personal_vault, "web"), host(personal_vault, "db"), host(team_vault, "build")};
        // Set only once the list is filled, as web needs the id given to db. Both are in the
        // personal vault; a jump host from another vault would be refused.
        data.hosts[0].jump_host_ids = {data.hosts[1].id};
        data.hosts[0].environment = {{"LANG", "C.UTF-8"}};
        data.hosts[0].ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"main-1"}};
        data.hosts[0].proxy = ProxyConfig{ProxyKind::Socks5, "proxy.lan", 1080, "bob"};

        Group g;
        g.id = Uuid::new_v4();
        g.vault_id = personal_vault.id;
        g.name = "Production";
        g.identity_id = ops.id;
        // The mode and the proxy belong together: Proxy without a proxy fails, and so does Direct
        // with one.
        g.proxy_mode = GroupProxyMode::Proxy;
        g.proxy = ProxyConfig{ProxyKind::HttpConnect, "gw.lan", 3128, std::nullopt};
        // The environment and the jump list are optional on a group. Both are set here because
        // cases add to them through ->, which needs a value to be there.
        g.environment = std::vector<EnvironmentVariable>{{"TZ", "UTC"}};
        g.jump_host_ids = std::vector<Uuid>{data.hosts[1].id};
        data.groups = {g};
    }

    // Uses the current schema unless told otherwise; tests pass 11 to reach the handling of older
    // files. Success gives nullopt. Changes made by the load remain in data.
    std::optional<ValidationError> load_error(std::uint32_t schema = kCurrentSchemaVersion) {
        return error_of(validate_loaded_data(data, schema));
    }
};

// The ids belong to no record, which makes them useful as references to something missing.
std::vector<Uuid> new_ids(std::size_t count) {
    std::vector<Uuid> ids;
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(Uuid::new_v4());
    return ids;
}

// Adds `count` hosts to the personal vault and returns their ids.
std::vector<Uuid> add_personal_hosts(Fixture& f, std::size_t count) {
    // Adding hosts can move the list to new storage. Callers write f.web().jump_host_ids =
    // add_personal_hosts(f, 8), where C++17 evaluates the right side first, so web() is looked up
    // after the list has grown. The new ids are distinct and from one vault, so with 9 of them
    // only the length of the jump list is wrong.
    std::vector<Uuid> ids;
    for (std::size_t i = 0; i < count; ++i) {
        // Copies db, which has no jump hosts, proxy or environment of its own. Only the id must be
        // new.
        Host extra = f.db();
        extra.id = Uuid::new_v4();
        f.data.hosts.push_back(extra);
        ids.push_back(extra.id);
    }
    return ids;
}

TEST(NormalizeMemberEmailTest, NormalFormAndShape) {
    EXPECT_EQ(normalize_member_email("  Ann.Lee@Example.COM\u3000"), "ann.lee@example.com");
    EXPECT_EQ(normalize_member_email("\u00C9MILE@example.com"), "\u00C9mile@example.com");
    EXPECT_EQ(normalize_member_email("a b@c@d.e"), "a b@c@d.e");
    // "@example.com" takes 12 bytes, which leaves 242 letters for an address of 254 bytes, the
    // longest accepted. The last bad address below adds one letter and has 255.
    const std::string local_254 = repeat("a", 254 - std::string("@example.com").size());
    EXPECT_EQ(normalize_member_email(local_254 + "@example.com"), local_254 + "@example.com");

    // Covers blank input, a missing "@", an empty part on either side of it, a domain without a
    // dot or with one at its edge, a control character and the excess length.
    for (const std::string& bad : std::vector<std::string>{"", "   ", "ann.example.com", "@example.com", "ann@",
                                                           "ann@example", "ann@.example.com", "ann@example.com.",
                                                           "a\tb@example.com", local_254 + "a@example.com"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(error_of(normalize_member_email(bad)), ValidationError(Kind::InvalidTeamMemberEmail));
    }
}

// The baseline for the tests that follow: if the untouched fixture failed, their errors would say
// nothing about the change they make.
TEST(WholeDataValidationTest, FixturePasses) {
    Fixture f;
    EXPECT_EQ(f.load_error(), std::nullopt);
    EXPECT_EQ(error_of(validate_saved_data(f.data)), std::nullopt);
}

TEST(WholeDataValidationTest, EachBrokenRuleGivesItsError) {
    struct Case {
        std::string what;
        std::function<void(Fixture&)> change;
        // No error marks a change that the load has to accept. Those cases stand beside the
        // refused ones to show where a rule ends.
        std::optional<ValidationError> error;
    };
    // Sets kind, backend and fingerprint together, so that the cases vary the fingerprint alone.
    // Without one the identity is still valid.
    auto agent = [](Fixture& f, std::optional<std::string> fingerprint) {
        f.identity().kind = IdentityKind{IdentityKind::Agent{}};
        f.identity().agent_backend = SshAgentBackend::OpenSsh;
        f.identity().agent_identity_fingerprint = std::move(fingerprint);
    };
    // The fingerprint in this metadata is well formed, so a refusal is about the presence of a
    // key. Password, certificate and agent identities refuse one, while Windows Hello requires it.
    auto key = [] { return SshKeyMetadata{"ssh-ed25519", "SHA256:" + kDigest, "AAAA", false, false}; };
    // Some lambdas capture agent and key by reference, so the table must not outlive this test.
    // Two kinds of fingerprint error are kept apart: a blank or padded one breaks the identity
    // profile, while one of 49 bytes, 7 for the prefix and 42 for the digest, is an invalid
    // fingerprint.
    const std::vector<Case> cases = {
        // Vaults
        {"personal vault with a member", [](Fixture& f) { f.personal().members.push_back(f.team().members[0]); },
         Kind::PersonalVaultHasMembers},
        {"team vault without members", [](Fixture& f) { f.team().members.clear(); }, Kind::InvalidTeamVaultOwner},
        {"only owner invited", [](Fixture& f) { f.team().members[0].status = VaultMemberStatus::Invited; },
         Kind::InvalidTeamVaultOwner},
        {"two active owners", [](Fixture& f) { f.team().members[1].status = VaultMemberStatus::Active; },
         Kind::InvalidTeamVaultOwner},
        {"member address with upper case", [](Fixture& f) { f.team().members[2].email = "Dev@example.com"; },
         Kind::InvalidTeamMemberEmail},
        {"member address with a trailing space", [](Fixture& f) { f.team().members[2].email = "dev@example.com "; },
         Kind::InvalidTeamMemberEmail},
        {"member address repeated", [](Fixture& f) { f.team().members[3].email = "dev@example.com"; },
         Kind::InvalidTeamMemberEmail},
        {"member address malformed", [](Fixture& f) { f.team().members[3].email = "audit@example"; },
         Kind::InvalidTeamMemberEmail},
        // Identities
        {"identity name blank", [](Fixture& f) { f.identity().name = " "; }, ValidationError::empty("identity name")},
        {"identity name padded is checked trimmed", [](Fixture& f) { f.identity().name = " ops "; }, std::nullopt},
        {"identity name too long", [](Fixture& f) { f.identity().name = repeat("n", 81); },
         Kind::InvalidIdentityProfile},
        {"identity user name blank", [](Fixture& f) { f.identity().username = ""; },
         ValidationError::empty("identity username")},
        {"password identity with a key", [&](Fixture& f) { f.identity().key = key(); }, Kind::InvalidIdentityProfile},
        {"private key identity without a key",
         [](Fixture& f) { f.identity().kind = IdentityKind{IdentityKind::PrivateKey{"~/.ssh/id"}}; }, std::nullopt},
        {"private key identity with a blank path",
         [](Fixture& f) { f.identity().kind = IdentityKind{IdentityKind::PrivateKey{" "}}; },
         ValidationError::empty("private key path")},
        {"private key identity with an agent backend",
         [](Fixture& f) {
             // The path is the same as in the accepted case above, so the agent backend is what
             // makes the profile invalid.
             f.identity().kind = IdentityKind{IdentityKind::PrivateKey{"~/.ssh/id"}};
             f.identity().agent_backend = SshAgentBackend::Auto;
         },
         Kind::InvalidIdentityProfile},
        {"certificate without a certificate path",
         [](Fixture& f) {
             // The key path is filled in, so the empty certificate path is what gets reported.
             f.identity().kind = IdentityKind{IdentityKind::Certificate{"id", ""}};
         },
         ValidationError::empty("certificate path")},
        {"certificate with a key",
         [&](Fixture& f) {
             // Both paths are present here, which leaves the key as the fault.
             f.identity().kind = IdentityKind{IdentityKind::Certificate{"id", "id-cert.pub"}};
             f.identity().key = key();
         },
         Kind::InvalidIdentityProfile},
        {"Windows Hello without a key",
         [](Fixture& f) { f.identity().kind = IdentityKind{IdentityKind::WindowsHello{"vorlinth"}}; },
         Kind::InvalidIdentityProfile},
        {"Windows Hello with a key",
         [&](Fixture& f) {
             f.identity().kind = IdentityKind{IdentityKind::WindowsHello{"vorlinth"}};
             f.identity().key = key();
         },
         std::nullopt},
        {"agent without a fingerprint", [&](Fixture& f) { agent(f, std::nullopt); }, std::nullopt},
        {"agent with a normal fingerprint", [&](Fixture& f) { agent(f, "SHA256:" + kDigest); }, std::nullopt},
        {"agent fingerprint with a trailing space", [&](Fixture& f) { agent(f, "SHA256:" + kDigest + " "); },
         Kind::InvalidIdentityProfile},
        {"agent fingerprint blank", [&](Fixture& f) { agent(f, "  "); }, Kind::InvalidIdentityProfile},
        {"agent fingerprint of 49 bytes", [&](Fixture& f) { agent(f, "SHA256:" + kDigest.substr(1)); },
         Kind::InvalidAgentFingerprint},
        {"agent with a key",
         [&](Fixture& f) {
             // An agent identity without a fingerprint passes, as shown above, so the key causes
             // the error.
             agent(f, std::nullopt);
             f.identity().key = key();
         },
         Kind::InvalidIdentityProfile},
        {"vault certificate with a bad issuer",
         [](Fixture& f) {
             f.identity().kind = IdentityKind{IdentityKind::VaultCertificate{
                 VaultIssuer{Uuid::new_v4(), "http://vault", "ssh", "ops", "", std::nullopt}}};
         },
         Kind::InvalidIdentityProfile},
        // Groups
        {"group naming a missing identity", [](Fixture& f) { f.group().identity_id = Uuid::new_v4(); },
         Kind::InvalidIdentityProfile},
        {"group naming an identity of another vault", [](Fixture& f) { f.identity().vault_id = f.team().id; },
         Kind::InvalidIdentityProfile},
        {"group identity with no identities at all", [](Fixture& f) { f.data.identities.clear(); },
         Kind::InvalidIdentityProfile},
        {"proxy mode without a proxy", [](Fixture& f) { f.group().proxy.reset(); }, Kind::InvalidGroupProxy},
        {"direct mode with a proxy", [](Fixture& f) { f.group().proxy_mode = GroupProxyMode::Direct; },
         Kind::InvalidGroupProxy},
        {"group proxy with port 0", [](Fixture& f) { f.group().proxy->port = 0; }, Kind::InvalidPort},
        {"group environment entry bad",
         [](Fixture& f) {
             // The name contains a space, which variable names do not allow; the empty value is
             // not the problem.
             f.group().environment->push_back({"A B", ""});
         },
         Kind::InvalidEnvironmentVariable},
        {"group with an empty jump list", [](Fixture& f) { f.group().jump_host_ids = std::vector<Uuid>{}; },
         std::nullopt},
        {"group jump list of 9", [](Fixture& f) { f.group().jump_host_ids = add_personal_hosts(f, 9); },
         Kind::InvalidJumpChain},
        {"group jump list naming a host of another vault",
         [](Fixture& f) { f.group().jump_host_ids->push_back(f.team_host().id); }, Kind::InvalidJumpChain},
        {"group jump list repeating a host", [](Fixture& f) { f.group().jump_host_ids->push_back(f.db().id); },
         Kind::InvalidJumpChain},
        // Hosts
        {"host jump list naming itself", [](Fixture& f) { f.web().jump_host_ids.push_back(f.web().id); },
         Kind::InvalidJumpChain},
        {"host jump list of 8 distinct hosts", [](Fixture& f) { f.web().jump_host_ids = add_personal_hosts(f, 8); },
         std::nullopt},
        {"host jump list of 9", [](Fixture& f) { f.web().jump_host_ids = add_personal_hosts(f, 9); },
         Kind::InvalidJumpChain},
        {"host jump list repeating a host", [](Fixture& f) { f.web().jump_host_ids.push_back(f.db().id); },
         Kind::InvalidJumpChain},
        {"host jump list naming a missing host", [](Fixture& f) { f.web().jump_host_ids = new_ids(1); },
         Kind::InvalidJumpChain},
        {"host jump list crossing vaults", [](Fixture& f) { f.web().jump_host_ids = {f.team_host().id}; },
         Kind::InvalidJumpChain},
        {"host tmux name with a space",
         [](Fixture& f) { f.web().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"main 1"}}; },
         Kind::InvalidTmuxSessionName},
        {"host tmux name empty",
         [](Fixture& f) { f.web().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{""}}; },
         Kind::InvalidTmuxSessionName},
        {"host tmux name of 65",
         [](Fixture& f) { f.web().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{repeat("t", 65)}}; },
         Kind::InvalidTmuxSessionName},
        {"host tmux without a name",
         [](Fixture& f) { f.web().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{}}; }, std::nullopt},
        {"host environment repeating a name",
         [](Fixture& f) {
             // The fixture already has LANG, so names are compared without regard to case. The
             // entry is valid by itself, and the error therefore concerns the profile as a whole
             // and not the variable.
             f.web().environment.push_back({"lang", "C"});
         },
         Kind::InvalidEnvironmentProfile},
        {"host proxy with a blank address", [](Fixture& f) { f.web().proxy->address = "\u00A0"; },
         ValidationError::empty("proxy address")},
        // What the load takes as stored.
        {"host with port 0 and a blank name",
         [](Fixture& f) {
             // The load does not judge a host's own port or name. A proxy's port 0 is refused, by
             // contrast, as the group case above shows.
             f.db().port = 0;
             f.db().name = "";
         },
         std::nullopt},
        {"broken snippet in a current file",
         [](Fixture& f) {
             // The script "}}" would fail the parser and the name is empty, yet a file of the
             // current schema loads with the snippet as it is.
             f.data.snippets.push_back(Snippet{Uuid::new_v4(), f.personal().id, {}, "", "", "}}", {}});
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps one change from leaking into the next.
        Fixture f;
        c.change(f);
        EXPECT_EQ(f.load_error(), c.error);
    }
}

// Each case breaks two rules that are checked at different points, and the expected error belongs
// to the earlier one. The order is old snippets, vaults, identities, group settings, group jump
// lists, hosts. Within a host it is environment, tmux name, proxy, jump list.
TEST(WholeDataValidationTest, FirstFailureInLoadOrderWins) {
    struct Case {
        std::string what;
        std::function<void(Fixture&)> change;
        ValidationError error;
    };
    const std::vector<Case> cases = {
        {"old snippet before vault",
         [](Fixture& f) {
             // The snippet comes first only because the file is loaded as version 11; with the
             // current version its script would not be parsed.
             f.data.snippets.push_back(Snippet{Uuid::new_v4(), f.personal().id, {}, "s", "", "{{x", {}});
             f.team().members.clear();
         },
         ValidationError::invalid_snippet_variable("unclosed placeholder")},
        {"vault before identity",
         [](Fixture& f) {
             f.identity().name = "";
             f.team().members.clear();
         },
         Kind::InvalidTeamVaultOwner},
        {"identity before group",
         [](Fixture& f) {
             f.group().proxy.reset();
             f.identity().name = "";
         },
         ValidationError::empty("identity name")},
        {"every group's settings before any group's jump list",
         [](Fixture& f) {
             // The first group has a bad jump list; the second inherits its proxy mode but keeps
             // the copied proxy. The later group's error wins, so the settings of all groups are
             // checked in a pass of their own before the jump lists.
             f.group().jump_host_ids = new_ids(1);
             Group second = f.group();
             second.id = Uuid::new_v4();
             second.jump_host_ids.reset();
             second.proxy_mode = GroupProxyMode::Inherit;
             f.data.groups.push_back(second);
         },
         Kind::InvalidGroupProxy},
        {"group jump list before host",
         [](Fixture& f) {
             // "1" is no valid variable name because it starts with a digit. The group repeats db
             // in its jump list, and that is found before hosts are reached.
             f.web().environment.push_back({"1", ""});
             f.group().jump_host_ids->push_back(f.db().id);
         },
         Kind::InvalidJumpChain},
        {"earlier host before later host",
         [](Fixture& f) {
             // Within one host the environment is checked before the tmux name. The tmux error of
             // db still wins over the environment error of the later host, so a host is checked
             // completely before the next one.
             f.db().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"bad name"}};
             f.team_host().environment.push_back({"1", ""});
         },
         Kind::InvalidTmuxSessionName},
        {"host environment before its tmux name",
         [](Fixture& f) {
             f.web().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"bad name"}};
             f.web().environment.push_back({"1", ""});
         },
         Kind::InvalidEnvironmentVariable},
        {"host tmux name before its proxy",
         [](Fixture& f) {
             f.web().proxy->port = 0;
             f.web().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"bad name"}};
         },
         Kind::InvalidTmuxSessionName},
        {"host proxy before its jump list",
         [](Fixture& f) {
             // The self-reference is written first and the port second, but the order of the
             // changes has no influence: the proxy is checked before the jump list.
             f.web().jump_host_ids.push_back(f.web().id);
             f.web().proxy->port = 0;
         },
         Kind::InvalidPort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.change(f);
        // All cases load as version 11, so that the one with a snippet reaches the parser. The
        // other cases have no snippets, and the version does not affect them.
        EXPECT_EQ(f.load_error(11), c.error);
    }
}

// Every reference, change and removal finds a record by its id, so two
// records of one kind under one id refuse the data set, naming the kind and
// the id; the kinds are looked at in the data file's order, and within one
// the first record whose id came before is named. One id in two kinds is
// no clash.
TEST(WholeDataValidationTest, TwoRecordsOfOneKindUnderOneIdAreRefused) {
    // Adds a record of the list's kind under the id of an earlier one.
    const auto repeat_first = [](auto& records, auto record) {
        // An empty list first receives the record under its own id, so that there is something to
        // clash with. A list that the fixture fills gets one more record under the id of its
        // first. The record is taken by value, because it may come from the very list that grows
        // here.
        if (records.empty()) records.push_back(record);
        record.id = records.front().id;
        records.push_back(record);
        return records.front().id;
    };
    struct Case {
        std::string kind;
        std::function<Uuid(Fixture&)> change;
    };
    // The kind is the exact wording expected in the message, so "forward rule" and "session log"
    // are written with a space.
    const std::vector<Case> cases = {
        {"vault", [&](Fixture& f) { return repeat_first(f.data.vaults, f.personal()); }},
        {"group", [&](Fixture& f) { return repeat_first(f.data.groups, f.group()); }},
        {"tag",
         [&](Fixture& f) {
             return repeat_first(f.data.tags, Tag{Uuid::new_v4(), f.personal().id, "prod"});
         }},
        {"host", [&](Fixture& f) { return repeat_first(f.data.hosts, f.db()); }},
        {"identity", [&](Fixture& f) { return repeat_first(f.data.identities, f.identity()); }},
        {"forward rule",
         [&](Fixture& f) {
             ForwardRule rule;
             rule.id = Uuid::new_v4();
             rule.host_id = f.web().id;
             return repeat_first(f.data.forwards, rule);
         }},
        {"snippet package",
         [&](Fixture& f) {
             return repeat_first(f.data.snippet_packages, SnippetPackage{Uuid::new_v4(), f.personal().id, "tools"});
         }},
        {"snippet",
         [&](Fixture& f) {
             return repeat_first(f.data.snippets,
                                 Snippet{Uuid::new_v4(), f.personal().id, std::nullopt, "s", "", "ls", {}});
         }},
        {"session log",
         [&](Fixture& f) {
             SessionLog log;
             log.id = Uuid::new_v4();
             log.vault_id = f.personal().id;
             log.host_id = f.web().id;
             return repeat_first(f.data.session_logs, log);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Fixture f;
        const Uuid id = c.change(f);
        const auto error = f.load_error();
        // Ends the test when no error came back, as the next line reads through the optional.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), "more than one " + c.kind + " has the id " + id.hyphenated());
        // validate_data_records() has to report the very same error as the load, including kind
        // and id.
        EXPECT_EQ(error_of(validate_data_records(f.data)), error) << "the save checks it too";
    }

    Fixture f;
    f.group().id = f.web().id;
    f.identity().id = f.web().id;
    // The group must follow the identity's new id; otherwise the load would refuse it for naming a
    // missing identity, and the shared id would not be tested.
    f.group().identity_id = f.web().id;
    EXPECT_EQ(f.load_error(), std::nullopt) << "a group, an identity and a host may share an id";

    // Hosts a, b, c, b, a: b is the first to come again. A repeated group
    // comes before any host in the file.
    Fixture order;
    // The list becomes web, db, build, db, web. Reading from the front, the fourth entry is the
    // first whose id was seen before, so db is named although web stands earlier in the list.
    order.data.hosts.push_back(order.db());
    order.data.hosts.push_back(order.web());
    ASSERT_TRUE(order.load_error());
    EXPECT_EQ(order.load_error()->message(), "more than one host has the id " + order.db().id.hyphenated());
    // The hosts still clash at this point. The message now names the group because groups are
    // looked at before hosts.
    order.data.groups.push_back(order.group());
    EXPECT_EQ(order.load_error()->message(), "more than one group has the id " + order.group().id.hyphenated());
}

// The script names user, host and user again, so the load at version 11 creates two variables in
// that order. The "#" does not hide the last placeholder: the script is searched as plain text.
TEST(WholeDataValidationTest, OlderFilesGetSnippetVariablesFromPlaceholders) {
    Fixture f;
    const Snippet stored{
        Uuid::new_v4(), f.personal().id, std::nullopt, "ssh", "", "ssh {{user}}@{{host}} # {{user}}", {}};
    f.data.snippets = {stored};
    ASSERT_EQ(f.load_error(11), std::nullopt);
    // Refers into the snippet list of the fixture, so it is to be read before the list is replaced
    // below.
    const auto& variables = f.data.snippets[0].variables;
    ASSERT_EQ(variables.size(), 2U);
    // A created variable takes its name as its label and is plain text, without a default or
    // options.
    EXPECT_EQ(variables[0], (SnippetVariable{"user", "user", SnippetVariableKind::Text, std::nullopt, {}}));
    EXPECT_EQ(variables[1].name, "host");

    // From version 12 on the variables are stored and the snippet is left alone.
    f.data.snippets = {stored};
    // The script has two placeholders and the snippet no variables, yet it loads: at this version
    // the two are not compared.
    ASSERT_EQ(f.load_error(12), std::nullopt);
    EXPECT_TRUE(f.data.snippets[0].variables.empty());

    // Declared variables of an older file are checked, not replaced.
    Snippet declared = stored;
    // Only host is declared although the script also needs user, so the comparison fails. An empty
    // list would have been filled in instead.
    declared.variables = {SnippetVariable{"host", "host", SnippetVariableKind::Text, std::nullopt, {}}};
    f.data.snippets = {declared};
    EXPECT_EQ(f.load_error(11), ValidationError(Kind::InvalidSnippetVariableDefinitions));
}

// Both faults are present from the start. The tmux name is reported first, and once it is repaired
// the vault error appears.
TEST(WholeDataValidationTest, SaveCheckRunsTmuxNamesThenVaults) {
    Fixture f;
    f.personal().members.push_back(f.team().members[0]);
    // The bad name is on the last host, so the tmux pass goes through the hosts before a vault is
    // looked at.
    f.team_host().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"a/b"}};
    EXPECT_EQ(error_of(validate_saved_data(f.data)), ValidationError(Kind::InvalidTmuxSessionName));
    f.team_host().ssh_session_mode = SshSessionMode{SshSessionMode::Tmux{"a_b"}};
    EXPECT_EQ(error_of(validate_saved_data(f.data)), ValidationError(Kind::PersonalVaultHasMembers));

    // Nothing else is looked at by the save check.
    Fixture g;
    // Three faults that the load would refuse, in an identity, a group and a host. The save check
    // passes them all, while validate_data_records() reports the identity, the earliest in its
    // order.
    g.identity().name = "";
    g.group().proxy.reset();
    g.web().jump_host_ids.push_back(g.web().id);
    EXPECT_EQ(error_of(validate_saved_data(g.data)), std::nullopt);
    EXPECT_EQ(error_of(validate_data_records(g.data)), ValidationError::empty("identity name"));
}

// Covers the three outcomes: a command with the given name, a command with a name derived from the
// host id, and no command at all.
TEST(TmuxAttachCommandTest, NamedDefaultAndStandard) {
    // Parsed from upper case, while the derived session name has the id in lower case without
    // hyphens after "vorlinth-".
    const auto host_id = *Uuid::parse("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
    const SshSessionMode unnamed{SshSessionMode::Tmux{}};
    EXPECT_EQ(tmux_attach_command(unnamed, host_id).value(),
              "tmux new-session -A -s 'vorlinth-0f1e2d3c4b5a49788695a4b3c2d1e0f9'");
    // The same host must give the same name again. With -A, tmux attaches to a session that
    // already exists under that name, so a changing name would open a new one each time.
    EXPECT_EQ(tmux_attach_command(unnamed, host_id), tmux_attach_command(unnamed, host_id));
    EXPECT_EQ(tmux_attach_command(SshSessionMode{SshSessionMode::Tmux{"dev_box-2"}}, host_id).value(),
              "tmux new-session -A -s 'dev_box-2'");
    // A standard session is a success that holds an empty optional, not an error, so callers have
    // to tell the two apart.
    EXPECT_EQ(tmux_attach_command(SshSessionMode{SshSessionMode::Standard{}}, host_id).value(), std::nullopt);
    // The name is put between single quotes in the command, and a quote such as the one in "it's"
    // would end them early. An empty name is refused, unlike a missing one, which gets the derived
    // name. Both functions must agree on every entry.
    for (const std::string& bad : std::vector<std::string>{"", "it's", "a b", repeat("x", 65), "caf\u00E9"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(error_of(tmux_attach_command(SshSessionMode{SshSessionMode::Tmux{bad}}, host_id)),
                  ValidationError(Kind::InvalidTmuxSessionName));
        EXPECT_EQ(error_of(validate_tmux_session_name(SshSessionMode{SshSessionMode::Tmux{bad}})),
                  ValidationError(Kind::InvalidTmuxSessionName));
    }
    // 64 characters is the longest name accepted; the list above has the refused one of 65.
    EXPECT_TRUE(validate_tmux_session_name(SshSessionMode{SshSessionMode::Tmux{repeat("x", 64)}}).has_value());
}

}  // namespace
}  // namespace vorlinth_domain
