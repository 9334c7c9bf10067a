#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <string>

#include "kestrune_ui_kit/account/account_worker.hpp"
#include "test_support/account_service_fake.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace kestrune_ui_kit::account::testing {

// The account's real credential store (a private Secret Service) that can
// be told to refuse writes, as a locked or full keyring would.
class RefusableStore final : public vorlinth_secrets::SecretStore {
public:
    explicit RefusableStore(std::shared_ptr<vorlinth_secrets::SecretStore> inner) : inner_(std::move(inner)) {}
    std::atomic<bool> refuse_writes{false};

    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view account,
                                                                         std::string_view secret) override {
        if (refuse_writes) return std::unexpected(vorlinth_secrets::SecretStoreError::keyring("refused"));
        return inner_->write_secret(account, secret);
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view account) override {
        return inner_->read_secret(account);
    }
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view account) override {
        return inner_->delete_secret(account);
    }

private:
    std::shared_ptr<vorlinth_secrets::SecretStore> inner_;
};

inline const User account_peer_mina{"u-1", "Mina"};

// An account worker of this process (its thread not started unless a test
// starts it) against the fake account service, with the colour-theme store
// in a temporary folder and the refresh tokens in the private Secret Service.
struct AccountPeer {
    test_support::TempDir dir{"kestrune-account"};
    std::filesystem::path folder = dir.path() / "prefs";
    test_support::ScopedEnv store_env{"KESTRUNE_THEME_STORE", (folder / "color-themes.json").string()};
    test_support::AccountServiceFake fake;
    std::shared_ptr<RefusableStore> store;
    AccountService::Made made;

    AccountPeer()
        : store(std::make_shared<RefusableStore>(
              (test_support::SecretServiceSession::shared(),
               std::make_shared<vorlinth_secrets::OsSecretStore>(std::string(account_credential_service))))),
          made(AccountService::make(nullptr, "ssh", options())) {
        forget_entries();
        made.worker->client = AccountHttpClient::build(fake.address(), fake.ca_file());
    }
    ~AccountPeer() { forget_entries(); }

    AccountServiceOptions options() const {
        return {.base_address = fake.address(), .ca_file = fake.ca_file(), .credentials = store};
    }
    AccountWorker& worker() { return *made.worker; }
    AccountSnapshot snapshot() const { return made.service.snapshot(); }

    // What another copy of the program leaves after signing in.
    void stored_account(std::uint64_t generation, std::optional<User> user, std::optional<std::string> token) const {
        std::filesystem::create_directories(folder);
        (void)write_account_state({1, generation, std::move(user)});
        if (token) (void)store->write_secret("refresh-" + std::to_string(generation), *token);
    }
    std::optional<std::string> stored_token(std::uint64_t generation) const {
        auto read = store->read_secret("refresh-" + std::to_string(generation));
        if (!read || !*read) return std::nullopt;
        return std::string((*read)->view());
    }
    AccountState file() const { return read_account_state().value(); }
    // A session of that generation whose access token has run out.
    void expired_session(std::uint64_t generation, bool stored, std::optional<std::string> refresh = {}) {
        worker().session = AccountSession{vorlinth_secrets::SecretBuffer("at-old"), std::nullopt,
                                          AccountClock::now(), generation, stored};
        if (refresh) worker().session->refresh_token.emplace(*refresh);
    }
    // The fake knows this refresh token for Mina.
    static nlohmann::json knows(const std::string& token, std::optional<std::string> rotate_to = {}) {
        nlohmann::json entry = {{"user", {{"id", "u-1"}, {"name", "Mina"}}}};
        if (rotate_to) entry["rotate_to"] = *rotate_to;
        return {{token, entry}};
    }

    // Mina signed in at generation 1 with an access token the fake issued;
    // `control` is laid over the fake's knowledge of her refresh token.
    void signed_in(nlohmann::json control = nlohmann::json::object()) {
        stored_account(1, account_peer_mina, "rt-one");
        worker().seen_generation = 1;
        made.service.update([](AccountShared& s) { s.user = account_peer_mina; });
        this->control(std::move(control));
        expired_session(1, true);
        (void)refresh_access_token(worker());
        fake.forget_requests();
    }
    // A control document that keeps the signed-in session's refresh token.
    void control(nlohmann::json document) const {
        document["refresh_tokens"] = knows("rt-one");
        fake.control(document);
    }
    // The fake answers the request with a status and raw body text.
    void answer(std::string_view request, int status, std::string body,
                nlohmann::json more = nlohmann::json::object()) const {
        more["status"] = status;
        more["body"] = std::move(body);
        control({{"answers", {{std::string(request), more}}}});
    }

private:
    void forget_entries() const {
        // The private Secret Service lives as long as the test program.
        for (std::uint64_t g = 0; g < 16; ++g)
            (void)store->delete_secret("refresh-" + std::to_string(g));
        (void)store->delete_secret("refresh-" + std::to_string(std::numeric_limits<std::uint64_t>::max()));
    }
};

// A colour-theme package for "ssh" whose light and dark accents are given.
inline std::string theme_package(std::string_view name, std::string_view light_accent = "#2563B0",
                                 std::string_view dark_accent = "#6EA8FF") {
    const auto mode = [](std::string_view surface, std::string_view text, std::string_view accent) {
        return nlohmann::json{{"bg_surface", surface}, {"bg_inset", "#F0F0F0"}, {"text", text},
                              {"text_muted", "#666666"}, {"accent", accent},    {"border", "#CCCCCC"},
                              {"success", "#2F7A4D"},    {"danger", "#B8372A"}};
    };
    return nlohmann::json{{"schemaVersion", 1},
                          {"format", "kestrune-theme-design"},
                          {"product", "ssh"},
                          {"name", name},
                          {"modes", {{"light", mode("#FFFFFF", "#000000", light_accent)},
                                     {"dark", mode("#101010", "#FFFFFF", dark_accent)}}}}
        .dump();
}

inline std::string account_code(const std::optional<AccountCode>& code) {
    return code ? std::string(*code) : std::string("none");
}

}  // namespace kestrune_ui_kit::account::testing
