// How a host's chain becomes connection targets: which secret each hop's
// login takes from the store or from the prompts, and the first failing
// hop's text.
#include "vorlinth_sessions/credentials.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "language_scope.hpp"
#include "ssh_worker_fixture.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_sessions {
namespace {

using testing::WorkerSecretStore;
using testing::WorkerVault;
using vorlinth_domain::HostAuthentication;
using vorlinth_ssh::LoginMethod;

// The texts below are the English table's.
class CredentialResolution : public ::testing::Test {
protected:
    // Declared before the other members, so English is in force before they are built and until
    // after they are gone.
    const testing::LanguageScope english_{vorlinth_i18n::UiLanguage::En};

    // Saves the vault anew on each call, so a test may edit vault.data, the store or the prompted
    // secrets between two calls and the next result reflects it. The error is the finished text
    // for the user.
    std::expected<std::vector<ConnectTarget>, std::string> resolve(const vorlinth_domain::Uuid& host_id) {
        return resolve_connect_targets(*vault.save(), store, host_id, prompted);
    }

    WorkerVault vault;
    WorkerSecretStore store;
    PromptedSecrets prompted;
};

std::string credential_secret(const std::optional<vorlinth_ssh::SecretString>& secret) {
    return secret ? std::string(secret->view()) : "<none>";
}

// The chain is first, second, third, and both second and third are broken. The agent login of
// first needs no secret, so the missing password of second is reported although the credential of
// third does not exist either.
TEST_F(CredentialResolution, TheFirstFailingHopDecidesAndLaterHopsAreNotLookedAt) {
    const auto first = vault.add_host("first", "10.0.0.1", 22, "u", {HostAuthentication::Agent{}}).id;
    const auto second = vault.add_host("second", "10.0.0.2", 22, "u", {HostAuthentication::Password{}}).id;
    // A fresh id that no identity in the vault carries, so looking it up must fail.
    const auto missing_identity = vorlinth_domain::Uuid::new_v4();
    auto& third = vault.add_host("third", "10.0.0.3", 22, "u", {HostAuthentication::StoredIdentity{missing_identity}});
    third.jump_host_ids = {first, second};
    const auto third_id = third.id;
    auto targets = resolve(third_id);
    ASSERT_FALSE(targets);
    EXPECT_EQ(targets.error(), "No password is saved for host second");

    // With the password stored, the third hop's own failure shows.
    store.entries[vorlinth_secrets::host_password_account(second)] = "pw";
    targets = resolve(third_id);
    ASSERT_FALSE(targets);
    EXPECT_EQ(targets.error(), "The configured credential " + missing_identity.hyphenated() + " wasn't found");
}

// Passwords and passphrases typed by the user are filed under the host's id, not the identity's.
// An identity's own user name wins over the host's ("key-user" over "host-user"); an identity
// without one leaves the host's name in place.
TEST_F(CredentialResolution, EachKindOfLoginTakesItsSecret) {
    auto& key = vault.add_key_identity("key", "/keys/id", "key-user");
    auto agent = key;
    agent.id = vorlinth_domain::Uuid::new_v4();
    agent.name = "agent";
    // With the copied name cleared, the agent login has to fall back to "agent-host-user".
    agent.username.reset();
    agent.kind.value = vorlinth_domain::IdentityKind::Agent{};
    vault.data.identities.push_back(agent);
    // The push above may reallocate the identities and leave the reference key dangling, so the
    // entry is read again from the vector.
    const auto key_identity = vault.data.identities.front();
    const auto ask = vault.add_host("ask", "h1", 22, "asker", {HostAuthentication::AskPassword{}}).id;
    const auto typed_key = vault.add_host("typed", "h2", 22, "host-user", WorkerVault::with_identity(key_identity)).id;
    const auto agent_host = vault.add_host("agent", "h3", 22, "agent-host-user", WorkerVault::with_identity(agent)).id;
    prompted.store(ask, vorlinth_ssh::SecretString("typed password"));
    prompted.store(typed_key, vorlinth_ssh::SecretString("typed passphrase"));

    auto asked = resolve(ask);
    ASSERT_TRUE(asked) << asked.error();
    EXPECT_EQ(std::get<LoginMethod::Password>(asked->back().login.value).password.view(), "typed password");

    auto with_key = resolve(typed_key);
    ASSERT_TRUE(with_key) << with_key.error();
    EXPECT_EQ(with_key->back().host.username, "key-user");
    const auto& login = std::get<LoginMethod::PrivateKey>(with_key->back().login.value);
    EXPECT_EQ(login.path, "/keys/id");
    EXPECT_EQ(credential_secret(login.passphrase), "typed passphrase");

    // Neither typed nor stored: the key is tried without a passphrase.
    prompted = PromptedSecrets{};
    // Only the prompted secrets were replaced; the store never held a passphrase for this key. Its
    // absence is no failure, unlike a missing password.
    with_key = resolve(typed_key);
    ASSERT_TRUE(with_key) << with_key.error();
    EXPECT_EQ(credential_secret(std::get<LoginMethod::PrivateKey>(with_key->back().login.value).passphrase), "<none>");

    auto with_agent = resolve(agent_host);
    ASSERT_TRUE(with_agent) << with_agent.error();
    EXPECT_EQ(with_agent->back().host.username, "agent-host-user");
    EXPECT_EQ(std::get<LoginMethod::Agent>(with_agent->back().login.value).backend,
              vorlinth_domain::SshAgentBackend::Auto);

    // A caller that ran no prompts cannot log in to an asking host.
    auto unasked = resolve(ask);
    // The typed password went away when prompted was replaced above, so the same host that
    // resolved at the start now fails.
    ASSERT_FALSE(unasked);
    EXPECT_EQ(unasked.error(), "Ask for password");
}

// A "password" hop logs in with what was typed for it on this attempt (none
// stored, or the stored one refused), else with the stored password.
TEST_F(CredentialResolution, APasswordTypedForAHopStandsInForTheStoredOne) {
    const auto host = vault.add_host("web", "h1", 22, "u", {HostAuthentication::Password{}}).id;
    store.entries[vorlinth_secrets::host_password_account(host)] = "stored";
    auto stored = resolve(host);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(std::get<LoginMethod::Password>(stored->back().login.value).password.view(), "stored");
    // The stored entry stays in place, so getting "typed" below shows that the prompted secret
    // takes precedence, not that the store was empty.
    prompted.store(host, vorlinth_ssh::SecretString("typed"));
    auto typed = resolve(host);
    ASSERT_TRUE(typed) << typed.error();
    EXPECT_EQ(std::get<LoginMethod::Password>(typed->back().login.value).password.view(), "typed");
}

// Which hops the prompt phase asks: a "password" hop only without a stored
// password, or when its stored one was refused.
TEST(SecretPromptPhase, APasswordHopIsAskedWithoutAStoredPasswordOrAfterARefusal) {
    // The two hosts differ only in whether the store has a password for them, which is what
    // decides who is asked.
    WorkerVault vault;
    const auto stored = vault.add_host("stored", "h1", 22, "u", {HostAuthentication::Password{}});
    const auto bare = vault.add_host("bare", "h2", 22, "v", {HostAuthentication::Password{}});
    WorkerSecretStore store;
    store.entries[vorlinth_secrets::host_password_account(stored.id)] = "stored";
    auto runtime = build_native_runtime(2);
    // Runs the prompt phase on the runtime's executor while the test thread plays the user, and
    // returns the hosts asked, in the order of their requests. The phase waits for the reply to a
    // request, so each one must be answered for it to go on.
    const auto asked = [&](std::optional<vorlinth_domain::Uuid> ask_again) {
        auto [sender, receiver] = session_event_channel();
        testing::WorkerGui gui;
        auto outcome = asio::co_spawn(runtime->executor(),
                                      run_secret_prompt_phase({stored, bare}, {}, store, {}, sender, &gui, ask_again),
                                      asio::use_future);
        std::vector<vorlinth_domain::Uuid> hosts;
        // Bounds the wait, so a phase that never ends fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (outcome.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            auto event = receiver.try_receive();
            if (!event) continue;
            // A reference into event, whose reply is used below, so event must outlive it. Any
            // other kind of event makes std::get throw and fails the test.
            auto& request = std::get<session_events::PasswordRequest>(*event);
            EXPECT_FALSE(request.passphrase);
            hosts.push_back(request.host_id);
            request.reply.send(vorlinth_ssh::SecretString("typed"));
        }
        // Reached after the deadline too, where outcome.get() would block, so the hosts gathered
        // so far are returned without it.
        if (outcome.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ADD_FAILURE() << "the prompt phase did not end";
            return hosts;
        }
        auto result = outcome.get();
        EXPECT_EQ(result.kind, SecretPromptOutcome::Kind::Ready);
        // One secret for each question: a stored password that was not asked for is not added to
        // the result.
        EXPECT_EQ(result.secrets.size(), hosts.size());
        return hosts;
    };
    // With no refusal only bare is asked. Once stored is named as refused, both are asked in the
    // order of the hops, although its password is still in the store.
    EXPECT_EQ(asked(std::nullopt), std::vector<vorlinth_domain::Uuid>{bare.id});
    EXPECT_EQ(asked(stored.id), (std::vector<vorlinth_domain::Uuid>{stored.id, bare.id}));
}

