// How the console program resolves each hop's login and proxy password, and
// how it classifies SSH failures for retries and error reports.
#include "run/ssh_auth.hpp"

#include <gtest/gtest.h>

#include <map>

#include "run/connect_to_host.hpp"
#include "run/ssh_failure.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/login_secret_store.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_cli {
namespace {

namespace diag = vorlinth_diagnostics;
namespace vd = vorlinth_domain;
using vorlinth_ssh::SshError;
using K = vorlinth_ssh::SshErrorKind;

// The credential store as a map: what a test stores is what a read finds,
// unless every read fails with `failure`.
class MemoryStore final : public vorlinth_secrets::SecretStore {
public:
    // The transparent comparator lets read_secret look up a string_view directly; with plain
    // std::less the find call would need a std::string built first.
    std::map<std::string, std::string, std::less<>> entries;
    // Looked at by read_secret alone: writes and deletes still succeed while it is set. An entry
    // and a failure can therefore stand side by side, and the entry then stays hidden from the
    // reader.
    std::optional<vorlinth_secrets::SecretStoreError> failure;
    // Counts calls, not hits, so a test can tell "the store was never asked" from "it was asked
    // and had nothing".
    int reads = 0;

    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view account,
                                                                         std::string_view secret) override {
        // A second write for the same account replaces the first, as operator[] returns the
        // existing slot.
        entries[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view account) override {
        // Counted before the failure check, so a failing read counts as well. The "no store" and
        // "locked keyring" rows further down expect 1 read and depend on this order.
        ++reads;
        if (failure) return std::unexpected(*failure);
        const auto found = entries.find(account);
        // A missing account is a success holding an empty optional, not an error. Callers tell
        // "nothing is stored" from "the store failed" by this difference, so the two must not be
        // merged.
        if (found == entries.end()) return std::nullopt;
        return vorlinth_secrets::SecretBuffer(found->second);
    }
    // Deleting an account that was never written succeeds too, because erase by key does nothing
    // when the key is absent.
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view account) override {
        entries.erase(std::string(account));
        return {};
    }
};

// A login in one line, secrets included, so a table can name the result.
std::string describe(const LoginMethod& login) {
    // An absent secret reads "none", while a present but empty one would read as empty text. A row
    // expecting "none" therefore proves that an empty answer was turned into no passphrase at all.
    const auto secret = [](const std::optional<SecretString>& value) {
        return value ? std::string(value->view()) : std::string("none");
    };
    // "any" marks a login that names no particular identity, so "agent 1 any" and "agent 1
    // SHA256:..." are different results.
    const auto fingerprint = [](const std::optional<std::string>& value) { return value.value_or("any"); };
    // Visits whichever alternative the login holds. The last branch takes whatever the earlier
    // ones do not name, so a new login kind without a branch of its own would be described as
    // "vault-certificate".
    return std::visit(
        [&]<typename M>(const M& method) -> std::string {
            // This has to be if constexpr: the lambda is instantiated once for each alternative,
            // and the members read in one branch do not exist in the others, so a plain if would
            // not compile.
            if constexpr (std::is_same_v<M, LoginMethod::Password>)
                return "password " + std::string(method.password.view());
            else if constexpr (std::is_same_v<M, LoginMethod::KeyboardInteractive>)
                return method.responder ? "keyboard-interactive" : "keyboard-interactive without responder";
            else if constexpr (std::is_same_v<M, LoginMethod::PrivateKey>)
                return "key " + method.path.string() + " " + secret(method.passphrase);
            else if constexpr (std::is_same_v<M, LoginMethod::Certificate>)
                return "certificate " + method.key_path.string() + " " + method.certificate_path.string() + " " +
                       secret(method.passphrase);
            else if constexpr (std::is_same_v<M, LoginMethod::Agent>)
                return "agent " + std::to_string(static_cast<int>(method.backend)) + " " +
                       fingerprint(method.identity_fingerprint);
            else if constexpr (std::is_same_v<M, LoginMethod::SecurityKey>)
                return "security-key " + std::to_string(static_cast<int>(method.backend)) + " " +
                       fingerprint(method.identity_fingerprint);
            else if constexpr (std::is_same_v<M, LoginMethod::WindowsHello>)
                return "windows-hello " + method.key_name;
            else
                return "vault-certificate";
        },
        login.value);
}

// Answers every question with `answer` and remembers the questions.
struct ScriptedPrompt {
    std::string answer;
    // Labels are appended with no separator. An empty string means no question was asked, and a
    // text equal to one label means exactly one was; asking twice would show the label doubled.
    std::string asked;

    // The returned callback keeps a pointer to this object, so the ScriptedPrompt has to outlive
    // every call through it. A temporary as in ScriptedPrompt{}.prompt() lasts until the end of
    // the full expression, which covers the call it is passed to.
    HiddenPrompt prompt() {
        return [this](std::string_view label) -> PromptAnswer {
            asked += label;
            return vorlinth_secrets::SecretBuffer(answer);
        };
    }
};

// Shared by the key metadata, the agent identities and the expected texts. It must stay a value
// that the fingerprint parser accepts, since several tests dereference the parsed result without
// checking it.
constexpr const char* kFingerprint = "SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU";

