#include <algorithm>
#include <type_traits>
#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

template <typename Loaded>
VaultResult<Tag> create_tag_locked(const vorlinth_storage::VaultHandle& handle, Loaded&& loaded, const Uuid& vault_id,
                                   std::string name) {
    const AppData& data = loaded;
    VL_TRY_VOID(service_support::require_vault(data, vault_id));
    std::string trimmed = VL_TRY(validate_tag_name(std::move(name)));
    const bool taken = std::any_of(data.tags.begin(), data.tags.end(), [&](const Tag& tag) {
        return tag.vault_id == vault_id && ascii_iequal(tag.name, trimmed);
    });
    if (taken) {
        return std::unexpected(VaultError::duplicate_tag(std::move(trimmed)));
    }
    Tag tag = VL_TRY(Tag::create(vault_id, std::move(trimmed)));
    if constexpr (std::is_same_v<std::remove_cvref_t<Loaded>, vorlinth_storage::BorrowedData>) {
        // A tag leaves the hosts alone: their check and the index of their
        // places stay as they were (a tag typed into the host editor at
        // 50,000 hosts cost its frame about 8 ms).
        VL_TRY_VOID(service_support::checked(std::move(loaded).save_beside_hosts(
            [&](AppData& data) { return vorlinth_storage::changes::insert_tag(data, tag); })));
    } else {
        VL_TRY_VOID(service_support::save_change(handle, std::forward<Loaded>(loaded),
                                                 vorlinth_storage::changes::insert_tag, tag));
    }
    return tag;
}

VaultResult<Tag*> find_tag_ref(AppData& data, std::string_view reference) {
    const auto id = service_support::reference_id(reference);
    for (Tag& tag : data.tags) {
        if (service_support::reference_matches(id, reference, tag.id, tag.name)) {
            return &tag;
        }
    }
    return std::unexpected(service_support::not_found("tag"));
}

// Applies `change` to the tag list of every group and host of the vault: it
// gets each entry equal to `old_name` (ASCII case ignored) and says whether
// the entry stays. Later repeats that a rename creates are dropped.
template <typename Change>
void rewrite_tag_lists(AppData& data, const Uuid& vault_id, std::string_view old_name, Change change) {
    const auto rewrite = [&](std::vector<std::string>& tags) {
        std::vector<std::string> kept;
        for (std::string& entry : tags) {
            if (ascii_iequal(entry, old_name) && !change(entry)) {
                continue;
            }
            const bool repeat =
                std::ranges::any_of(kept, [&](const std::string& earlier) { return ascii_iequal(earlier, entry); });
            if (!repeat) {
                kept.push_back(std::move(entry));
            }
        }
        tags = std::move(kept);
    };
    for (Group& group : data.groups) {
        if (group.vault_id == vault_id) {
            rewrite(group.tags);
        }
    }
    for (Host& host : data.hosts) {
        if (host.vault_id == vault_id) {
            rewrite(host.tags);
        }
    }
}

}  // namespace

VaultResult<Tag> VaultService::create_tag(std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    if (loaded->vaults.empty()) {
        // The default vault is stored first, and the tag goes beside it.
        AppData data = *loaded;
        const Vault vault = VL_TRY(service_support::ensure_default_vault(handle_, data));
        return create_tag_locked(handle_, std::move(data), vault.id, std::move(name));
    }
    const Uuid vault_id = loaded->vaults.front().id;
    return create_tag_locked(handle_, std::move(loaded), vault_id, std::move(name));
}

VaultResult<Tag> VaultService::create_tag_in_vault(const Uuid& vault_id, std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    auto loaded = VL_TRY(service_support::load_borrowed(handle_));
    return create_tag_locked(handle_, std::move(loaded), vault_id, std::move(name));
}

// Both changes read the tags under the lock their save holds, so the name
// check and the rewrite of the tag lists see what the save replaces.
VaultResult<Tag> VaultService::rename_tag(std::string_view reference, std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    Tag* tag = VL_TRY(find_tag_ref(data, reference));
    std::string trimmed = VL_TRY(validate_tag_name(std::move(name)));
    const bool taken = std::ranges::any_of(data.tags, [&](const Tag& other) {
        return other.id != tag->id && other.vault_id == tag->vault_id && ascii_iequal(other.name, trimmed);
    });
    if (taken) {
        return std::unexpected(VaultError::duplicate_tag(std::move(trimmed)));
    }
    const std::string old_name = std::exchange(tag->name, trimmed);
    const Tag renamed = *tag;
    rewrite_tag_lists(data, renamed.vault_id, old_name, [&](std::string& entry) {
        entry = trimmed;
        return true;
    });
    VL_TRY_VOID(service_support::save(handle_, std::move(data)));
    return renamed;
}

VaultResult<void> VaultService::delete_tag(std::string_view reference) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Tag removed = *VL_TRY(find_tag_ref(data, reference));
    std::erase_if(data.tags, [&](const Tag& tag) { return tag.id == removed.id; });
    rewrite_tag_lists(data, removed.vault_id, removed.name, [](const std::string&) { return false; });
    return service_support::save(handle_, std::move(data));
}

}  // namespace vorlinth_vault_service