// A key that opens without a passphrase is used without asking the store;
// an encrypted one's passphrase is read, and a store that answers with a
// failure (a locked keyring) stops the resolution with its text.
TEST_F(CredentialResolution, OnlyAnEncryptedKeyAsksTheStore) {
    // The two identities differ, apart from name and path, only in the encrypted flag of their
    // metadata. It is set through the reference before the host is made from the identity, so the
    // vault's entry carries it.
    const auto marked = [&](const std::string& name, bool encrypted) {
        auto& identity = vault.add_key_identity(name, "/keys/" + name);
        identity.key = vorlinth_domain::SshKeyMetadata{"ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", encrypted, true};
        return vault.add_host(name, "h", 22, "u", WorkerVault::with_identity(identity)).id;
    };
    const auto plain = marked("plain", false);
    const auto locked = marked("locked", true);
    // Set before both resolutions: the plain key can succeed only if the store's answer plays no
    // part in it.
    store.fail_with = "collection is locked";

    auto with_plain = resolve(plain);
    ASSERT_TRUE(with_plain) << with_plain.error();
    EXPECT_EQ(credential_secret(std::get<LoginMethod::PrivateKey>(with_plain->back().login.value).passphrase),
              "<none>");
    // Must be checked before the locked key is resolved, since that lookup is meant to reach the
    // store.
    EXPECT_TRUE(store.accounts_read.empty());

    auto with_locked = resolve(locked);
    ASSERT_FALSE(with_locked);
    EXPECT_NE(with_locked.error().find("collection is locked"), std::string::npos) << with_locked.error();
}