// The refusal rows set more options than the method takes and expect the first complaint; the next
// row drops that option and expects the following one. Password goes from --key to --certificate
// to --agent-identity this way, which fixes the order of the checks as well as their wording.
TEST(SshAuthFromArgs, EachMethodChecksItsOptionsInOrder) {
    using M = CliAuthMethod;
    // Handed to every row, but it shows only in the result of a Saved row: "agent 1 any", where 1
    // is the number of the OpenSsh backend and "any" comes from the empty fingerprint.
    const vd::HostAuthentication saved_agent{vd::HostAuthentication::Agent{vd::SshAgentBackend::OpenSsh, {}}};
    struct Case {
        M method;
        // Which inputs the row supplies: the encrypted key's path, the certificate path "/c", the
        // fingerprint, and a password that was already stored.
        bool key, certificate, agent_identity, stored;
        // What the user types if asked. An empty answer stands for pressing Enter, and the key
        // rows expect it to become "none" rather than an empty passphrase.
        std::string answer;
        std::string result;  // the login, or the error's text
        std::string asked;
    };
    const std::string ask_password = "SSH password: ";
    const std::string ask_passphrase = "Key passphrase (empty if none): ";
    // An encrypted key, so that its passphrase is asked.
    test_support::TempDir dir;
    const auto generated = vorlinth_ssh::PrivateKey::generate(vorlinth_ssh::KeyAlgorithm::Ed25519);
    ASSERT_TRUE(generated);
    const SecretString phrase("key phrase");
    const std::string k = (dir / "k").string();
    // The file is locked with "key phrase", yet the rows answer "phrase" or nothing and still
    // expect a login. Resolving the login passes the typed passphrase on without trying it against
    // the key.
    test_support::write_file(k, *vorlinth_ssh::encode_openssh_private_key(*generated, &phrase));
    // A forbidden option is reported before a missing one: the certificate row with a key, an
    // agent identity and no certificate complains about --agent-identity, not about the absent
    // --certificate. The texts are compared whole, so the Fido2 row's "key authentication" must
    // keep its difference from the "--auth key" used by the other methods.
    const std::vector<Case> cases{
        {M::Password, true, true, true, false, "", "--key can only be used with --auth key", ""},
        {M::Password, false, true, true, false, "", "--certificate can only be used with --auth certificate", ""},
        {M::Password, false, false, true, false, "", "--agent-identity can only be used with --auth agent", ""},
        {M::Password, false, false, false, true, "", "password stored", ""},
        {M::Password, false, false, false, false, "typed", "password typed", ask_password},
        {M::KeyboardInteractive, true, true, true, true, "", "--key cannot be used with --auth keyboard-interactive",
         ""},
        {M::KeyboardInteractive, false, true, true, true, "",
         "--certificate cannot be used with --auth keyboard-interactive", ""},
        {M::KeyboardInteractive, false, false, true, true, "",
         "--agent-identity cannot be used with --auth keyboard-interactive", ""},
        {M::KeyboardInteractive, false, false, false, true, "",
         "stored passwords cannot be used with --auth keyboard-interactive", ""},
        {M::KeyboardInteractive, false, false, false, false, "", "keyboard-interactive", ""},
        {M::Key, false, true, true, false, "", "--certificate can only be used with --auth certificate", ""},
        {M::Key, false, false, true, false, "", "--agent-identity can only be used with --auth agent", ""},
        {M::Key, false, false, false, false, "", "--key is required when --auth key is used", ""},
        {M::Key, true, false, false, false, "", "key " + k + " none", ask_passphrase},
        {M::Key, true, false, false, false, "phrase", "key " + k + " phrase", ask_passphrase},
        {M::Certificate, true, false, true, false, "", "--agent-identity can only be used with --auth agent", ""},
        {M::Certificate, false, true, false, false, "", "--key is required when --auth certificate is used", ""},
        {M::Certificate, true, false, false, false, "", "--certificate is required when --auth certificate is used",
         ""},
        {M::Certificate, true, true, false, false, "", "certificate " + k + " /c none", ask_passphrase},
        {M::Agent, true, true, false, true, "", "--key can only be used with --auth key", ""},
        {M::Agent, false, true, false, true, "", "--certificate can only be used with --auth certificate", ""},
        {M::Agent, false, false, false, true, "", "stored passwords cannot be used with --auth agent", ""},
        {M::Agent, false, false, true, false, "", std::string("agent 1 ") + kFingerprint, ""},
        {M::Fido2, true, true, false, true, "", "--key can only be used with key authentication", ""},
        {M::Fido2, false, true, false, true, "", "--certificate can only be used with --auth certificate", ""},
        {M::Fido2, false, false, false, true, "", "stored passwords cannot be used with --auth fido2", ""},
        {M::Fido2, false, false, false, false, "", "security-key 1 any", ""},
        {M::Saved, true, true, true, false, "", "--key can only be used with --auth key", ""},
        {M::Saved, false, true, true, false, "", "--certificate can only be used with --auth certificate", ""},
        // Refused even though the saved method is "agent".
        {M::Saved, false, false, true, false, "", "--agent-identity can only be used with --auth agent", ""},
        {M::Saved, false, false, false, false, "", "agent 1 any", ""},
    };
    for (const auto& c : cases) {
        SshConnectionArgs args;
        args.auth = c.method;
        // Set for every row, so the agent and fido2 rows print backend 1; the methods that use no
        // agent are expected to ignore it.
        args.agent_backend = vd::SshAgentBackend::OpenSsh;
        if (c.key) args.key = k;
        // The test never creates this path, and the certificate row still expects a login, so a
        // certificate file that is absent is not reported at this step.
        if (c.certificate) args.certificate = "/c";
        // Surrounding blanks are normalised away.
        if (c.agent_identity) args.agent_identity = std::string(" ") + kFingerprint + " ";
        std::optional<SecretString> stored;
        if (c.stored) stored = SecretString("stored");
        // A fresh prompt for each row, because the recorded labels would otherwise add up from one
        // row to the next.
        ScriptedPrompt prompt{c.answer, {}};
        auto login = ssh_auth_from_args(args, std::move(stored), saved_agent, std::nullopt, prompt.prompt());
        const auto label = ::testing::Message() << "method " << static_cast<int>(c.method) << " expecting " << c.result;
        // One column serves both outcomes: the described login on success, the error text on
        // failure. EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(login ? describe(*login) : login.error().text(), c.result) << label;
        EXPECT_EQ(prompt.asked, c.asked) << label;
    }
}

