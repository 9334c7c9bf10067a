#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_cloud/connection.hpp"
#include "vorlinth_cloud/inventory.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_cloud {

// One proposed change of the vault. The cloud page shows the list as a
// preview in which the user picks what to apply; `selected` is that pick.
// The last three kinds carry no real choice: applying always takes them.
struct CloudChange {
    // A listed server that no host stands for yet. Created only when
    // selected and the address is not empty.
    struct NewHost {
        CloudInstance instance;
        std::string host_name;
        std::string address;
        friend bool operator==(const NewHost&, const NewHost&) = default;
    };
    // The provider renamed a server whose host still carried its name.
    struct Rename {
        vorlinth_domain::Uuid host_id;
        std::string current_name;
        std::string new_name;
        std::string new_synced_name;
        friend bool operator==(const Rename&, const Rename&) = default;
    };
    struct Address {
        vorlinth_domain::Uuid host_id;
        std::string current_address;
        std::string new_address;
        friend bool operator==(const Address&, const Address&) = default;
    };
    // The provider renamed a server whose host the user had named otherwise:
    // only the remembered provider name follows.
    struct NameKept {
        vorlinth_domain::Uuid host_id;
        std::string new_synced_name;
        friend bool operator==(const NameKept&, const NameKept&) = default;
    };
    struct Vanished {
        vorlinth_domain::Uuid host_id;
        friend bool operator==(const Vanished&, const Vanished&) = default;
    };
    struct Reappeared {
        vorlinth_domain::Uuid host_id;
        friend bool operator==(const Reappeared&, const Reappeared&) = default;
    };

    using Value = std::variant<NewHost, Rename, Address, NameKept, Vanished, Reappeared>;
    Value value;
    bool selected = false;

    // True for the kinds that the user picks (a new host, a rename, an
    // address); the others are applied whatever `selected` says.
    bool has_choice() const;
    // True when applying would act on this change's flag: a selected rename
    // or address, or a selected new host that has an address.
    bool counts_for_apply() const;

    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }
    template <class T>
    T* get_if() {
        return std::get_if<T>(&value);
    }

    friend bool operator==(const CloudChange&, const CloudChange&) = default;
};

// What one apply did.
struct CloudApplySummary {
    std::size_t added = 0;
    std::size_t renamed = 0;
    std::size_t readdressed = 0;
    std::size_t vanished = 0;
    std::size_t reappeared = 0;

    friend bool operator==(const CloudApplySummary&, const CloudApplySummary&) = default;
};

// Why an apply stopped.
class CloudApplyError {
public:
    struct VaultNotFound {
        friend bool operator==(const VaultNotFound&, const VaultNotFound&) = default;
    };
    // A new host, group or tag failed the record checks.
    struct Invalid {
        vorlinth_domain::ValidationError error;
        friend bool operator==(const Invalid&, const Invalid&) = default;
    };
    using Value = std::variant<VaultNotFound, Invalid>;

    CloudApplyError(Value value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)

    const Value& value() const { return value_; }
    // "vault not found", "invalid value: {message}"
    std::string message() const;

    friend bool operator==(const CloudApplyError&, const CloudApplyError&) = default;

private:
    Value value_;
};

// The records of the data file an apply changes in place.
struct CloudApplyRecords {
    std::vector<vorlinth_domain::Vault>& vaults;
    std::vector<vorlinth_domain::Group>& groups;
    std::vector<vorlinth_domain::Tag>& tags;
    std::vector<vorlinth_domain::Host>& hosts;
};

// The most tags a host made by a sync receives, and the most characters of
// one such tag name.
inline constexpr std::size_t kMaxCloudHostTags = 32;
inline constexpr std::size_t kMaxCloudTagNameChars = 40;

// The provider's name of a server, trimmed; its instance id when it has none.
std::string cloud_synced_name(const CloudInstance& instance);
// The first non-empty of the three addresses in the preference's order;
// empty when the server has none.
std::string cloud_instance_address(const CloudInstance& instance, AddressPreference preference);

// The origin of a host made from `instance` (not missing).
vorlinth_domain::CloudOrigin cloud_origin_for(const CloudInstance& instance, CloudProvider provider,
                                              const vorlinth_domain::Uuid& connection_id,
                                              AddressPreference preference);

// "{name} ({last four characters of the id})", the whole id when shorter.
std::string suffixed_host_name(std::string_view name, std::string_view instance_id);

// `taken` holds lower-cased host names. A taken name gets the suffix of the
// instance id, which is not looked up again.
std::string unique_host_name(std::string_view name, std::string_view instance_id,
                             const std::unordered_set<std::string>& taken);

// Compares a listing with the data file's hosts (all of them, stored order)
// and proposes the changes: per instance in listing order, then the vanished
// hosts of the scanned regions in host order. Never fails.
std::vector<CloudChange> merge_cloud_inventory(const std::vector<vorlinth_domain::Host>& hosts,
                                               const Connection& connection,
                                               const std::vector<CloudInstance>& instances,
                                               const std::vector<std::string>& scanned_regions);

// Carries the changes out on the records. New hosts, and a new group for
// them when the connection has none that exists, go into `vault_id`; the
// connection may receive that group's id. On failure the records may already
// hold the changes made before it: callers apply to copies.
std::expected<CloudApplySummary, CloudApplyError> apply_cloud_changes(CloudApplyRecords records,
                                                                      Connection& connection,
                                                                      const vorlinth_domain::Uuid& vault_id,
                                                                      const std::vector<CloudChange>& changes);

}  // namespace vorlinth_cloud
