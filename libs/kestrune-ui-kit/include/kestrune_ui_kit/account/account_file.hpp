#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_secrets {
class SecretStore;
class SecretBuffer;
}  // namespace vorlinth_secrets

// The account's durable half on this machine: "account.json" names the
// signed-in user and the generation whose credential entry holds the refresh
// token; "account.lock" keeps changes of both apart between threads and
// running copies of the program.
namespace kestrune_ui_kit::account {

inline constexpr std::size_t account_file_max_bytes = 4096;
// The credential store's service name of the account's entries.
inline constexpr std::string_view account_credential_service = "MIRQOS.KESTRUNE.Account";

// The content of "account.json".
struct AccountState {
    std::uint32_t schema_version = 1;
    std::uint64_t generation = 0;
    std::optional<User> user{};
    friend bool operator==(const AccountState&, const AccountState&) = default;
};

struct AccountFilePaths {
    std::filesystem::path state;  // "account.json"
    std::filesystem::path lock;   // "account.lock"
};
// Beside the colour-theme store.
std::expected<AccountFilePaths, Error> account_file_paths();

// An exclusive lock on "account.lock"; dropping it releases the lock.
class AccountLock {
public:
    explicit AccountLock(vorlinth_domain::UniqueFd fd) : fd_(std::move(fd)) {}

private:
    vorlinth_domain::UniqueFd fd_;
};
// Creates the folder and the lock file when missing (never truncating or
// deleting it) and waits for as long as another holder keeps the lock.
std::expected<AccountLock, Error> lock_account_file();

// The file's record; a missing file is generation 0 with nobody signed in,
// and nothing is created. Takes no lock: the file is only replaced whole.
std::expected<AccountState, Error> read_account_state();
// The record of the file's bytes: more than 4096 is "Account metadata
// invalid" (category other); then one JSON object in which no key occurs
// twice and only blanks follow, with `schemaVersion` (32-bit) and
// `generation` unsigned integers and `user` a `User` or null or absent
// (invalid data, or unexpected end of file when the bytes stop inside it);
// a schema other than 1 is "Account metadata version invalid" (other).
std::expected<AccountState, Error> parse_account_state(std::string_view bytes);
// Compact JSON: schemaVersion, generation, user, in this order.
std::expected<std::string, Error> serialize_account_state(const AccountState& state);
// Replaces "account.json" atomically; the caller holds the account lock.
std::expected<void, Error> write_account_state(const AccountState& state);

// The credential entry of a generation: "refresh-<generation>" under the
// account's service name.
struct AccountCredential {
    std::shared_ptr<vorlinth_secrets::SecretStore> store;
    std::string account;
};
// "vault" when there is no store to form the entry in.
std::expected<AccountCredential, std::string_view> account_credential(
    const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation);
// The stored refresh token; "vault" when it cannot be read or is missing.
std::expected<vorlinth_secrets::SecretBuffer, std::string_view> read_refresh_token(const AccountCredential& entry);
// Whether the token went into the entry of that generation.
bool store_refresh_token(const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation,
                         std::string_view token);
// Every failure is ignored: an entry left behind belongs to no generation.
void delete_refresh_token(const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation);

}  // namespace kestrune_ui_kit::account
