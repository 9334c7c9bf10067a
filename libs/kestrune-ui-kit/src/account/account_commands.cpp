/*
 * Carries out account commands on the worker and manages the folder of installed scene packs.
 * handle_account_command picks the handler by the command's type; a handler returns nothing on
 * success or a short code on failure. Sign-out is the one command here with a strict order: under
 * the account file lock it reads the old token, records a new generation, deletes the token and
 * clears the session, and it contacts the service after the lock is released.
 */
#include <algorithm>
#include <limits>

#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/scenes/library_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit::account {
namespace {

// Cancelling is local: the service is not told.
void cancel_sign_in(AccountWorker& worker) {
    // The pending sign-in goes first, then the code and address published for it.
    drop_pending_sign_in(worker);
    worker.update([](AccountShared& s) {
        s.user_code.reset();
        s.verification_url.reset();
    });
}

// The local sign-out is complete before any traffic; the revocation is
// tried once and never kept for later.
std::optional<AccountCode> sign_out(AccountWorker& worker) {
    // This runs before anything that can fail, so a pending sign-in is dropped even when the
    // sign-out then ends with "storage".
    drop_pending_sign_in(worker);
    std::optional<vorlinth_secrets::SecretBuffer> revoke;
    {
        // The lock lives to the end of this block, so reading and rewriting the account file form
        // one step for other holders of the lock, and they need not wait for the network call
        // below.
        auto lock = lock_account_file();
        if (!lock) return "storage";
        auto file = read_account_state();
        if (!file) return "storage";
        const std::uint64_t generation = file->generation;
        // The token has to be copied out now, because the entry is deleted further down and the
        // revocation needs it afterwards.
        if (auto entry = account_credential(worker.credentials, generation)) {
            if (auto stored = read_refresh_token(*entry)) revoke.emplace(std::move(*stored));
        }
        // When the secret store yields nothing, the token held in memory serves instead, so the
        // service can still be told.
        if (!revoke && worker.session && worker.session->refresh_token)
            revoke.emplace(worker.session->refresh_token->view());
        // At the maximum, adding one would wrap to 0 and bring back an old generation number, so
        // the sign-out stops before changing the file.
        if (generation == std::numeric_limits<std::uint64_t>::max()) return "storage";
        // Written before the token is deleted: if the write fails, file, stored token and session
        // all stay as they were. With generation 7 the file now says 8 and has no user, and the
        // entry "refresh-7" is deleted.
        if (!write_account_state(AccountState{1, generation + 1, std::nullopt})) return "storage";
        delete_refresh_token(worker.credentials, generation);
        worker.session.reset();
        worker.seen_generation = generation + 1;
        publish_signed_out(worker);
    }
    // From here on the user is signed out on this machine whatever is returned; the codes below
    // tell only how the revocation went.
    if (!revoke) return std::nullopt;
    if (!worker.client) return "network";
    if (!revoke_refresh_token(worker, revoke->view())) return "revocation_pending";
    return std::nullopt;
}

std::optional<AccountCode> apply_library_theme(AccountWorker& worker, const AccountCommand::ApplyLibraryTheme& c) {
    // A failure returns before the key is cleared or the themes are refreshed, so the worker keeps
    // what it had.
    if (!apply_installed_theme(worker.product, c.pack_id, c.version_id)) return "storage";
    worker.applied_key.clear();
    refresh_library_themes(worker);
    return std::nullopt;
}

std::optional<AccountCode> remove_library_theme(AccountWorker& worker, const AccountCommand::RemoveLibraryTheme& c) {
    if (!remove_installed_theme(worker.product, c.pack_id, c.version_id)) return "storage";
    refresh_library_themes(worker);
    return std::nullopt;
}

std::optional<AccountCode> remove_scene(AccountWorker& worker, const AccountCommand::RemoveScenePack& c) {
    if (!remove_scene_pack(worker.product, c.pack_id)) return "storage";
    // The list is read from the folder again rather than edited, so it shows what is really there
    // after the removal.
    publish_installed_scene_ids(worker, installed_scene_packs(worker.product));
    return std::nullopt;
}

}  // namespace

