#include "vorlinth_sessions/credentials.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_domain/endpoint_text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/keys/identity_key.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sessions {

namespace {

using vorlinth_domain::Host;
using vorlinth_domain::Identity;
using vorlinth_ssh::LoginMethod;
using vorlinth_ssh::SecretString;
using SecretRead = std::expected<std::optional<SecretString>, std::string>;

std::string credential_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

template <class Argument>
std::string credential_text(std::string_view korean, const Argument& argument) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), korean, argument);
}

// A store entry as a wiping string; the store's own buffer wipes itself.
SecretRead read_credential(vorlinth_secrets::SecretStore& store, const std::string& account) {
    auto read = store.read_secret(account);
    if (!read) return std::unexpected(vorlinth_i18n::user_error_text(read.error()));
    if (!*read) return std::optional<SecretString>();
    return std::optional<SecretString>(SecretString(std::string((*read)->view())));
}

const Identity* identity_by_id(const std::vector<Identity>& identities, const vorlinth_domain::Uuid& id) {
    for (const auto& identity : identities)
        if (identity.id == id) return &identity;
    return nullptr;
}

struct SecretNeed {
    bool needed = false;
    bool passphrase = false;
    bool kept = false;
};

std::expected<SecretNeed, std::string> secret_needed(const Host& hop, const std::vector<Identity>& identities,
                                                     vorlinth_secrets::SecretStore& store,
                                                     const std::optional<vorlinth_domain::Uuid>& ask_again) {
    if (hop.authentication.is<vorlinth_domain::HostAuthentication::AskPassword>()) return SecretNeed{true, false};
    if (hop.authentication.is<vorlinth_domain::HostAuthentication::Password>()) {
        if (ask_again == hop.id) return SecretNeed{true, false, true};
        // Only whether one is stored counts: the copy read here is wiped.
        auto stored = read_credential(store, vorlinth_secrets::host_password_account(hop.id));
        if (!stored) return std::unexpected(stored.error());
        // One that is missing is asked for and used, never kept.
        return SecretNeed{!stored->has_value(), false, false};
    }
    const auto* stored = hop.authentication.get_if<vorlinth_domain::HostAuthentication::StoredIdentity>();
    if (!stored) return SecretNeed{};
    const Identity* identity = identity_by_id(identities, stored->identity_id);
    if (!identity) return SecretNeed{};
    if (!identity->kind.is<vorlinth_domain::IdentityKind::PrivateKey>() ||
        !vorlinth_ssh::identity_key_encrypted(*identity))
        return SecretNeed{};
    auto passphrase = read_credential(store, vorlinth_secrets::identity_passphrase_account(identity->id));
    if (!passphrase) return std::unexpected(passphrase.error());
    return SecretNeed{!passphrase->has_value(), true};
}

// What the user typed for the hop on this attempt, else what is stored.
std::expected<LoginMethod, std::string> host_password_login(const Host& hop, vorlinth_secrets::SecretStore& store,
                                                            const PromptedSecrets& prompted) {
    if (const auto* typed = prompted.find(hop.id)) return LoginMethod{LoginMethod::Password{*typed}};
    auto password = read_credential(store, vorlinth_secrets::host_password_account(hop.id));
    if (!password) return std::unexpected(password.error());
    if (!*password) return std::unexpected(credential_text("호스트 {0}의 비밀번호가 저장되어 있지 않습니다", hop.name));
    return LoginMethod{LoginMethod::Password{std::move(**password)}};
}

std::string prompt_target(const Host& hop) {
    return vorlinth_domain::ssh_target_text(hop.username, hop.address, hop.port);
}