// The key file is looked at first: only an encrypted key (or one that cannot
// be told) asks for its passphrase, so an unencrypted key logs in without a
// console, and a key file that is not there is said before any prompt.
TEST(SshAuthFromArgs, TheKeyPassphraseIsAskedOnlyForAnEncryptedKey) {
    test_support::TempDir dir;
    // The same key is written twice below, so the plain and the locked file differ in their
    // encryption and not in the key they hold.
    auto key = vorlinth_ssh::PrivateKey::generate(vorlinth_ssh::KeyAlgorithm::Ed25519);
    ASSERT_TRUE(key);
    const SecretString phrase("key phrase");
    // A null passphrase writes the key unencrypted; a pointer to one encrypts it. The path comes
    // back as text because the expected results are built from it.
    const auto write_key = [&](const std::string& name, const SecretString* passphrase) {
        const auto path = dir / name;
        test_support::write_file(path, *vorlinth_ssh::encode_openssh_private_key(*key, passphrase));
        return path.string();
    };
    const std::string plain = write_key("plain", nullptr);
    const std::string locked = write_key("locked", &phrase);
    const std::string missing = (dir / "missing").string();
    const std::string odd = (dir / "odd").string();
    // The armour lines look like a key file but name no known key type. The login is still
    // expected to go ahead after the prompt, instead of failing as it does for a missing file.
    test_support::write_file(odd, "-----BEGIN SOMETHING-----\nAAAA\n-----END SOMETHING-----\n");
    const std::string ask_passphrase = "Key passphrase (empty if none): ";
    struct Case {
        CliAuthMethod method;
        std::string key;
        std::string result;
        std::string asked;
    };
    // The prompt would answer "typed" in every row, so "none" for the plain key shows that the
    // answer was never fetched, and the empty label list confirms it.
    const Case cases[] = {
        {CliAuthMethod::Key, plain, "key " + plain + " none", ""},
        {CliAuthMethod::Certificate, plain, "certificate " + plain + " /c none", ""},
        {CliAuthMethod::Key, locked, "key " + locked + " typed", ask_passphrase},
        {CliAuthMethod::Certificate, locked, "certificate " + locked + " /c typed", ask_passphrase},
        // A file this reader cannot tell from a key: asked, the connection decides.
        {CliAuthMethod::Key, odd, "key " + odd + " typed", ask_passphrase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        SshConnectionArgs args;
        args.auth = c.method;
        args.key = c.key;
        if (c.method == CliAuthMethod::Certificate) args.certificate = "/c";
        ScriptedPrompt prompt{"typed", {}};
        // The saved method is a default value here: args.auth names the method, so the saved one
        // has no say in these rows.
        auto login = ssh_auth_from_args(args, std::nullopt, vd::HostAuthentication{}, std::nullopt, prompt.prompt());
        // An error holds no login to describe, so the test stops here rather than reading an empty
        // result.
        ASSERT_TRUE(login) << login.error().text();
        EXPECT_EQ(describe(*login), c.result);
        EXPECT_EQ(prompt.asked, c.asked);
    }
    // Missing, or a folder: the connection could never use it, so nothing is
    // asked and the error names the file.
    for (const auto& unusable : {missing, dir.path().string()}) {
        // Both methods that load a key file must refuse it in the same way, even when a
        // certificate path was given.
        for (const auto method : {CliAuthMethod::Key, CliAuthMethod::Certificate}) {
            SCOPED_TRACE(unusable);
            SshConnectionArgs args;
            args.auth = method;
            args.key = unusable;
            if (method == CliAuthMethod::Certificate) args.certificate = "/c";
            ScriptedPrompt prompt{"typed", {}};
            auto login =
                ssh_auth_from_args(args, std::nullopt, vd::HostAuthentication{}, std::nullopt, prompt.prompt());
            ASSERT_FALSE(login);
            // rfind with position 0 can match only at the start, so this is a prefix test. What
            // follows the last colon is the reason for the failure, which may differ between a
            // missing file and a folder and is left open.
            EXPECT_EQ(login.error().text().rfind("private key could not be loaded: " + unusable + ": ", 0), 0u)
                << login.error().text();
            // The pointer is null when an error carries no SSH failure, so it is checked before
            // the kind is read through it.
            ASSERT_NE(login.error().ssh_error(), nullptr);
            // The same kind is reported as VLTH_IDENTITY_FAILED in the classification table below;
            // an error made of text alone would lose that.
            EXPECT_EQ(login.error().ssh_error()->kind, vorlinth_ssh::SshErrorKind::PrivateKey);
            EXPECT_EQ(prompt.asked, "");
        }
    }
}

TEST(SshAuthFromArgs, AgentIdentityThatIsNoFingerprintIsRefused) {
    SshConnectionArgs args;
    args.auth = CliAuthMethod::Agent;
    args.agent_identity = "not a fingerprint";
    // The default saved method and the empty prompt play no part, since the identity text is
    // refused while the options are being read.
    auto login = ssh_auth_from_args(args, std::nullopt, {}, std::nullopt, ScriptedPrompt{}.prompt());
    ASSERT_FALSE(login);
    // Any message will do, but an empty one would leave the user with a refusal and no reason.
    EXPECT_FALSE(login.error().text().empty());
}

// The arguments are left at their defaults in every row, which makes the saved method decide. A
// change of the default in SshConnectionArgs would show up here.
TEST(SshAuthFromArgs, SavedMethodDecidesTheLogin) {
    using H = vd::HostAuthentication;
    // The first flag of the metadata says whether the key is encrypted. It is false here, so the
    // login needs no passphrase and the row expects no question.
    const auto key_identity = *vd::Identity::private_key(
        vd::Uuid::new_v4(), "deploy key", "deploy", "/keys/id",
        *vd::SshKeyMetadata::create("ssh-ed25519", kFingerprint, "ssh-ed25519 AAAA", false, false));
    const auto password_identity = *vd::Identity::password(vd::Uuid::new_v4(), "pw", std::nullopt);
    struct Case {
        const char* name;
        H saved;
        bool stored;
        // The identity as already looked up by the caller. ssh_auth_from_args receives no vault
        // and no store, so it cannot find one from the id in the saved method.
        std::optional<ResolvedIdentity> identity;
        std::string result;
        std::string asked;
    };
    // The rows are moved in one at a time; an initializer list would have to copy its elements,
    // secrets included.
    std::vector<Case> cases;
    cases.push_back({"password, stored", H{H::Password{}}, true, std::nullopt, "password stored", ""});
    cases.push_back({"password, asked", H{H::Password{}}, false, std::nullopt, "password typed", "SSH password: "});
    // A stored password is passed over without complaint here, whereas the keyboard-interactive
    // row below refuses the login because of it.
    cases.push_back({"ask password ignores the stored one", H{H::AskPassword{}}, true, std::nullopt, "password typed",
                     "SSH password: "});
    cases.push_back({"keyboard-interactive with a stored password", H{H::KeyboardInteractive{}}, true, std::nullopt,
                     "stored passwords cannot be used with saved keyboard-interactive authentication", ""});
    cases.push_back(
        {"keyboard-interactive", H{H::KeyboardInteractive{}}, false, std::nullopt, "keyboard-interactive", ""});
    cases.push_back({"security key", H{H::SecurityKey{vd::SshAgentBackend::Pageant, kFingerprint}}, false, std::nullopt,
                     std::string("security-key 2 ") + kFingerprint, ""});
    // The saved method names an identity but none was handed over. That is an error, not a reason
    // to fall back to asking for a password.
    cases.push_back({"identity missing", H{H::StoredIdentity{vd::Uuid::new_v4()}}, false, std::nullopt,
                     "the configured reusable identity could not be resolved", ""});
    cases.push_back({"key identity without passphrase", H{H::StoredIdentity{key_identity.id}}, false,
                     ResolvedIdentity{key_identity, std::nullopt, std::nullopt}, "key /keys/id none", ""});
    // A key identity may come without its secret, but a password identity may not: without the
    // password there is nothing to log in with, and the user is not asked for one.
    cases.push_back({"password identity without password", H{H::StoredIdentity{password_identity.id}}, false,
                     ResolvedIdentity{password_identity, std::nullopt, std::nullopt},
                     "no password is stored for the configured identity", ""});
    cases.push_back({"password identity", H{H::StoredIdentity{password_identity.id}}, false,
                     ResolvedIdentity{password_identity, SecretString("kept"), std::nullopt}, "password kept", ""});
    // The rows are taken by non-const reference because each identity is moved out of its row, so
    // the table can be run through once only.
    for (auto& c : cases) {
        std::optional<SecretString> stored;
        if (c.stored) stored = SecretString("stored");
        ScriptedPrompt prompt{"typed", {}};
        auto login = ssh_auth_from_args({}, std::move(stored), c.saved, std::move(c.identity), prompt.prompt());
        EXPECT_EQ(login ? describe(*login) : login.error().text(), c.result) << c.name;
        EXPECT_EQ(prompt.asked, c.asked) << c.name;
    }
}

TEST(IdentityLogin, EachKindBecomesItsLogin) {
    const auto vault = vd::Uuid::new_v4();
    const auto metadata = *vd::SshKeyMetadata::create("ssh-ed25519", kFingerprint, "ssh-ed25519 AAAA", true, false);
    auto agent = *vd::Identity::agent(vault, "agent", std::nullopt, vd::SshAgentBackend::OpenSsh, kFingerprint);
    // An agent login has no place for a secret, so one that is passed along is dropped without an
    // error.
    EXPECT_EQ(describe(*resolve_identity_password(agent, SecretString("dropped"))),
              std::string("agent 1 ") + kFingerprint);
    auto hello = *vd::Identity::windows_hello(vault, "hello", std::nullopt, "laptop", metadata);
    EXPECT_EQ(describe(*resolve_identity_password(hello, std::nullopt)), "windows-hello laptop");
    auto key = *vd::Identity::private_key(vault, "key", std::nullopt, "/id", metadata);
    EXPECT_EQ(describe(*resolve_identity_password(key, SecretString("pp"))), "key /id pp");
    // The issuer points at the key identity by id. This function sees one identity at a time and
    // cannot load the key that belongs to the certificate, so it has to refuse.
    auto issued = *vd::Identity::vault_certificate(
        vault, "issued", std::nullopt, vd::VaultIssuer{key.id, "https://vault.example", "ssh", "role", "", {}});
    EXPECT_EQ(resolve_identity_password(issued, std::nullopt).error().text(),
              "a Vault certificate identity must be resolved with its key identity");
}

// A data file with hosts, identities and a credential store of its own.
class StoredLogins : public ::testing::Test {
protected:
    // Declared before the vault, which takes its path from it. Members are built in this order and
    // destroyed in reverse, so the folder exists before the vault opens its file and outlives it.
    test_support::TempDir dir{"vorlinth-cli-logins"};
    vorlinth_vault_service::VaultService vault{dir / "vault.json"};
    MemoryStore store;

    // Creates the host, sets its login method and then reads it back, because the host returned by
    // the creation does not have the method yet. The checks are EXPECT since ASSERT cannot be used
    // in a function that returns a value.
    vd::Host host(const std::string& name, vd::HostAuthentication authentication = {}) {
        auto created = vault.create_host_in_default_vault(name, "127.0.0.1", 22, "user", std::nullopt);
        EXPECT_TRUE(created);
        auto set = vault.set_host_authentication(name, std::move(authentication));
        EXPECT_TRUE(set);
        return *vault.resolve_host(name);
    }
};

TEST_F(StoredLogins, JumpHostsUseOnlyTheirSavedSettings) {
    using H = vd::HostAuthentication;
    const auto stored = host("stored", H{H::Password{}});
    // One prompt serves the whole test, so its labels add up over all the calls. The single label
    // expected after the third call also proves that the hop with a stored password asked nothing.
    ScriptedPrompt prompt{"typed", {}};
    // Unlike a destination whose saved password is missing, which is asked for, a jump host is
    // refused, and the message gives the command that stores the password.
    auto missing = resolve_hop_password(vault, store, stored, prompt.prompt());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(),
              "no password is stored for jump host stored; run password-set " + stored.id.hyphenated());
    EXPECT_EQ(prompt.asked, "");

    // The account name is derived from the host's id, so the entry belongs to this host whatever
    // name it carries.
    store.entries[vorlinth_secrets::host_password_account(stored.id)] = "jump secret";
    auto found = resolve_hop_password(vault, store, stored, prompt.prompt());
    ASSERT_TRUE(found);
    EXPECT_EQ(describe(found->login), "password jump secret");
    EXPECT_EQ(found->host.id, stored.id);

    const auto asks = host("asks", H{H::AskPassword{}});
    auto asked = resolve_hop_password(vault, store, asks, prompt.prompt());
    ASSERT_TRUE(asked);
    EXPECT_EQ(describe(asked->login), "password typed");
    EXPECT_EQ(prompt.asked, "SSH password: ");

    // An identity's user name replaces the jump host's for the hop.
    auto identity = vault.create_password_identity("ops", std::string("operator"));
    ASSERT_TRUE(identity);
    // An identity's password has an account of its own, keyed by the identity's id. No password is
    // stored under the host, so the result can only come from here.
    store.entries[vorlinth_secrets::identity_password_account(identity->id)] = "ops secret";
    const auto via_identity = host("via-identity", H{H::StoredIdentity{identity->id}});
    auto hop = resolve_hop_password(vault, store, via_identity, prompt.prompt());
    ASSERT_TRUE(hop);
    EXPECT_EQ(describe(hop->login), "password ops secret");
    // The host was created with the user name "user". The hop carries its own copy of the host
    // with the name replaced; the one passed in is const and stays as it was.
    EXPECT_EQ(hop->host.username, "operator");
}

