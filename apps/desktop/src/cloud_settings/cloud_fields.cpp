// The configuration's fixed tables and the checks every value goes through.
#include <array>
#include <set>

#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"

namespace vorlinth_desktop {
namespace {

using std::string_view_literals::operator""sv;

// Holds the fixed shape of a cloud configuration and the small checks that building and importing
// share. The tables say which collections exist, which record fields travel, which of them refer
// to other collections and which identify a record when ids differ. The accessors give out views
// of these constant tables, and the checks report failure as an error text or a false result
// without changing their input.
constexpr std::array kCloudVaultFields{"id"sv, "name"sv};
constexpr std::array kCloudGroupFields{"id"sv, "vaultId"sv, "parentId"sv, "name"sv,
                                       "username"sv, "port"sv, "tags"sv, "color"sv};
constexpr std::array kCloudTagFields{"id"sv, "vaultId"sv, "name"sv};
constexpr std::array kCloudHostFields{"id"sv,   "vaultId"sv,  "groupId"sv, "name"sv,     "address"sv,
                                      "port"sv, "username"sv, "tags"sv,    "favorite"sv, "appearance"sv};
// A rule's autoStart and allowNonLoopback are not listed, so they are not sent, and the import
// sets both to false on a new rule.
constexpr std::array kCloudForwardFields{"id"sv,       "hostId"sv,   "name"sv,       "kind"sv,
                                         "bindHost"sv, "bindPort"sv, "targetHost"sv, "targetPort"sv};
constexpr std::array kCloudPackageFields{"id"sv, "vaultId"sv, "name"sv};
constexpr std::array kCloudSnippetFields{"id"sv,   "vaultId"sv,     "packageId"sv, "name"sv,
                                         "description"sv, "script"sv, "variables"sv};

constexpr std::array<CloudReference, 0> kCloudNoReferences{};
constexpr std::array kCloudToVault{CloudReference{"vaultId", "vaults"}};
// parentId points back into groups itself, so a group may be listed before its parent;
// cloud_merge_collection repeats its passes for this case.
constexpr std::array kCloudGroupReferences{CloudReference{"vaultId", "vaults"}, CloudReference{"parentId", "groups"}};
constexpr std::array kCloudHostReferences{CloudReference{"vaultId", "vaults"}, CloudReference{"groupId", "groups"}};
constexpr std::array kCloudForwardReferences{CloudReference{"hostId", "hosts"}};
constexpr std::array kCloudSnippetReferences{CloudReference{"vaultId", "vaults"},
                                             CloudReference{"packageId", "snippet_packages"}};

constexpr std::array kCloudVaultMatch{"name"sv};
// The parent is part of the key, so two groups named "web" under different parents are different
// groups.
constexpr std::array kCloudGroupMatch{"vaultId"sv, "parentId"sv, "name"sv};
constexpr std::array kCloudVaultNameMatch{"vaultId"sv, "name"sv};
constexpr std::array kCloudHostMatch{"vaultId"sv, "name"sv, "address"sv, "port"sv, "username"sv};
constexpr std::array kCloudForwardMatch{"hostId"sv, "name"sv, "kind"sv, "bindHost"sv, "bindPort"sv};
constexpr std::array kCloudSnippetMatch{"vaultId"sv, "packageId"sv, "name"sv};

// Each collection stands after the ones it refers to: vaults, then groups, then hosts, then
// forwards. A reference resolves only against records already merged, so moving hosts before
// groups would make a host with a group fail the import.
constexpr std::array kCloudCollections{
    CloudCollection{"vaults", kCloudVaultFields, kCloudNoReferences, kCloudVaultMatch},
    CloudCollection{"groups", kCloudGroupFields, kCloudGroupReferences, kCloudGroupMatch},
    CloudCollection{"tags", kCloudTagFields, kCloudToVault, kCloudVaultNameMatch},
    CloudCollection{"hosts", kCloudHostFields, kCloudHostReferences, kCloudHostMatch},
    CloudCollection{"forwards", kCloudForwardFields, kCloudForwardReferences, kCloudForwardMatch},
    CloudCollection{"snippet_packages", kCloudPackageFields, kCloudToVault, kCloudVaultNameMatch},
    CloudCollection{"snippets", kCloudSnippetFields, kCloudSnippetReferences, kCloudSnippetMatch},
};

// The build and the import both walk this list. The import demands exactly these keys, so after
// adding one, a configuration written without it fails with "Invalid cloud fields".
constexpr std::array kCloudSettingKeys{
    "lang"sv,
    "theme"sv,
    "density"sv,
    "zoom"sv,
    "hosts_list_view"sv,
    "hosts_sort"sv,
    "hosts_always_new_session"sv,
    "term_font_size"sv,
    "term_scrollback"sv,
    "term_copy_on_select"sv,
    "term_command_copy"sv,
    "term_scroll_buttons"sv,
    "term_bright_bold"sv,
    "term_keyword_highlight"sv,
    "term_theme"sv,
    "term_theme_catalog_id"sv,
    "term_auto_reconnect"sv,
    "term_confirm_disconnect"sv,
    "term_confirm_multiline_paste"sv,
    "term_cursor"sv,
};

// Must hold version, settings and each name in kCloudCollections: the build writes just those nine
// keys, and the import compares the count.
constexpr std::array kCloudConfigurationKeys{"version"sv, "settings"sv, "vaults"sv,
                                             "groups"sv,  "tags"sv,     "hosts"sv,
                                             "forwards"sv, "snippet_packages"sv, "snippets"sv};

bool cloud_hex_lower(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::span<const CloudCollection> cloud_collections() {
    return kCloudCollections;
}

std::span<const std::string_view> cloud_setting_keys() {
    return kCloudSettingKeys;
}

std::span<const std::string_view> cloud_configuration_keys() {
    return kCloudConfigurationKeys;
}

// As keys holds no duplicates, equal counts plus every key present leave no room for an extra one.
// With id and name expected, an object of id, name and color fails on 3 against 2.
std::expected<void, std::string> check_cloud_fields(const nlohmann::json& value, std::span<const std::string_view> keys) {
    if (!value.is_object()) return std::unexpected(std::string("Invalid cloud object"));
    if (value.size() != keys.size()) return std::unexpected(std::string("Invalid cloud fields"));
    for (const auto key : keys)
        if (!value.contains(key)) return std::unexpected(std::string("Invalid cloud fields"));
    return {};
}

// Accepts only the 36-character lowercase form with hyphens at 8, 13, 18 and 23, and refuses the
// nil id. One spelling per id matters because the import uses the text as a map key.
std::expected<vorlinth_domain::Uuid, std::string> parse_cloud_id(const nlohmann::json& value) {
    const auto invalid = [] { return std::unexpected(std::string("Invalid cloud ID")); };
    if (!value.is_string()) return invalid();
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() != 36) return invalid();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen_place ? text[i] != '-' : !cloud_hex_lower(text[i])) return invalid();
    }
    auto id = vorlinth_domain::Uuid::parse(text);
    if (!id || id->is_nil()) return invalid();
    return *id;
}

std::expected<std::string, std::string> cloud_text(const nlohmann::json& record, std::string_view field) {
    const auto it = record.find(field);
    if (it == record.end() || !it->is_string()) return std::unexpected(std::string("Invalid cloud text"));
    return it->get<std::string>();
}

// dump throws on a string that is not valid UTF-8; the exception becomes an error text here, so
// callers need no try block.
std::expected<std::string, std::string> cloud_compact_text(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

bool cloud_json_same(const nlohmann::json& a, const nlohmann::json& b) {
    const auto integer = [](const nlohmann::json& v) { return v.is_number_integer(); };
    // Numbers come before the type test, since the library keeps signed and unsigned integers as
    // different types. A signed 5 and an unsigned 5 are the same here, while 1 and 1.0 are not.
    if (a.is_number() && b.is_number()) {
        if (integer(a) != integer(b)) return false;
        return a == b;
    }
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!cloud_json_same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // With equal sizes, finding each key of a in b is enough; the order of keys plays no part.
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !cloud_json_same(*it, *other)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace vorlinth_desktop