std::expected<LoginMethod, std::string> issued_certificate_login(vorlinth_secrets::SecretStore& store,
                                                                 const Identity& identity,
                                                                 const vorlinth_domain::VaultIssuer& issuer,
                                                                 const std::vector<Identity>& identities) {
    const Identity* key_identity = nullptr;
    for (const auto& candidate : identities)
        if (candidate.id == issuer.key_identity_id && candidate.vault_id == identity.vault_id)
            key_identity = &candidate;
    if (!key_identity)
        return std::unexpected(
            credential_text("자동 발급 인증서 {0} 의 키 자격 증명을 찾지 못했습니다", identity.name));
    std::optional<SecretString> passphrase;
    if (key_identity->kind.is<vorlinth_domain::IdentityKind::PrivateKey>() &&
        vorlinth_ssh::identity_key_encrypted(*key_identity)) {
        auto read = read_credential(store, vorlinth_secrets::identity_passphrase_account(key_identity->id));
        if (!read) return std::unexpected(read.error());
        passphrase = std::move(*read);
    }
    auto token = read_credential(store, vorlinth_secrets::identity_vault_token_account(identity.id));
    if (!token) return std::unexpected(token.error());
    if (!*token)
        return std::unexpected(credential_text("자격 증명 {0}의 Vault 토큰이 저장되어 있지 않습니다", identity.name));
    const auto* dirs = kestrune_paths::shared_app_dirs();
    if (!dirs) return std::unexpected(missing_data_folder_text());
    auto source = vorlinth_ssh::build_certificate_issuer(identity.id, issuer, *key_identity, std::move(passphrase),
                                                         **token, dirs->file_path("certificates"));
    if (!source) return std::unexpected(issuer_error_text(source.error()));
    return LoginMethod{LoginMethod::VaultCertificate{std::move(*source)}};
}

std::expected<LoginMethod, std::string> identity_hop_login(const Host& hop, const Identity& identity,
                                                           const std::vector<Identity>& identities,
                                                           vorlinth_secrets::SecretStore& store,
                                                           const PromptedSecrets& prompted) {
    if (const auto* key = identity.kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()) {
        if (const auto* typed = prompted.find(hop.id)) return LoginMethod{LoginMethod::PrivateKey{key->path, *typed}};
    }
    return identity_login(store, identity, identities);
}

}  // namespace

void PromptedSecrets::store(const vorlinth_domain::Uuid& host_id, SecretString secret) {
    for (auto& [id, value] : entries_) {
        if (id == host_id) {
            value = std::move(secret);
            return;
        }
    }
    entries_.emplace_back(host_id, std::move(secret));
}

std::expected<void, vorlinth_secrets::SecretStoreError> keep_typed_passwords(
    vorlinth_secrets::SecretStore& store, const std::vector<ConnectTarget>& targets,
    const std::vector<vorlinth_domain::Uuid>& replacing) {
    std::expected<void, vorlinth_secrets::SecretStoreError> outcome;
    for (const auto& target : targets) {
        if (std::ranges::find(replacing, target.host.id) == replacing.end()) continue;
        if (!target.host.authentication.is<vorlinth_domain::HostAuthentication::Password>()) continue;
        const auto* password = std::get_if<LoginMethod::Password>(&target.login.value);
        if (!password) continue;
        auto written =
            store.write_secret(vorlinth_secrets::host_password_account(target.host.id), password->password.view());
        if (!written && outcome) outcome = std::unexpected(std::move(written.error()));
    }
    return outcome;
}

const SecretString* PromptedSecrets::find(const vorlinth_domain::Uuid& host_id) const {
    for (const auto& [id, value] : entries_)
        if (id == host_id) return &value;
    return nullptr;
}

