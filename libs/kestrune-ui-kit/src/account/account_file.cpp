/*
 * Keeps the account's metadata in a JSON file beside the color theme store, and its refresh token
 * in the secret store. The two are tied by the generation number, which is part of the token's
 * entry name, so raising it in the file leaves the old token unreferenced. Reading and writing do
 * not take the lock themselves: code that reads, changes and writes back must hold the result of
 * lock_account_file throughout. Problems with the file come back as Error values, those of the
 * secret store as "vault" or false.
 */
#include "kestrune_ui_kit/account/account_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/library_records.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "prefs/atomic_file.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace kestrune_ui_kit::account {
namespace {

namespace fs = std::filesystem;
using AccountFileCategory = Error::Preferences::Category;

Error account_file_error(AccountFileCategory category, std::string text) {
    return Error{Error::Preferences{category, std::move(text)}};
}

// Keeps a missing file apart from other system failures, so callers can tell them by category. The
// code must be taken from errno before another call can change it.
Error account_file_errno(int code) {
    return account_file_error(code == ENOENT ? AccountFileCategory::NotFound : AccountFileCategory::System,
                              std::strerror(code));
}

const char* const account_metadata_invalid = "Account metadata invalid";

Error account_file_record_error(const RecordError& failure) {
    return account_file_error(AccountFileCategory::InvalidData,
                              "invalid `" + failure.key + "` in account metadata: " + failure.reason);
}

}  // namespace

std::expected<AccountFilePaths, Error> account_file_paths() {
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    const fs::path folder = store->parent_path();
    // A store path without a folder part would put both files in the current directory, so it is
    // refused.
    if (folder.empty()) return std::unexpected(account_file_error(AccountFileCategory::NotFound, "Account path unavailable"));
    return AccountFilePaths{folder / "account.json", folder / "account.lock"};
}