TEST_F(StoredLogins, HostIdentityIsPreparedBeforeTheLogin) {
    using H = vd::HostAuthentication;
    const auto metadata = *vd::SshKeyMetadata::create("ssh-ed25519", kFingerprint, "ssh-ed25519 AAAA", false, false);
    auto key = vault.create_private_key_identity("key", std::string("keyuser"), "/keys/id", metadata);
    ASSERT_TRUE(key);
    // Not const: resolve_host_identity writes the identity's user name into the host it is given.
    // It therefore has to run before anything reads the user name for the connection.
    auto web = host("web", H{H::StoredIdentity{key->id}});
    auto resolved = resolve_host_identity(vault, store, web);
    // Two layers: the outer one fails when the lookup went wrong, the inner one is empty when the
    // host uses no identity. Both must hold a value before the identity is moved out below.
    ASSERT_TRUE(resolved && *resolved);
    EXPECT_EQ(web.username, "keyuser");
    EXPECT_EQ(describe(*ssh_auth_from_args({}, std::nullopt, web.authentication, std::move(*resolved),
                                           ScriptedPrompt{}.prompt())),
              "key /keys/id none");

    // No token: refused before any network traffic.
    auto issued = vault.create_vault_certificate_identity(
        "issued", std::nullopt, vd::VaultIssuer{key->id, "https://vault.example", "ssh", "role", "", {}});
    ASSERT_TRUE(issued) << issued.error().message();
    // The key that the issuer names exists in the vault, so the missing token is what stops this
    // host.
    auto db = host("db", H{H::StoredIdentity{issued->id}});
    auto refused = resolve_host_identity(vault, store, db);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "no Vault token is stored for the configured identity");

    auto plain = host("plain", H{H::Password{}});
    auto none = resolve_host_identity(vault, store, plain);
    // A host without an identity is a success with nothing in it, so callers can pass the result
    // straight on to ssh_auth_from_args.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