asio::awaitable<SecretPromptOutcome> run_secret_prompt_phase(std::vector<Host> chain, std::vector<Identity> identities,
                                                             vorlinth_secrets::SecretStore& store,
                                                             vorlinth_ssh::CancellationToken cancel,
                                                             SessionEventSender events, GuiContext* gui,
                                                             std::optional<vorlinth_domain::Uuid> ask_again) {
    SecretPromptOutcome outcome;
    const auto stopped = [&outcome]() -> SecretPromptOutcome {
        outcome.kind = SecretPromptOutcome::Kind::Stopped;
        return std::move(outcome);
    };
    for (std::size_t index = 0; index < chain.size(); ++index) {
        const Host& hop = chain[index];
        if (cancel.is_cancelled()) co_return stopped();
        auto need = secret_needed(hop, identities, store, ask_again);
        if (!need) {
            outcome.kind = SecretPromptOutcome::Kind::Failed;
            outcome.failure_text = std::move(need.error());
            co_return std::move(outcome);
        }
        if (!need->needed) continue;
        if (cancel.is_cancelled()) co_return stopped();
        auto [reply, answer] = oneshot<std::optional<SecretString>>();
        send_session_event(events, gui,
                           session_events::PasswordRequest{
                               .target = prompt_target(hop),
                               .prompt = {},
                               .host_id = hop.id,
                               .reply = std::move(reply),
                               .passphrase = need->passphrase,
                               .kept_on_login = need->kept,
                               .host_name = hop.name,
                               .place = chain.size() > 1 ? std::optional<std::size_t>(index + 1) : std::nullopt});
        auto typed = co_await answer.receive(cancel);
        if (!typed || !*typed) co_return stopped();
        if (need->kept) outcome.replacing.push_back(hop.id);
        outcome.secrets.store(hop.id, std::move(**typed));
    }
    co_return std::move(outcome);
}

std::expected<std::vector<ConnectTarget>, std::string> resolve_connect_targets(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store,
    const vorlinth_domain::Uuid& host_id, const PromptedSecrets& prompted) {
    auto chain = vault.resolve_jump_chain(host_id.hyphenated());
    if (!chain) return std::unexpected(vorlinth_i18n::user_error_text(chain.error()));
    auto identities = vault.list_identities();
    if (!identities) return std::unexpected(vorlinth_i18n::user_error_text(identities.error()));
    std::vector<ConnectTarget> targets;
    for (const auto& hop : *chain) {
        auto target = resolve_host_authentication(hop, *identities, vault, store, prompted);
        if (!target) return std::unexpected(std::move(target.error()));
        targets.push_back(std::move(*target));
    }
    return targets;
}

std::expected<ConnectTarget, std::string> resolve_host_authentication(const Host& hop,
                                                                      const std::vector<Identity>& identities,
                                                                      const vorlinth_vault_service::VaultService& vault,
                                                                      vorlinth_secrets::SecretStore& store,
                                                                      const PromptedSecrets& prompted) {
    using Auth = vorlinth_domain::HostAuthentication;
    Host host = hop;
    std::expected<LoginMethod, std::string> login = std::unexpected(std::string());
    if (hop.authentication.is<Auth::Password>()) {
        login = host_password_login(hop, store, prompted);
    } else if (hop.authentication.is<Auth::AskPassword>()) {
        const auto* typed = prompted.find(hop.id);
        if (!typed) return std::unexpected(credential_text("비밀번호 묻기"));
        login = LoginMethod{LoginMethod::Password{*typed}};
    } else if (hop.authentication.is<Auth::KeyboardInteractive>()) {
        return std::unexpected(credential_text("키보드 인터랙티브 인증은 아직 이 앱에서 쓸 수 없습니다"));
    } else if (const auto* agent = hop.authentication.get_if<Auth::Agent>()) {
        login = LoginMethod{LoginMethod::Agent{agent->backend, agent->identity_fingerprint}};
    } else if (const auto* key = hop.authentication.get_if<Auth::SecurityKey>()) {
        login = LoginMethod{LoginMethod::SecurityKey{key->backend, key->identity_fingerprint}};
    } else if (const auto* stored = hop.authentication.get_if<Auth::StoredIdentity>()) {
        const Identity* identity = identity_by_id(identities, stored->identity_id);
        if (!identity)
            return std::unexpected(
                credential_text("지정한 자격 증명 {0} 을(를) 찾지 못했습니다", stored->identity_id.hyphenated()));
        if (identity->vault_id != hop.vault_id)
            return std::unexpected(credential_text("지정한 자격 증명이 다른 볼트에 있습니다"));
        if (identity->username) host.username = *identity->username;
        login = identity_hop_login(hop, *identity, identities, store, prompted);
    }
    if (!login) return std::unexpected(std::move(login.error()));
    auto proxy_password = lookup_proxy_password(vault, store, hop);
    if (!proxy_password) return std::unexpected(std::move(proxy_password.error()));
    return ConnectTarget{std::move(host), std::move(*login), std::nullopt}.with_password(std::move(*proxy_password));
}

