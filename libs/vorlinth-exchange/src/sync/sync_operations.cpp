#include <system_error>

#include "vorlinth_exchange/sync_merge.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_exchange {
using vorlinth_domain::AppData;

namespace {

// The local data as a sync sees it: whole, stripped, and the digest of the stripped form.
struct LocalData {
    AppData data;
    AppData stripped;
    std::string digest;
};

SyncResult<LocalData> load_local(const vorlinth_vault_service::VaultService& store) {
    LocalData local;
    local.data = VL_TRY(vorlinth_storage::load_vault(store.handle()));
    local.stripped = strip_for_sync(local.data);
    local.digest = VL_TRY(local_sync_digest(local.stripped));
    return local;
}

bool remote_moved(const SyncState& state, const std::optional<EncryptedEnvelope>& envelope) {
    if (!state.remote_revision) return envelope.has_value();
    return !envelope || envelope->revision != *state.remote_revision;
}

SyncResult<void> check_local_unchanged(const SyncState& state, const LocalData& local) {
    if (state.local_digest) {
        if (*state.local_digest != local.digest) return std::unexpected(SyncError::Kind::LocalConflict);
        return {};
    }
    if (holds_synced_records(local.stripped)) return std::unexpected(SyncError::Kind::InitialPullRequiresConfirmation);
    return {};
}

// A mistyped passphrase must not re-seal the remote unasked: the other
// devices would be cut off. Only a failed tag check refuses; an envelope
// that opens but cannot be read is replaced as before.
SyncResult<void> check_passphrase_opens(const EncryptedEnvelope& envelope, std::string_view passphrase) {
    const auto opened = decrypt_sync_envelope(envelope, passphrase);
    if (!opened && opened.error().kind() == SyncError::Kind::AuthenticationFailed)
        return std::unexpected(SyncError::Kind::PassphraseMismatch);
    return {};
}

// The data file's state under its own name, else under the console
// program's old one, and which of the two it came from.
struct FoundState {
    std::optional<SyncState> state;
    bool legacy = false;
};

SyncResult<FoundState> find_sync_state(const vorlinth_vault_service::VaultService& store,
                                       const std::filesystem::path& state_path) {
    auto state = VL_TRY(load_sync_state(state_path));
    if (state || !legacy_sync_state_applies(store.vault_path())) return FoundState{std::move(state), false};
    const auto legacy = legacy_sync_state_path(store.vault_path());
    if (legacy.lexically_normal() == state_path.lexically_normal()) return FoundState{};
    auto old = VL_TRY(load_sync_state(legacy));
    const bool found = old.has_value();
    return FoundState{std::move(old), found};
}

}  // namespace

SyncResult<SyncState> load_or_init_sync_state(const SyncRemote& remote,
                                              const vorlinth_vault_service::VaultService& store,
                                              const std::filesystem::path& state_path) {
    const std::string identity = VL_TRY(remote.identity());
    auto [state, legacy] = VL_TRY(find_sync_state(store, state_path));
    if (state && legacy) {
        // Moved once: from here on both programs read and write the one name.
        VL_TRY_VOID(save_sync_state(state_path, *state));
        std::error_code ignored;
        std::filesystem::remove(legacy_sync_state_path(store.vault_path()), ignored);
    }
    if (!state) {
        SyncState fresh{identity, std::nullopt, std::nullopt};
        VL_TRY_VOID(save_sync_state(state_path, fresh));
        return fresh;
    }
    if (state->remote != identity) return std::unexpected(SyncError::different_remote(state->remote));
    return std::move(*state);
}

SyncResult<SyncState> push_sync(const SyncRemote& remote, const vorlinth_vault_service::VaultService& store,
                                const std::filesystem::path& state_path, std::string_view passphrase,
                                PushOverrides overrides) {
    VL_TRY_VOID(check_sync_passphrase(passphrase));
    SyncState state = VL_TRY(load_or_init_sync_state(remote, store, state_path));
    const LocalData local = VL_TRY(load_local(store));
    // The lock comes before the read, so the check below sees the remote as
    // no other push can change it until the write is done.
    const auto lock = VL_TRY(remote.lock());
    const auto current = VL_TRY(remote.read_envelope());
    if (!overrides.remote_changed && remote_moved(state, current))
        return std::unexpected(SyncError::Kind::RemoteConflict);
    if (current && !overrides.other_passphrase) VL_TRY_VOID(check_passphrase_opens(*current, passphrase));
    std::optional<vorlinth_domain::Uuid> parent;
    if (current) parent = current->revision;
    const EncryptedEnvelope envelope = VL_TRY(encrypt_sync_envelope(local.stripped, passphrase, parent));
    VL_TRY_VOID(remote.write_envelope(envelope, *lock));
    state.remote_revision = envelope.revision;
    state.local_digest = local.digest;
    VL_TRY_VOID(save_sync_state(state_path, state));
    return state;
}

SyncResult<SyncState> pull_sync(const SyncRemote& remote, const vorlinth_vault_service::VaultService& store,
                                const std::filesystem::path& state_path, std::string_view passphrase, bool force) {
    VL_TRY_VOID(check_sync_passphrase(passphrase));
    SyncState state = VL_TRY(load_or_init_sync_state(remote, store, state_path));
    const LocalData checked = VL_TRY(load_local(store));
    if (!force) {
        VL_TRY_VOID(check_local_unchanged(state, checked));
    }
    const auto envelope = VL_TRY(remote.read_envelope());
    if (!envelope) return std::unexpected(SyncError::Kind::RemoteMissing);
    AppData pulled = VL_TRY(decrypt_sync_envelope(*envelope, passphrase));

    // The data file is read again under its lock, so a change that another
    // program saved while the remote was read is neither lost nor replaced
    // unchecked.
    const auto vault_lock = VL_TRY(vorlinth_storage::acquire_vault_lock(store.handle()));
    const LocalData local = VL_TRY(load_local(store));
    if (!force && local.digest != checked.digest) return std::unexpected(SyncError::Kind::LocalConflict);
    AppData merged = merge_pulled_data(std::move(pulled), local.data);
    const std::string digest = VL_TRY(local_sync_digest(strip_for_sync(merged)));
    VL_TRY_VOID(vorlinth_storage::save_vault(store.handle(), merged));
    state.remote_revision = envelope->revision;
    state.local_digest = digest;
    VL_TRY_VOID(save_sync_state(state_path, state));
    return state;
}

SyncResult<SyncStatus> sync_status(const SyncRemote& remote, const vorlinth_vault_service::VaultService& store,
                                   const std::filesystem::path& state_path) {
    const auto state = VL_TRY(find_sync_state(store, state_path)).state;
    if (state) {
        const std::string identity = VL_TRY(remote.identity());
        if (state->remote != identity) return std::unexpected(SyncError::different_remote(state->remote));
    }
    const LocalData local = VL_TRY(load_local(store));
    const auto envelope = VL_TRY(remote.read_envelope());
    SyncStatus status;
    status.has_state = state.has_value();
    status.remote_exists = envelope.has_value();
    if (envelope) status.remote_revision = envelope->revision;
    if (state) {
        status.local_changed = state->local_digest && *state->local_digest != local.digest;
        status.remote_changed = remote_moved(*state, envelope);
    }
    return status;
}

}  // namespace vorlinth_exchange