std::optional<AccountCode> handle_account_command(AccountWorker& worker, const AccountCommand& command) {
    using C = AccountCommand;
    return std::visit(
        [&](const auto& c) -> std::optional<AccountCode> {
            using K = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<K, C::SignIn>) {
                return start_device_sign_in(worker);
            } else if constexpr (std::is_same_v<K, C::CancelSignIn>) {
                cancel_sign_in(worker);
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, C::SignOut>) {
                return sign_out(worker);
            } else if constexpr (std::is_same_v<K, C::ApplyLibraryTheme>) {
                return apply_library_theme(worker, c);
            } else if constexpr (std::is_same_v<K, C::RemoveLibraryTheme>) {
                return remove_library_theme(worker, c);
            } else if constexpr (std::is_same_v<K, C::RemoveScenePack>) {
                return remove_scene(worker, c);
            } else if constexpr (std::is_same_v<K, C::ReloadLibraryTheme>) {
                reload_after_builtin_pick(worker);
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, C::RefreshThemeLibrary>) {
                return refresh_theme_library(worker);
            } else if constexpr (std::is_same_v<K, C::RefreshSceneLibrary>) {
                return refresh_scene_library(worker);
            } else if constexpr (std::is_same_v<K, C::InstallLibraryTheme>) {
                return install_theme_pack(worker, c.pack_id, c.version_id);
            } else if constexpr (std::is_same_v<K, C::InstallScenePack>) {
                return install_scene_pack(worker, c.pack_id, c.version_id);
            } else if constexpr (std::is_same_v<K, C::PullSettings>) {
                return run_settings_sync(worker, c.user_id, std::nullopt);
            } else if constexpr (std::is_same_v<K, C::PushSettings>) {
                // The document is passed by address, not copied, so the command must stay alive
                // until the sync returns.
                return run_settings_sync(worker, c.user_id, SettingsPush{c.revision, &c.document});
            } else {
                // Makes a command type without a branch of its own a compile error instead of a
                // silent no-op.
                static_assert(std::is_same_v<K, C::Shutdown>);
                return std::nullopt;
            }
        },
        command.kind);
}

// Never reports an error: a missing or unreadable folder gives an empty list, and an error midway
// gives the packs found so far.
std::vector<std::string> installed_scene_packs(std::string_view product) {
    std::vector<std::string> ids;
    auto dir = scene_pack_dir(product);
    if (!dir) return ids;
    std::error_code ec;
    std::filesystem::directory_iterator it(*dir, ec);
    if (ec) return ids;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const auto& path = it->path();
        // A folder named like a pack is no pack.
        std::error_code kind_error;
        // "abc.json" goes on with the stem "abc"; "abc.json.tmp" has the extension ".tmp" and is
        // skipped.
        if (path.extension() != ".json" || !it->is_regular_file(kind_error)) continue;
        const std::string stem = path.stem().string();
        // Library ids are ASCII, so a stem that passes is valid UTF-8 too.
        if (is_library_id(stem)) ids.push_back(stem);
    }
    // Directory order is unspecified; sorting makes the result the same for the same set of files.
    std::ranges::sort(ids);
    return ids;
}

std::expected<void, Error> remove_scene_pack(std::string_view product, std::string_view pack_id) {
    // The id becomes part of a file name, so it is checked before the path is built.
    if (!is_library_id(pack_id))
        return std::unexpected(Error{Error::Preferences{Error::Preferences::Category::InvalidInput, "Invalid scene pack"}});
    auto dir = scene_pack_dir(product);
    if (!dir) return std::unexpected(dir.error());
    std::error_code ec;
    // A file that does not exist sets no error here, so removing a pack twice succeeds both times.
    std::filesystem::remove(*dir / (std::string(pack_id) + ".json"), ec);
    if (ec) return std::unexpected(Error{Error::Preferences{Error::Preferences::Category::System, ec.message()}});
    return {};
}

}  // namespace kestrune_ui_kit::account
