#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"

// The cloud configuration: what the account-based settings sync keeps in the
// maker's account service. Twenty preferences and seven record collections,
// each record cut down to a fixed set of fields; secrets, identities, local
// paths, session logs and recent connections never enter it. Building and
// importing are plain functions over copies: nothing here saves, draws or
// talks to the service. Errors are English texts; the panel shows its own.
namespace vorlinth_desktop {

// A reference field of a collection and the collection it points into.
struct CloudReference {
    std::string_view field;
    std::string_view target;
};

// One collection of the configuration, in processing order.
struct CloudCollection {
    std::string_view name;
    std::span<const std::string_view> fields;
    std::span<const CloudReference> references;
    std::span<const std::string_view> match_keys;
};

std::span<const CloudCollection> cloud_collections();
// The twenty preference keys of "settings", in the order they are applied.
std::span<const std::string_view> cloud_setting_keys();
// The nine keys of the configuration object.
std::span<const std::string_view> cloud_configuration_keys();

// The configuration as compact JSON text may be at most this long.
inline constexpr std::size_t kCloudConfigurationLimit = 1000000;
inline constexpr std::size_t kCloudCollectionLimit = 2000;

// The configuration of the data set and the preferences; secret snippet
// defaults are left out.
std::expected<nlohmann::json, std::string> build_cloud_configuration(const vorlinth_domain::AppData& data,
                                                                     const vorlinth_desktop_prefs::UiPrefs& prefs);

struct CloudImport {
    vorlinth_desktop_prefs::UiPrefs prefs;
    vorlinth_domain::AppData data;
};

// Checks a configuration and merges it into copies of the preferences and
// the data set: matched records are updated in place (keeping every field
// the configuration does not carry), others are added, nothing is removed.
std::expected<CloudImport, std::string> import_cloud_configuration(const vorlinth_domain::AppData& data,
                                                                   const vorlinth_desktop_prefs::UiPrefs& prefs,
                                                                   const nlohmann::json& configuration);

// An object with exactly these keys: else "Invalid cloud object" or
// "Invalid cloud fields".
std::expected<void, std::string> check_cloud_fields(const nlohmann::json& value, std::span<const std::string_view> keys);
// A canonical (36 characters, lower-case, hyphenated), non-nil UUID string;
// else "Invalid cloud ID".
std::expected<vorlinth_domain::Uuid, std::string> parse_cloud_id(const nlohmann::json& value);
// The field's text when it is a string; else "Invalid cloud text".
std::expected<std::string, std::string> cloud_text(const nlohmann::json& record, std::string_view field);
// The record as the domain's constructor makes it (fresh id, defaults for
// every field the cloud does not carry), in cloud key style.
std::expected<nlohmann::json, std::string> rebuild_cloud_record(std::string_view collection,
                                                                const nlohmann::json& record);

// The data file writes "vault_id", "group_id" and "parent_id" for tags,
// groups and hosts; the configuration writes "vaultId", "groupId" and
// "parentId" for them.
enum class CloudKeyStyle : unsigned char { Cloud, DataFile };
void rename_id_keys(std::string_view collection, nlohmann::json& record, CloudKeyStyle towards);
void rename_collection_keys(nlohmann::json& data, CloudKeyStyle towards);

// The configuration as compact text, or the writer's message.
std::expected<std::string, std::string> cloud_compact_text(const nlohmann::json& value);
// Equal as JSON, with numbers equal only in the same kind (1 and 1.0
// differ).
bool cloud_json_same(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace vorlinth_desktop