// Blocks until the lock is free; there is no timeout. flock belongs to the open file, and each
// call opens it anew, so a thread that calls this again while still holding a lock waits for
// itself forever. Closing the descriptor inside the returned object releases the lock.
std::expected<AccountLock, Error> lock_account_file() {
    auto paths = account_file_paths();
    if (!paths) return std::unexpected(paths.error());
    std::error_code ec;
    fs::create_directories(paths->lock.parent_path(), ec);
    if (ec) return std::unexpected(account_file_error(AccountFileCategory::System, ec.message()));
    // The file is created on first use and is readable and writable by its owner alone. It stays
    // empty, since just the lock on it matters.
    vorlinth_domain::UniqueFd fd(::open(paths->lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return std::unexpected(account_file_errno(errno));
    // A signal can interrupt the wait with EINTR, which is no failure, so the wait starts again.
    while (::flock(fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) return std::unexpected(account_file_errno(errno));
    return AccountLock(std::move(fd));
}

// Accepts {"schemaVersion":1,"generation":7,"user":null} as generation 7 with nobody signed in;
// leaving out `user` means the same. Unknown keys are ignored, but a missing version or generation
// is an error, so a damaged file is not taken for a fresh one.
std::expected<AccountState, Error> parse_account_state(std::string_view bytes) {
    if (bytes.size() > account_file_max_bytes)
        return std::unexpected(account_file_error(AccountFileCategory::Other, account_metadata_invalid));
    // Read straight from the bytes: a key given twice, here or in `user`, or
    // anything but blanks after the object fails, unlike the service's answers.
    auto doc = read_strict_json(bytes);
    if (!doc)
        return std::unexpected(account_file_error(
            doc.error().ended_early ? AccountFileCategory::UnexpectedEof : AccountFileCategory::InvalidData,
            std::move(doc.error().text)));
    if (!doc->is_object()) return std::unexpected(account_file_record_error({"", "not an object"}));
    const auto version = doc->find("schemaVersion");
    if (version == doc->end()) return std::unexpected(account_file_record_error({"schemaVersion", "missing"}));
    const auto schema = json_unsigned(*version);
    // The bound makes the narrowing cast below exact: 4294967297 would otherwise become 1 and pass
    // as the known version.
    if (!schema || *schema > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(account_file_record_error({"schemaVersion", "not a 32-bit unsigned integer"}));
    const auto generation = doc->find("generation");
    if (generation == doc->end()) return std::unexpected(account_file_record_error({"generation", "missing"}));
    const auto counter = json_unsigned(*generation);
    if (!counter) return std::unexpected(account_file_record_error({"generation", "not an unsigned integer"}));
    AccountState state;
    state.schema_version = static_cast<std::uint32_t>(*schema);
    state.generation = *counter;
    if (const auto user = doc->find("user"); user != doc->end() && !user->is_null()) {
        auto read = read_user(*user);
        if (!read) {
            RecordError failure = std::move(read.error());
            // Puts the path in front, so a bad `id` is reported as `user.id`, and a `user` that is
            // wrong as a whole as `user`.
            failure.key = failure.key.empty() ? "user" : "user." + failure.key;
            return std::unexpected(account_file_record_error(failure));
        }
        state.user = std::move(*read);
    }
    // The version's value is checked last, so a file of another version with a malformed user
    // reports the user first.
    if (state.schema_version != 1)
        return std::unexpected(account_file_error(AccountFileCategory::Other, "Account metadata version invalid"));
    return state;
}

std::expected<AccountState, Error> read_account_state() {
    auto paths = account_file_paths();
    if (!paths) return std::unexpected(paths.error());
    auto read = vorlinth_domain::read_regular_file_if_present(paths->state, account_file_max_bytes);
    if (!read) {
        // Refused as the parse refuses a record over the cap.
        if (read.error().too_large_size())
            return std::unexpected(account_file_error(AccountFileCategory::Other, account_metadata_invalid));
        return std::unexpected(file_read_error(read.error(), paths->state.string()));
    }
    // A file that does not exist is no error but the default state, which lets a first run
    // proceed; an existing but empty file goes to the parser and fails there.
    if (!*read) return AccountState{};
    return parse_account_state(**read);
}

std::expected<std::string, Error> serialize_account_state(const AccountState& state) {
    // The ordered type writes the keys in the order they are set here, so equal states give equal
    // bytes.
    nlohmann::ordered_json doc;
    doc["schemaVersion"] = state.schema_version;
    doc["generation"] = state.generation;
    if (state.user) {
        nlohmann::ordered_json user;
        user["id"] = state.user->id;
        user["name"] = state.user->name;
        doc["user"] = std::move(user);
    } else {
        doc["user"] = nullptr;
    }
    try {
        // dump throws on a string that is not valid UTF-8, such as a broken user name; that
        // becomes an error value here.
        return doc.dump();
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(Error{Error::Write{e.what()}});
    }
}

std::expected<void, Error> write_account_state(const AccountState& state) {
    auto paths = account_file_paths();
    if (!paths) return std::unexpected(paths.error());
    // The text is complete before the file is touched, so a state that cannot be serialized leaves
    // the old file alone.
    auto bytes = serialize_account_state(state);
    if (!bytes) return std::unexpected(bytes.error());
    return write_file_atomically(paths->state, *bytes);
}

// Builds the entry name without reading the store, so success does not mean a token exists.
// Generation 7 gives "refresh-7". The result shares ownership of the store.
std::expected<AccountCredential, std::string_view> account_credential(
    const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation) {
    if (!store) return std::unexpected(std::string_view("vault"));
    return AccountCredential{store, "refresh-" + std::to_string(generation)};
}

std::expected<vorlinth_secrets::SecretBuffer, std::string_view> read_refresh_token(const AccountCredential& entry) {
    auto read = entry.store->read_secret(entry.account);
    // A failed read, an absent entry and an empty token are told apart by nothing in the result:
    // all three give "vault".
    if (!read || !*read || (*read)->empty()) return std::unexpected(std::string_view("vault"));
    return std::move(**read);
}

bool store_refresh_token(const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation,
                         std::string_view token) {
    // False covers both a missing store and a failed write.
    auto entry = account_credential(store, generation);
    return entry && entry->store->write_secret(entry->account, token).has_value();
}

void delete_refresh_token(const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation) {
    // The outcome is dropped on purpose: sign-out has already moved the file to the next
    // generation, under which this entry is no longer looked up.
    if (auto entry = account_credential(store, generation)) (void)entry->store->delete_secret(entry->account);
}

}  // namespace kestrune_ui_kit::account
