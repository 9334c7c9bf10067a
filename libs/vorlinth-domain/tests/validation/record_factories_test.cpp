/*
 * Checks how vaults, forward rules, SSH key metadata, identities, snippets, snippet packages and
 * session log settings are created from raw input. Good input must come out trimmed or otherwise
 * normalised, and bad input must give the error of the first check that fails. To pin the order of
 * those checks, many calls carry several faults at once. sample_key and sample_issuer supply the
 * larger arguments for the identity tests, and the last test passes broken UTF-8 to a range of
 * text fields. Apart from the constants at the top, the tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/validation_test_support.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

using testing_support::error_of;
using testing_support::repeat;

// Made anew on each run. The factories take it as a plain id, and no vault record is created for
// it here.
const Uuid kVault = Uuid::new_v4();
const std::string kWide = "\u3000";     // ideographic space
const std::string kNoBreak = "\u00A0";  // no-break space
// 43 characters, as an unpadded Base64 SHA-256 digest has, so it satisfies the strict fingerprint
// check of agent identities.
const std::string kDigest = repeat("Ab9+/", 8) + "xyz";

TEST(VaultCreateTest, NameRules) {
    // Each é takes two bytes, so this name is 160 bytes long and still passes, while 81 plain
    // letters fail below. The limit of 80 therefore counts characters, not bytes.
    const std::string eighty = repeat("\u00E9", 80);
    const auto vault = Vault::create("  " + eighty + kWide);
    ASSERT_TRUE(vault.has_value());
    EXPECT_EQ(vault->name, eighty);
    EXPECT_EQ(vault->kind, VaultKind::Personal);
    EXPECT_TRUE(vault->members.empty());
    EXPECT_EQ(vault->key_epoch, 0U);
    // One name each for an inner control character, blank text, excess length and invalid UTF-8.
    // All four give the same kind, so a blank vault name is not reported as empty.
    for (const std::string& name : {std::string("Team\tA"), std::string(" "), repeat("a", 81), std::string("A\xFF")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(error_of(Vault::create(name)), ValidationError(Kind::InvalidVaultName));
    }
}

TEST(ForwardRuleCreateTest, TargetIsCheckedBeforeName) {
    struct Case {
        ForwardRuleKind kind;
        std::string name;
        std::optional<std::string> target_host;
        std::optional<std::uint16_t> target_port;
        // A bare Kind converts to a ValidationError, which lets the rows below leave out the
        // wrapper.
        ValidationError error;
    };
    // The first two rows have a blank name as well as a bad target, and the target's error wins. A
    // local or remote rule needs a host and a port above 0, while a dynamic rule may have neither,
    // so giving just one of them is refused too. The last row has a valid target and so gets as
    // far as the name.
    const std::vector<Case> cases = {
        {ForwardRuleKind::Remote, " ", std::nullopt, std::nullopt, Kind::InvalidForwardTarget},
        {ForwardRuleKind::Local, " ", " ", 80, ValidationError::empty("forward target host")},
        {ForwardRuleKind::Local, "web", "db", 0, Kind::InvalidForwardTarget},
        {ForwardRuleKind::Local, "web", "db", std::nullopt, Kind::InvalidForwardTarget},
        {ForwardRuleKind::Dynamic, "socks", std::nullopt, 1080, Kind::InvalidForwardTarget},
        {ForwardRuleKind::Dynamic, "socks", "db", std::nullopt, Kind::InvalidForwardTarget},
        {ForwardRuleKind::Remote, "\t", "db", 80, ValidationError::empty("forward name")},
    };
    const Uuid host = Uuid::new_v4();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.debug());
        EXPECT_EQ(error_of(ForwardRule::create(host, c.name, c.kind, "127.0.0.1", 8080, c.target_host, c.target_port,
                                               false, false)),
                  c.error);
    }
    // Everything but the bind host is valid here, so this shows that it is checked but not at
    // which point in the order.
    EXPECT_EQ(error_of(ForwardRule::create(host, "web", ForwardRuleKind::Local, " ", 8080, "db", 80, false, false)),
              ValidationError::empty("forward bind host"));
}

TEST(ForwardRuleCreateTest, KeepsTrimmedTextsAndAnyBindPort) {
    const Uuid host = Uuid::new_v4();
    // Port 0 is accepted for the bind side, whereas a target port of 0 is refused in the test
    // above.
    const auto rule = ForwardRule::create(host, kWide + "db tunnel ", ForwardRuleKind::Local, " 127.0.0.1", 0,
                                          " db.lan ", 5432, true, true);
    ASSERT_TRUE(rule.has_value()) << rule.error().message();
    EXPECT_EQ(rule->host_id, host);
    EXPECT_EQ(rule->name, "db tunnel");
    EXPECT_EQ(rule->bind_host, "127.0.0.1");
    EXPECT_EQ(rule->bind_port, 0);
    EXPECT_EQ(rule->target_host, "db.lan");
    EXPECT_EQ(rule->target_port, 5432);
    EXPECT_TRUE(rule->auto_start && rule->allow_non_loopback);
    // The valid form of a dynamic rule: both halves of the target are left out, and both stay
    // unset.
    const auto socks = ForwardRule::create(host, "socks", ForwardRuleKind::Dynamic, "127.0.0.1", 1080, std::nullopt,
                                           std::nullopt, false, false);
    ASSERT_TRUE(socks.has_value());
    EXPECT_FALSE(socks->target_host || socks->target_port);
}

TEST(SshKeyMetadataCreateTest, FingerprintFirstAndOnlyItsPrefixChecked) {
    // All three texts are blank, and the fingerprint is the one reported although the algorithm is
    // the first argument.
    EXPECT_EQ(error_of(SshKeyMetadata::create("", " ", "", false, false)), ValidationError::empty("key fingerprint"));
    // The prefix is compared with its case, so lower-case "sha256:" does not match.
    EXPECT_EQ(error_of(SshKeyMetadata::create("", "sha256:abc", "", false, false)),
              ValidationError(Kind::InvalidKeyFingerprint));
    // A bare "SHA256:" passes the fingerprint check, which lets this call and the next reach the
    // algorithm and the public key.
    EXPECT_EQ(error_of(SshKeyMetadata::create(" ", "SHA256:", "", false, false)),
              ValidationError::empty("key algorithm"));
    EXPECT_EQ(error_of(SshKeyMetadata::create("ssh-ed25519", "SHA256:", "", false, false)),
              ValidationError::empty("public key"));
    const auto key = SshKeyMetadata::create(" ssh-ed25519 ", " SHA256: ", " AAAA ", true, false);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->algorithm, "ssh-ed25519");
    EXPECT_EQ(key->fingerprint, "SHA256:");
    EXPECT_EQ(key->public_key, "AAAA");
    // The two flags are passed with different values, so swapping them in the factory would be
    // noticed.
    EXPECT_TRUE(key->encrypted);
    EXPECT_FALSE(key->managed);
}

// Reads the result without a check, so the arguments must stay valid. Two calls must also give
// equal values, because BuildsEachKind compares a stored key with a fresh sample.
SshKeyMetadata sample_key() {
    return *SshKeyMetadata::create("ssh-ed25519", "SHA256:" + kDigest, "AAAA", false, true);
}

TEST(IdentityCreateTest, NameThenUserNameThenKindData) {
    // Name and user name are both blank, and the name is reported first.
    EXPECT_EQ(error_of(Identity::password(kVault, " ", "  ")), ValidationError::empty("identity name"));
    EXPECT_EQ(error_of(Identity::password(kVault, "ops", "  ")), ValidationError::empty("identity username"));
    // A blank name is reported as empty, but one character over 80 gives the general profile
    // error. The missing user name is allowed.
    EXPECT_EQ(error_of(Identity::password(kVault, repeat("a", 81), std::nullopt)),
              ValidationError(Kind::InvalidIdentityProfile));
    EXPECT_EQ(error_of(Identity::private_key(kVault, "ops", std::nullopt, " ", sample_key())),
              ValidationError::empty("private key path"));
    EXPECT_EQ(error_of(Identity::windows_hello(kVault, "ops", std::nullopt, "", sample_key())),
              ValidationError::empty("Windows Hello key name"));
    // An agent fingerprint needs a full digest after the prefix, unlike the one in SshKeyMetadata,
    // where the prefix is enough.
    EXPECT_EQ(error_of(Identity::agent(kVault, "ops", std::nullopt, SshAgentBackend::OpenSsh, "SHA256:short")),
              ValidationError(Kind::InvalidAgentFingerprint));
}

TEST(IdentityCreateTest, BuildsEachKind) {
    const auto password = Identity::password(kVault, kWide + "ops" + kWide, " deploy ");
    ASSERT_TRUE(password.has_value());
    EXPECT_EQ(password->name, "ops");
    EXPECT_EQ(password->username, "deploy");
    EXPECT_TRUE(std::holds_alternative<IdentityKind::Password>(password->kind.value));
    // Fields that belong to other kinds of identity must stay unset.
    EXPECT_FALSE(password->key || password->agent_backend || password->agent_identity_fingerprint);

    const auto key = Identity::private_key(kVault, "ops", std::nullopt, " ~/.ssh/id_ed25519 ", sample_key());
    ASSERT_TRUE(key.has_value());
    // The path is trimmed but otherwise kept as typed, so the tilde is not expanded.
    EXPECT_EQ(std::get<IdentityKind::PrivateKey>(key->kind.value).path, "~/.ssh/id_ed25519");
    EXPECT_EQ(key->key, sample_key());
    EXPECT_FALSE(key->agent_backend || key->agent_identity_fingerprint);

    // A fingerprint of blanks means that none is pinned, and the agent identity is still created.
    const auto agent = Identity::agent(kVault, "ops", std::nullopt, SshAgentBackend::Pageant, "  ");
    ASSERT_TRUE(agent.has_value());
    EXPECT_TRUE(std::holds_alternative<IdentityKind::Agent>(agent->kind.value));
    EXPECT_EQ(agent->agent_backend, SshAgentBackend::Pageant);
    EXPECT_EQ(agent->agent_identity_fingerprint, std::nullopt);
    EXPECT_FALSE(agent->key);
    const auto pinned = Identity::agent(kVault, "ops", std::nullopt, SshAgentBackend::Auto, " SHA256:" + kDigest);
    EXPECT_EQ(pinned->agent_identity_fingerprint, "SHA256:" + kDigest);
}

// An issuer with stray spaces and slashes that normalising has to remove. The key identity id is
// new on each call, so a test that compares it must keep the returned object.
VaultIssuer sample_issuer() {
    VaultIssuer issuer;
    issuer.key_identity_id = Uuid::new_v4();
    issuer.address = " https://vault.example.com:8200// ";
    issuer.mount = " /ssh-client-signer/ ";
    issuer.role = " ops_role ";
    issuer.ttl = " 30m ";
    issuer.ca_file = "   ";
    return issuer;
}

TEST(IdentityCreateTest, VaultCertificateNormalisesIssuerAndChecksItFirst) {
    const VaultIssuer input = sample_issuer();
    const auto identity = Identity::vault_certificate(kVault, "signed", std::nullopt, input);
    ASSERT_TRUE(identity.has_value()) << identity.error().message();
    // Refers into identity, so it is valid only as long as that result lives.
    const auto& issuer = std::get<IdentityKind::VaultCertificate>(identity->kind.value).issuer;
    EXPECT_EQ(issuer.key_identity_id, input.key_identity_id);
    // Both slashes at the end are dropped, not just one. They stand before a space in the input,
    // so the spaces have to go first.
    EXPECT_EQ(issuer.address, "https://vault.example.com:8200");
    EXPECT_EQ(issuer.mount, "ssh-client-signer");
    EXPECT_EQ(issuer.role, "ops_role");
    EXPECT_EQ(issuer.ttl, "30m");
    // A blank CA file becomes unset instead of an empty path.
    EXPECT_EQ(issuer.ca_file, std::nullopt);
    EXPECT_FALSE(identity->key || identity->agent_backend || identity->agent_identity_fingerprint);

    VaultIssuer plain_http = input;
    plain_http.address = "http://vault.example.com";
    // The name is blank too, yet the error is the issuer's, so the issuer is checked before the
    // name.
    EXPECT_EQ(error_of(Identity::vault_certificate(kVault, " ", std::nullopt, plain_http)),
              ValidationError(Kind::InvalidIdentityProfile));
}

TEST(SnippetPackageCreateTest, NameRules) {
    EXPECT_EQ(error_of(SnippetPackage::create(kVault, " ")), ValidationError::empty("snippet package name"));
    EXPECT_EQ(error_of(SnippetPackage::create(kVault, repeat("x", 81))), ValidationError(Kind::InvalidSnippetName));
    // 81 characters as given and 80 after trimming, so the length is measured on the trimmed name.
    const auto package = SnippetPackage::create(kVault, kWide + repeat("x", 80));
    ASSERT_TRUE(package.has_value());
    EXPECT_EQ(package->name, repeat("x", 80));
    EXPECT_EQ(package->vault_id, kVault);
}

// The early calls leave later arguments bad as well: the blank name and the long name both come
// with an empty script, and so does the description of 501 characters. Getting the earlier error
// each time proves the order name, description, script.
TEST(SnippetCreateTest, ChecksInOrder) {
    const std::vector<SnippetVariable> none;
    EXPECT_EQ(error_of(Snippet::create(kVault, " ", "", "", std::nullopt, none)),
              ValidationError::empty("snippet name"));
    EXPECT_EQ(error_of(Snippet::create(kVault, repeat("n", 81), "", "", std::nullopt, none)),
              ValidationError(Kind::InvalidSnippetName));
    EXPECT_EQ(error_of(Snippet::create(kVault, "n", repeat("d", 501), "", std::nullopt, none)),
              ValidationError(Kind::InvalidSnippetDescription));
    EXPECT_EQ(error_of(Snippet::create(kVault, "n", "", "", std::nullopt, none)),
              ValidationError(Kind::InvalidSnippetScript));
    // The length is given because a string built from the bare literal would end at the NUL and
    // lose the character under test.
    EXPECT_EQ(error_of(Snippet::create(kVault, "n", "", std::string("a\0b", 3), std::nullopt, none)),
              ValidationError(Kind::InvalidSnippetScript));
    EXPECT_EQ(error_of(Snippet::create(kVault, "n", "", repeat("a", 61441), std::nullopt, none)),
              ValidationError(Kind::InvalidSnippetScript));
    // Broken placeholder syntax gives an error that carries a reason as text.
    EXPECT_EQ(error_of(Snippet::create(kVault, "n", "", "echo {{x", std::nullopt, none)),
              ValidationError::invalid_snippet_variable("unclosed placeholder"));
    // The syntax is fine here, but the list of variables has no definition for x, which is a
    // different error.
    EXPECT_EQ(error_of(Snippet::create(kVault, "n", "", "echo {{x}}", std::nullopt, none)),
              ValidationError(Kind::InvalidSnippetVariableDefinitions));
}

TEST(SnippetCreateTest, NormalisesLineEndsBeforeTheByteLimit) {
    const std::vector<SnippetVariable> none;
    // Both the CR LF pair and the lone CR turn into one line feed, so "a\r\nb\rc" shrinks from 6
    // bytes to 5.
    const auto snippet =
        Snippet::create(kVault, " deploy ", kWide + " rolls out " + kWide, "a\r\nb\rc", std::nullopt, none);
    ASSERT_TRUE(snippet.has_value());
    EXPECT_EQ(snippet->name, "deploy");
    EXPECT_EQ(snippet->description, "rolls out");
    EXPECT_EQ(snippet->script, "a\nb\nc");

    // 61,441 bytes as given, 61,440 once the CR LF is one line feed.
    const std::string script = repeat("a", 30000) + "\r\n" + repeat("b", 31439);
    // 30,000 + 2 + 31,439 bytes. Should the parts be changed so that the text is no longer one
    // byte over the limit, the next check would prove nothing, so the test stops here.
    ASSERT_EQ(script.size(), 61441U);
    const auto large = Snippet::create(kVault, "big", "", script, std::nullopt, none);
    ASSERT_TRUE(large.has_value()) << large.error().message();
    EXPECT_EQ(large->script.size(), 61440U);

    // A script is not trimmed, and a single line feed is enough for it not to count as empty.
    EXPECT_EQ(Snippet::create(kVault, "lf", "", "\n", std::nullopt, none)->script, "\n");
    // Unlike the name, the description may be blank.
    EXPECT_EQ(Snippet::create(kVault, "empty description", "  ", "x", std::nullopt, none)->description, "");
}

TEST(SnippetCreateTest, PlaceholderVariablesComeFromTheNormalisedScript) {
    const Uuid package = Uuid::new_v4();
    const auto snippet =
        Snippet::with_placeholder_variables(kVault, "ssh", "", "ssh {{user}}@{{host}}\r\nping {{host}}", package);
    ASSERT_TRUE(snippet.has_value()) << snippet.error().message();
    EXPECT_EQ(snippet->package_id, package);
    EXPECT_EQ(snippet->script, "ssh {{user}}@{{host}}\nping {{host}}");
    // host occurs twice in the script but yields one variable, and the order is that of first
    // appearance: user, then host. The ASSERT protects the indexing below.
    ASSERT_EQ(snippet->variables.size(), 2U);
    EXPECT_EQ(snippet->variables[0].name, "user");
    // The label starts out as a copy of the name.
    EXPECT_EQ(snippet->variables[0].label, "user");
    EXPECT_EQ(snippet->variables[0].kind, SnippetVariableKind::Text);
    EXPECT_EQ(snippet->variables[0].default_value, std::nullopt);
    EXPECT_TRUE(snippet->variables[0].options.empty());
    EXPECT_EQ(snippet->variables[1].name, "host");

    // The script is parsed before the name is looked at.
    EXPECT_EQ(error_of(Snippet::with_placeholder_variables(kVault, " ", "", "x }}", std::nullopt)),
              ValidationError::invalid_snippet_variable("closing delimiter without an opening delimiter"));
}

// Retention may be at most 365 days and the limit at most 500 entries, and 0 is refused for both.
// When both are 0, the retention error wins.
TEST(SessionLogSettingsCreateTest, RetentionFirstThenLimit) {
    EXPECT_EQ(error_of(SessionLogSettings::create(true, 0, 0)), ValidationError(Kind::InvalidSessionLogRetention));
    EXPECT_EQ(error_of(SessionLogSettings::create(true, 366, 100)), ValidationError(Kind::InvalidSessionLogRetention));
    EXPECT_EQ(error_of(SessionLogSettings::create(true, 30, 0)), ValidationError(Kind::InvalidSessionLogLimit));
    EXPECT_EQ(error_of(SessionLogSettings::create(true, 30, 501)), ValidationError(Kind::InvalidSessionLogLimit));
    const auto settings = SessionLogSettings::create(true, 365, 500);
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->enabled);
    EXPECT_EQ(settings->retention_days, 365);
    EXPECT_EQ(settings->max_entries, 500);
}

// Text that is not UTF-8 could be stored but never read back, so every
// factory refuses it with the error of the field that holds it.
TEST(RecordFactoriesTest, RefuseTextThatIsNotUtf8) {
    const std::string broken = "ab\xE2\x82";  // a cut-off three-byte sequence
    const std::vector<SnippetVariable> none;
    // Everything except the CA file is valid, so the error can come only from that field.
    VaultIssuer issuer{Uuid::new_v4(), "https://vault.lan", "ssh", "ops", "", "ca" + broken};
    struct Case {
        std::string what;
        // Holds no value if the factory accepted the text, which never equals an expected error,
        // so wrongly accepted text fails the comparison.
        std::optional<ValidationError> actual;
        ValidationError expected;
    };
    // Fields follow two patterns. Some report invalid UTF-8 together with the field's name, while
    // the issuer, the snippet description and the script answer with their own general kind.
    const std::vector<Case> cases = {
        {"identity name", error_of(Identity::password(kVault, broken, std::nullopt)),
         ValidationError::invalid_utf8("identity name")},
        {"identity user name", error_of(Identity::password(kVault, "ops", broken)),
         ValidationError::invalid_utf8("identity username")},
        {"issuer CA file", error_of(Identity::vault_certificate(kVault, "ops", std::nullopt, issuer)),
         Kind::InvalidIdentityProfile},
        {"key algorithm", error_of(SshKeyMetadata::create(broken, "SHA256:", "AAAA", false, false)),
         ValidationError::invalid_utf8("key algorithm")},
        {"forward name",
         error_of(ForwardRule::create(kVault, broken, ForwardRuleKind::Dynamic, "::1", 1080, std::nullopt, std::nullopt,
                                      false, false)),
         ValidationError::invalid_utf8("forward name")},
        {"snippet description", error_of(Snippet::create(kVault, "s", broken, "x", std::nullopt, none)),
         Kind::InvalidSnippetDescription},
        {"snippet script", error_of(Snippet::create(kVault, "s", "", broken, std::nullopt, none)),
         Kind::InvalidSnippetScript},
        {"snippet package name", error_of(SnippetPackage::create(kVault, broken)),
         ValidationError::invalid_utf8("snippet package name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace
}  // namespace vorlinth_domain