// A key that opens without a passphrase never asks the store; an encrypted
// one takes its stored passphrase, or asks for it when none is stored or no
// store can be reached. A store that answers with a failure stops the login.
TEST_F(StoredLogins, KeyIdentityUsesTheStoreOnlyForAnEncryptedKey) {
    using H = vd::HostAuthentication;
    using vorlinth_secrets::SecretStoreError;
    // Key files that are there (their metadata says what they hold): one
    // that is not is said before any prompt.
    const auto key_file = [&](const std::string& name) {
        const auto path = dir / name;
        test_support::write_file(path, "a key");
        return path.string();
    };
    const std::string plain_path = key_file("plain");
    const std::string locked_path = key_file("locked");
    // Creates an identity whose metadata alone says whether the key is encrypted; the file's
    // content is no real key, and the rows still follow the flag.
    const auto identity = [&](const std::string& name, const std::string& path, bool encrypted) {
        const auto metadata =
            *vd::SshKeyMetadata::create("ssh-ed25519", kFingerprint, "ssh-ed25519 AAAA", encrypted, true);
        auto created = vault.create_private_key_identity(name, std::nullopt, path, metadata);
        EXPECT_TRUE(created);
        return *created;
    };
    const auto plain = identity("plain", plain_path, false);
    const auto locked = identity("locked", locked_path, true);
    const std::string ask_passphrase = "Key passphrase (empty if none): ";
    struct Case {
        const char* name;
        const vd::Identity& identity;
        // Written into the map even when the row also sets a failure. In the "no store" row
        // "unreachable" must not turn up in the result, which shows that the entry was not used.
        std::optional<std::string> stored;
        std::optional<SecretStoreError> failure;
        std::string result;
        std::string asked;
        // Reads made on the underlying store and notices raised by the wrapper, both counted for
        // the destination's login alone.
        int reads;
        int notices;
    };
    // The two failures part ways: an unavailable store gives one notice and then the prompt, while
    // a keyring error ends the login with its own text, no question and no notice. With a plain
    // key even an unavailable store goes unnoticed, as nothing reads it.
    const Case cases[] = {
        {"plain key", plain, std::nullopt, std::nullopt, "key " + plain_path + " none", "", 0, 0},
        {"plain key, no store", plain, std::nullopt, SecretStoreError::unavailable("no bus"),
         "key " + plain_path + " none", "", 0, 0},
        {"encrypted key, stored", locked, "stored phrase", std::nullopt, "key " + locked_path + " stored phrase", "", 1,
         0},
        {"encrypted key, nothing stored", locked, std::nullopt, std::nullopt, "key " + locked_path + " typed",
         ask_passphrase, 1, 0},
        {"encrypted key, no store", locked, "unreachable", SecretStoreError::unavailable("no bus"),
         "key " + locked_path + " typed", ask_passphrase, 1, 1},
        {"encrypted key, locked keyring", locked, "kept", SecretStoreError::keyring("collection is locked"),
         "OS credential store operation failed: collection is locked", "", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row keeps entries, failure and read count from leaking into the
        // next one. The fixture's own store is not used here.
        MemoryStore os_store;
        if (c.stored) os_store.entries[vorlinth_secrets::identity_passphrase_account(c.identity.id)] = *c.stored;
        os_store.failure = c.failure;
        int notices = 0;
        // The wrapper reads through to os_store and the callback changes the local counter, so
        // both are declared before it and outlive it.
        vorlinth_secrets::LoginSecretStore login_store(os_store, [&](const SecretStoreError&) { ++notices; });
        // All rows share one vault, so the host name is built from the row's name to keep the
        // hosts apart.
        auto destination = host(std::string("to-") + c.name, H{H::StoredIdentity{c.identity.id}});
        ScriptedPrompt prompt{"typed", {}};
        auto resolved = resolve_host_identity(vault, login_store, destination);
        // The type is written out so that both outcomes fit: a failure of the identity lookup
        // becomes the login's error. The keyring row can then be compared in the same column as
        // the successful logins.
        AuthResult login = resolved ? ssh_auth_from_args({}, std::nullopt, destination.authentication,
                                                         std::move(*resolved), prompt.prompt())
                                    : std::unexpected(resolved.error());
        EXPECT_EQ(login ? describe(*login) : login.error().text(), c.result);
        EXPECT_EQ(prompt.asked, c.asked);
        // Checked before the hop below goes through the same store, as that second lookup could
        // add to the count.
        EXPECT_EQ(os_store.reads, c.reads);
        EXPECT_EQ(notices, c.notices);

        // A jump host with the same identity takes the same way.
        ScriptedPrompt hop_prompt{"typed", {}};
        auto hop = resolve_hop_password(vault, login_store, destination, hop_prompt.prompt());
        EXPECT_EQ(hop ? describe(hop->login) : hop.error().text(), c.result);
        EXPECT_EQ(hop_prompt.asked, c.asked);
    }
}

TEST_F(StoredLogins, ProxyPasswordComesFromTheProxysOwner) {
    auto web = host("web");
    // No proxy is configured yet, so there is nothing to look up: the result is a success with no
    // password, even though the store is empty.
    auto none = resolve_proxy_password(vault, store, web);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    ASSERT_TRUE(vault.set_host_proxy(
        "web", *vd::ProxyConfig::create(vd::ProxyKind::Socks5, "127.0.0.1", 1080, std::string("proxyuser"))));
    // The host is a copy of the vault's record. Without reading it again it would still have no
    // proxy, and the call below would succeed with nothing instead of failing.
    web = *vault.resolve_host("web");
    auto missing = resolve_proxy_password(vault, store, web);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(),
              "no proxy password is stored for web; run proxy-password-set " + web.id.hyphenated());
    // The account is keyed by the id of the host that owns the proxy, the same id that the message
    // above names for the command.
    store.entries[vorlinth_secrets::host_proxy_password_account(web.id)] = "proxy secret";
    auto found = resolve_proxy_password(vault, store, web);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->view(), "proxy secret");
}

