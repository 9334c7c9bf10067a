#include "kestrune_ui_kit/account/account_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/prefs_store.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace kestrune_ui_kit::account {
namespace {

namespace fs = std::filesystem;
using AccountFileCategory = Error::Preferences::Category;

Error account_file_error(AccountFileCategory category, std::string text) {
    return Error{Error::Preferences{category, std::move(text)}};
}

Error account_file_errno(int code) {
    return account_file_error(code == ENOENT ? AccountFileCategory::NotFound : AccountFileCategory::System,
                              std::strerror(code));
}

const char* const account_metadata_invalid = "Account metadata invalid";

// A user as the file or the service names it; limits as the service's.
std::expected<User, Error> account_file_user(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(account_file_error(AccountFileCategory::InvalidData, account_metadata_invalid));
    const auto id = value.find("id");
    const auto name = value.find("name");
    if (id == value.end() || name == value.end() || !id->is_string() || !name->is_string())
        return std::unexpected(account_file_error(AccountFileCategory::InvalidData, account_metadata_invalid));
    User user{id->get<std::string>(), name->get<std::string>()};
    if (user.id.size() > 256 || user.name.size() > 512)
        return std::unexpected(account_file_error(AccountFileCategory::InvalidData, account_metadata_invalid));
    return user;
}

}  // namespace

std::expected<AccountFilePaths, Error> account_file_paths() {
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    const fs::path folder = store->parent_path();
    if (folder.empty()) return std::unexpected(account_file_error(AccountFileCategory::NotFound, "Account path unavailable"));
    return AccountFilePaths{folder / "account.json", folder / "account.lock"};
}

std::expected<AccountLock, Error> lock_account_file() {
    auto paths = account_file_paths();
    if (!paths) return std::unexpected(paths.error());
    std::error_code ec;
    fs::create_directories(paths->lock.parent_path(), ec);
    if (ec) return std::unexpected(account_file_error(AccountFileCategory::System, ec.message()));
    vorlinth_domain::UniqueFd fd(::open(paths->lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return std::unexpected(account_file_errno(errno));
    while (::flock(fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) return std::unexpected(account_file_errno(errno));
    return AccountLock(std::move(fd));
}

std::expected<AccountState, Error> parse_account_state(std::string_view bytes) {
    if (bytes.size() > account_file_max_bytes)
        return std::unexpected(account_file_error(AccountFileCategory::InvalidData, account_metadata_invalid));
    auto doc = parse_strict_json(bytes);
    if (!doc) return std::unexpected(account_file_error(AccountFileCategory::InvalidData, doc.error()));
    if (!doc->is_object())
        return std::unexpected(account_file_error(AccountFileCategory::InvalidData, account_metadata_invalid));
    const auto version = doc->find("schemaVersion");
    const auto generation = doc->find("generation");
    if (version == doc->end() || generation == doc->end() || !version->is_number_unsigned() ||
        !generation->is_number_unsigned() ||
        version->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(account_file_error(AccountFileCategory::InvalidData, account_metadata_invalid));
    AccountState state;
    state.schema_version = static_cast<std::uint32_t>(version->get<std::uint64_t>());
    state.generation = generation->get<std::uint64_t>();
    if (const auto user = doc->find("user"); user != doc->end() && !user->is_null()) {
        auto read = account_file_user(*user);
        if (!read) return std::unexpected(read.error());
        state.user = std::move(*read);
    }
    if (state.schema_version != 1)
        return std::unexpected(account_file_error(AccountFileCategory::InvalidData, "Account metadata version invalid"));
    return state;
}

std::expected<AccountState, Error> read_account_state() {
    auto paths = account_file_paths();
    if (!paths) return std::unexpected(paths.error());
    const vorlinth_domain::UniqueFd f(::open(paths->state.c_str(), O_RDONLY | O_CLOEXEC));
    if (!f) {
        if (errno == ENOENT) return AccountState{};
        return std::unexpected(account_file_errno(errno));
    }
    std::string bytes;
    char buf[1024];
    while (bytes.size() <= account_file_max_bytes) {
        const ssize_t n = ::read(f.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(account_file_errno(errno));
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return parse_account_state(bytes);
}

std::expected<std::string, Error> serialize_account_state(const AccountState& state) {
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
        return doc.dump();
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(Error{Error::Write{e.what()}});
    }
}

std::expected<void, Error> write_account_state(const AccountState& state) {
    auto paths = account_file_paths();
    if (!paths) return std::unexpected(paths.error());
    auto bytes = serialize_account_state(state);
    if (!bytes) return std::unexpected(bytes.error());
    return write_file_atomically(paths->state, *bytes);
}

std::expected<AccountCredential, std::string_view> account_credential(
    const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation) {
    if (!store) return std::unexpected(std::string_view("vault"));
    return AccountCredential{store, "refresh-" + std::to_string(generation)};
}

std::expected<vorlinth_secrets::SecretBuffer, std::string_view> read_refresh_token(const AccountCredential& entry) {
    auto read = entry.store->read_secret(entry.account);
    if (!read || !*read || (*read)->empty()) return std::unexpected(std::string_view("vault"));
    return std::move(**read);
}

bool store_refresh_token(const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation,
                         std::string_view token) {
    auto entry = account_credential(store, generation);
    return entry && entry->store->write_secret(entry->account, token).has_value();
}

void delete_refresh_token(const std::shared_ptr<vorlinth_secrets::SecretStore>& store, std::uint64_t generation) {
    if (auto entry = account_credential(store, generation)) (void)entry->store->delete_secret(entry->account);
}

}  // namespace kestrune_ui_kit::account