// The proxy's user name decides whether a password is looked up at all. Without one, the stored
// "unused" is left alone and the result has no password; with one, a missing entry fails the whole
// resolution instead of connecting without it.
TEST_F(CredentialResolution, AProxyPasswordIsReadOnlyForAProxyUser) {
    struct Case {
        const char* name;
        std::optional<std::string> proxy_user;
        std::optional<std::string> stored;
        std::string expected;  // the password, "<none>", or the failure
    };
    const Case cases[] = {
        {"no proxy user", std::nullopt, "unused", "<none>"},
        {"stored", "proxy-user", "proxy secret", "proxy secret"},
        {"missing", "proxy-user", std::nullopt, "No proxy password is saved for host proxied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A vault and a store for each case, so a password stored by one case cannot satisfy the
        // next.
        WorkerVault fresh;
        auto& host = fresh.add_host("proxied", "h", 22, "u", {HostAuthentication::Agent{}});
        host.proxy = vorlinth_domain::ProxyConfig{vorlinth_domain::ProxyKind::HttpConnect, "proxy", 3128, c.proxy_user};
        WorkerSecretStore secrets;
        if (c.stored) secrets.entries[vorlinth_secrets::host_proxy_password_account(host.id)] = *c.stored;
        auto targets = resolve_connect_targets(*fresh.save(), secrets, host.id, prompted);
        // Folds success and failure into one string, so a single expected column covers the
        // password, its absence and the error text.
        const std::string got = targets ? credential_secret(targets->back().proxy_password) : targets.error();
        EXPECT_EQ(got, c.expected);
    }
}

// The password must belong to the proxy actually used: the host inherits the group's proxy, so the
// group's account is read even though the host has an entry of its own.
TEST_F(CredentialResolution, AProxyInheritedFromAGroupUsesTheGroupsPassword) {
    auto group = vorlinth_domain::Group::create(vault.vault_id, "behind proxy");
    ASSERT_TRUE(group);
    group->proxy_mode = vorlinth_domain::GroupProxyMode::Proxy;
    group->proxy = vorlinth_domain::ProxyConfig{vorlinth_domain::ProxyKind::Socks5, "proxy", 1080, "proxy-user"};
    // Copied before the group is moved into the vault, as the moved-from object is not to be read
    // afterwards.
    const auto group_id = group->id;
    vault.data.groups.push_back(std::move(*group));
    auto& host = vault.add_host("member", "h", 22, "u", {HostAuthentication::Agent{}});
    host.group_id = group_id;
    host.inherit_proxy = true;
    const auto host_id = host.id;
    // Both accounts are filled with different values, so the result tells which of them was read.
    store.entries[vorlinth_secrets::host_proxy_password_account(host_id)] = "the host's";
    store.entries[vorlinth_secrets::group_proxy_password_account(group_id)] = "the group's";
    auto targets = resolve(host_id);
    ASSERT_TRUE(targets) << targets.error();
    EXPECT_EQ(credential_secret(targets->back().proxy_password), "the group's");
}

// The issuer names a key identity that does exist, but in the vault "Team", while the certificate
// lies in the fixture's vault. It therefore counts as not found.
TEST_F(CredentialResolution, AnIssuedCertificateNeedsItsKeyIdentityInItsOwnVault) {
    auto other_vault = vorlinth_domain::Vault::create("Team");
    const auto other_vault_id = other_vault->id;
    vault.data.vaults.push_back(std::move(*other_vault));
    auto key = vault.add_key_identity("issuer key", "/keys/id");
    key.vault_id = other_vault_id;
    // key is a copy, so the vault's own entry has to be changed separately. This must come before
    // the next push, after which back() would be the issued certificate.
    vault.data.identities.back().vault_id = other_vault_id;
    vorlinth_domain::Identity issued;
    issued.id = vorlinth_domain::Uuid::new_v4();
    issued.vault_id = vault.vault_id;
    issued.name = "short-lived";
    issued.kind.value = vorlinth_domain::IdentityKind::VaultCertificate{
        vorlinth_domain::VaultIssuer{key.id, "https://vault.invalid", "ssh", "role", "", std::nullopt}};
    vault.data.identities.push_back(issued);
    const auto host_id = vault.add_host("certified", "h", 22, "u", WorkerVault::with_identity(issued)).id;
    // With the token present, a missing token cannot be what fails the resolution.
    store.entries[vorlinth_secrets::identity_vault_token_account(issued.id)] = "token";
    auto targets = resolve(host_id);
    ASSERT_FALSE(targets);
    // The Korean text is the lookup key of the translation, and {0} takes the certificate's name,
    // so the expected error is the English sentence about "short-lived".
    EXPECT_EQ(targets.error(),
              vorlinth_i18n::translate_fmt(vorlinth_i18n::UiLanguage::En,
                                           "자동 발급 인증서 {0} 의 키 자격 증명을 찾지 못했습니다", "short-lived"));
}

// Covers both ways a key hop gets by without a question: a key file that opens without a
// passphrase, and an encrypted key whose passphrase is stored. A lookup that fails ends the phase
// as Failed and does not fall back to asking the user.
TEST(SecretPromptPhase, AStoredPassphraseOrAPlainKeyAsksNothingAndAStoreFailureStops) {
    const testing::LanguageScope english(vorlinth_i18n::UiLanguage::En);
    WorkerVault vault;
    auto key = vorlinth_ssh::PrivateKey::generate(vorlinth_ssh::KeyAlgorithm::Ed25519);
    const auto plain_path = vault.dir / "id_plain";
    // A real key, written without a passphrase. Its identity is given no metadata here, so the
    // file itself has to show that it is not encrypted.
    test_support::write_file(plain_path, *vorlinth_ssh::encode_openssh_private_key(*key));
    auto plain = vault.add_key_identity("plain", plain_path.string());
    auto& marked_entry = vault.add_key_identity("marked encrypted", "/nowhere/id");
    marked_entry.key = vorlinth_domain::SshKeyMetadata{"ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", true, false};
    // Copied only after the metadata is set, because the hop, the store's account and the final
    // check are all built from this copy.
    const auto marked = marked_entry;
    const auto plain_hop = vault.add_host("plain", "h1", 22, "u", WorkerVault::with_identity(plain));
    const auto marked_hop = vault.add_host("marked", "h2", 22, "u", WorkerVault::with_identity(marked));

    struct Case {
        const char* name;
        std::optional<std::string> failure;
        SecretPromptOutcome::Kind kind;
    };
    const Case cases[] = {
        {"stored passphrase", std::nullopt, SecretPromptOutcome::Kind::Ready},
        {"store fails", "locked", SecretPromptOutcome::Kind::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerSecretStore store;
        // Present in both cases, so the failing case fails because of the store's error and not
        // because the passphrase is missing.
        store.entries[vorlinth_secrets::identity_passphrase_account(marked.id)] = "stored";
        store.fail_with = c.failure;
        auto [sender, receiver] = session_event_channel();
        testing::WorkerGui gui;
        auto runtime = build_native_runtime(2);
        // Waits for the result without serving requests, which works only because neither case
        // asks: a question would go unanswered here.
        auto outcome = asio::co_spawn(runtime->executor(),
                                      run_secret_prompt_phase({plain_hop, marked_hop}, vault.data.identities, store, {},
                                                              sender, &gui),
                                      asio::use_future)
                           .get();
        EXPECT_EQ(outcome.kind, c.kind);
        // Checked after the phase has ended, so an empty channel means that no question was sent
        // at any point.
        EXPECT_FALSE(receiver.try_receive());
        if (c.failure) {
            EXPECT_NE(outcome.failure_text.find("locked"), std::string::npos) << outcome.failure_text;
        }
        // The plain key file was read without asking; only the marked key's
        // passphrase was looked up.
        EXPECT_EQ(store.accounts_read,
                  std::vector<std::string>{vorlinth_secrets::identity_passphrase_account(marked.id)});
    }
}

}  // namespace
}  // namespace vorlinth_sessions