TEST_F(StoredLogins, TargetsAreTheJumpHostsInOrderThenTheDestination) {
    using H = vd::HostAuthentication;
    // An agent login needs no stored secret, so the proxy password is the only one the list has to
    // find.
    const H agent{H::Agent{}};
    const auto first = host("first", agent);
    const auto second = host("second", agent);
    // The returned host is dropped on purpose: it does not have the jump chain yet, and the host
    // is read again once the chain is set.
    host("web", agent);
    ASSERT_TRUE(vault.set_host_jump_chain("web", {"first", "second"}));
    // Only the second jump host gets a proxy, so a password given to the wrong target would show
    // in the checks on the other two.
    ASSERT_TRUE(vault.set_host_proxy(
        "second", *vd::ProxyConfig::create(vd::ProxyKind::Socks5, "127.0.0.1", 1080, std::string("proxyuser"))));
    store.entries[vorlinth_secrets::host_proxy_password_account(second.id)] = "second's proxy";
    const auto web = *vault.resolve_host("web");
    // The destination's login is handed over finished, while the logins of the jump hosts are
    // worked out from the vault and the store when the list is built.
    ConnectionRequest request{vault, store, web, LoginMethod{LoginMethod::Password{SecretString("dest")}},
                              dir / "known_hosts"};
    auto targets = connect_targets(request, ScriptedPrompt{}.prompt());
    ASSERT_TRUE(targets) << targets.error().text();
    // Two jump hosts and the destination, which comes last.
    ASSERT_EQ(targets->size(), 3u);
    EXPECT_EQ((*targets)[0].host.id, first.id);
    EXPECT_FALSE((*targets)[0].proxy_password);
    EXPECT_EQ((*targets)[1].host.id, second.id);
    ASSERT_TRUE((*targets)[1].proxy_password);
    EXPECT_EQ((*targets)[1].proxy_password->view(), "second's proxy");
    EXPECT_EQ((*targets)[2].host.id, web.id);
    EXPECT_EQ(describe((*targets)[2].login), "password dest");
    // The password of a proxy on the way stays with its own hop and is not passed on to the
    // destination.
    EXPECT_FALSE((*targets)[2].proxy_password);

    // A jump host without its stored password stops the list being built.
    ASSERT_TRUE(vault.set_host_authentication("second", H{H::Password{}}));
    // The same request is used again and the change just made to the second host takes effect, so
    // the hops are looked up anew on each call rather than kept in the request.
    auto refused = connect_targets(request, ScriptedPrompt{}.prompt());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(),
              "no password is stored for jump host second; run password-set " + second.id.hyphenated());
}