std::expected<LoginMethod, std::string> identity_login(vorlinth_secrets::SecretStore& store, const Identity& identity,
                                                       const std::vector<Identity>& identities) {
    using Kind = vorlinth_domain::IdentityKind;
    // A key that opens without a passphrase needs nothing from the store.
    const auto passphrase = [&]() -> SecretRead {
        if (!vorlinth_ssh::identity_key_encrypted(identity)) return std::optional<SecretString>();
        return read_credential(store, vorlinth_secrets::identity_passphrase_account(identity.id));
    };
    if (identity.kind.is<Kind::Password>()) {
        auto password = read_credential(store, vorlinth_secrets::identity_password_account(identity.id));
        if (!password) return std::unexpected(password.error());
        if (!*password)
            return std::unexpected(credential_text("자격 증명 {0}의 비밀번호가 저장되어 있지 않습니다", identity.name));
        return LoginMethod{LoginMethod::Password{std::move(**password)}};
    }
    if (const auto* key = identity.kind.get_if<Kind::PrivateKey>()) {
        auto read = passphrase();
        if (!read) return std::unexpected(read.error());
        return LoginMethod{LoginMethod::PrivateKey{key->path, std::move(*read)}};
    }
    if (const auto* certificate = identity.kind.get_if<Kind::Certificate>()) {
        auto read = passphrase();
        if (!read) return std::unexpected(read.error());
        return LoginMethod{
            LoginMethod::Certificate{certificate->key_path, certificate->certificate_path, std::move(*read)}};
    }
    if (identity.kind.is<Kind::Agent>()) {
        return LoginMethod{LoginMethod::Agent{identity.agent_backend.value_or(vorlinth_domain::SshAgentBackend::Auto),
                                              identity.agent_identity_fingerprint}};
    }
    if (const auto* hello = identity.kind.get_if<Kind::WindowsHello>())
        return LoginMethod{LoginMethod::WindowsHello{hello->key_name, nullptr}};
    const auto& issued = std::get<Kind::VaultCertificate>(identity.kind.value);
    return issued_certificate_login(store, identity, issued.issuer, identities);
}

std::expected<std::optional<SecretString>, std::string> lookup_proxy_password(
    const vorlinth_vault_service::VaultService& vault, vorlinth_secrets::SecretStore& store, const Host& hop) {
    if (!hop.proxy || !hop.proxy->username) return std::optional<SecretString>();
    auto owner = vault.proxy_credential_owner(hop.id.hyphenated());
    if (!owner) return std::unexpected(vorlinth_i18n::user_error_text(owner.error()));
    if (!*owner)
        return std::unexpected(credential_text("호스트 {0}의 프록시 인증 정보 주인을 찾지 못했습니다", hop.name));
    auto password = read_credential(store, (*owner)->credential_account());
    if (!password) return std::unexpected(password.error());
    if (!*password)
        return std::unexpected(credential_text("호스트 {0}의 프록시 비밀번호가 저장되어 있지 않습니다", hop.name));
    return password;
}

std::vector<ConnectTarget> copy_connect_targets(const std::vector<ConnectTarget>& targets) {
    // Every member copies deeply (a secret into a new buffer); the shared
    // issuer and responder objects are immutable.
    return targets;
}

std::expected<PrivateKeySummary, vorlinth_ssh::ManagedKeyError> describe_private_key(
    const std::filesystem::path& path) {
    auto loaded = vorlinth_ssh::read_private_key(path, std::nullopt);
    if (!loaded) return std::unexpected(loaded.error());
    const auto& key = loaded->key;
    return PrivateKeySummary{key.algorithm(), key.public_key().fingerprint(), key.public_key_line(), loaded->encrypted};
}

std::string missing_data_folder_text() {
    return credential_text("앱 데이터 폴더를 찾지 못했습니다");
}

std::string issuer_error_text(const vorlinth_ssh::IssuerErrorKind& error) {
    return vorlinth_i18n::user_error_text(vorlinth_ssh::SshError::certificate_issue(error));
}

}  // namespace vorlinth_sessions