TEST(SshFailureCode, ClassifiesBySummaryKindAndStage) {
    using Op = diag::ReportOperation;
    using Sev = diag::ReportSeverity;
    // Both I/O errors are the same type with different codes. What decides the report code is the
    // SSH error built around them: network gives VLTH_NETWORK_FAILED, dns_resolution gives
    // VLTH_DNS_FAILED.
    const auto refused = vorlinth_ssh::IoError::custom(std::errc::connection_refused, "Connection refused");
    const auto unresolved = vorlinth_ssh::IoError::custom(std::errc::no_such_file_or_directory, "Name unknown");
    struct Case {
        SshError error;
        std::string code;
        Op operation;
        Sev severity;
    };
    // The code alone does not fix the rest: RemoteShellClosed and TmuxUnavailable share
    // VLTH_SSH_FAILED but are Medium and High. The three timeouts differ by stage, and host key
    // failures count as part of Authenticate rather than Connect.
    const std::vector<Case> cases{
        {SshError::timeout("h", 22), "VLTH_CONNECT_TIMEOUT", Op::Connect, Sev::Medium},
        {SshError::authentication_timeout("h", 22), "VLTH_AUTH_TIMEOUT", Op::Authenticate, Sev::Medium},
        {SshError::channel_timeout("opening a terminal channel"), "VLTH_CHANNEL_TIMEOUT", Op::Channel, Sev::Medium},
        {SshError::connection({vorlinth_ssh::ProtocolErrorClass::Algorithm, "no match", std::nullopt}),
         "VLTH_ALGORITHM_INCOMPATIBLE", Op::Connect, Sev::High},
        {SshError::dns_resolution("h", unresolved), "VLTH_DNS_FAILED", Op::Connect, Sev::Medium},
        {SshError::connection({vorlinth_ssh::ProtocolErrorClass::Other, "bad packet", std::nullopt}),
         "VLTH_PROTOCOL_FAILED", Op::Connect, Sev::High},
        {SshError::unknown_host_key("SHA256:x"), "VLTH_HOST_KEY_UNKNOWN", Op::Authenticate, Sev::High},
        {SshError::host_key_rejected("changed"), "VLTH_HOST_KEY_REJECTED", Op::Authenticate, Sev::High},
        {SshError::agent_unavailable("OpenSSH agent", "x"), "VLTH_AGENT_FAILED", Op::Authenticate, Sev::Medium},
        {SshError::of(K::PrivateKey, "bad"), "VLTH_IDENTITY_FAILED", Op::Authenticate, Sev::High},
        {SshError::of(K::AuthenticationFailed), "VLTH_AUTH_FAILED", Op::Authenticate, Sev::Medium},
        {SshError::of(K::KeyboardInteractiveCancelled), "VLTH_MFA_CANCELLED", Op::Authenticate, Sev::Medium},
        {SshError::of(K::KeyboardInteractiveInvalid, "x"), "VLTH_MFA_FAILED", Op::Authenticate, Sev::High},
        {SshError::network(refused), "VLTH_NETWORK_FAILED", Op::Connect, Sev::Medium},
        {SshError::of(K::RemoteShellClosed), "VLTH_SSH_FAILED", Op::Terminal, Sev::Medium},
        {SshError::of(K::TmuxUnavailable), "VLTH_SSH_FAILED", Op::Terminal, Sev::High},
        {SshError::of(K::Cancelled), "VLTH_OPERATION_CANCELLED", Op::Connect, Sev::Medium},
        {SshError::of(K::ForwardTask, "x"), "VLTH_FORWARD_FAILED", Op::Forward, Sev::Medium},
        {SshError::of(K::ProxyAuthenticationFailed), "VLTH_PROXY_AUTH_FAILED", Op::Connect, Sev::Medium},
        {SshError::proxy_connection("x"), "VLTH_PROXY_FAILED", Op::Connect, Sev::Medium},
        {SshError::too_many_jump_hosts(9, 8), "VLTH_JUMP_CHAIN_INVALID", Op::Connect, Sev::High},
        {SshError::of(K::InvalidMoshBootstrap), "VLTH_MOSH_FAILED", Op::Terminal, Sev::Medium},
        // A hop of a chain is classified by its own failure.
        {SshError::chain_hop(2, "inner", SshError::dns_resolution("inner", unresolved)), "VLTH_DNS_FAILED", Op::Connect,
         Sev::Medium},
    };
    for (const auto& c : cases) {
        // The source is the caller's choice and has to come back unchanged; the other fields are
        // worked out from the error or are the same for every row.
        const auto failure = ssh_failure_code(c.error, diag::ReportSource::Manual);
        EXPECT_EQ(failure.error_code, c.code) << c.error.message();
        EXPECT_EQ(failure.operation, c.operation) << c.error.message();
        EXPECT_EQ(failure.severity, c.severity) << c.error.message();
        EXPECT_EQ(failure.component, diag::ReportComponent::Ssh);
        EXPECT_EQ(failure.protocol, diag::ReportProtocol::Ssh);
        EXPECT_EQ(failure.source, diag::ReportSource::Manual);
        // One fixed label for every kind of failure, so nothing from the error itself, such as a
        // host name, ends up in this field.
        EXPECT_EQ(failure.stack_frames, std::vector<std::string>{"vorlinth_ssh.operation"});
    }
}

TEST(ConnectRetries, OnlyTransientSshFailuresAndGrowingDelays) {
    const auto refused = vorlinth_ssh::IoError::custom(std::errc::connection_refused, "Connection refused");
    // The SSH failure stays found under messages of the command's own.
    EXPECT_TRUE(is_retryable_connect_error(CommandError(SshError::network(refused)).wrapped("connect failed")));
    // The timeout sits inside a hop's error, so the check has to look through the chain to the
    // cause; judged by the outer kind alone it could not tell this hop from one that failed for
    // good.
    EXPECT_TRUE(is_retryable_connect_error(CommandError(SshError::chain_hop(1, "a", SshError::timeout("a", 22)))));
    // A timeout while connecting is tried again, one while logging in is not, although both are
    // timeouts.
    EXPECT_FALSE(is_retryable_connect_error(CommandError(SshError::authentication_timeout("a", 22))));
    EXPECT_FALSE(is_retryable_connect_error(CommandError(SshError::of(K::AuthenticationFailed))));
    // The words match a failure that can be retried, but no SSH error is inside, and the decision
    // rests on the kind and not on the text.
    EXPECT_FALSE(is_retryable_connect_error(CommandError("connection refused")));

    // The delay doubles from 750 to 1500 to 3000 milliseconds and then stays there: attempt 3
    // would double to 6000 but gives 3000. Attempts 64 and 65 give 750 and 1500 again, the same as
    // 0 and 1, so the sequence starts over after 64 attempts.
    const std::vector<std::pair<std::uint32_t, long>> delays{{0, 750},  {1, 1500},  {2, 3000}, {3, 3000},
                                                             {4, 3000}, {63, 3000}, {64, 750}, {65, 1500}};
    for (const auto& [attempt, ms] : delays)
        EXPECT_EQ(retry_delay(attempt).count(), ms) << attempt;
}

}  // namespace
}  // namespace vorlinth_cli
