// One cloud record checked and made again by the domain's constructors, and
// the key style of the three records whose reference keys differ between the
// data file and the configuration.
#include <array>
#include <utility>

#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

namespace domain = vorlinth_domain;
using CloudJson = nlohmann::json;

// Checks one cloud record at a time by building the matching domain object from it, and moves
// records between the data file's key names and the cloud's. rebuild_cloud_record first applies
// the text, tag and name rules, then hands the record to the code for its collection. That code
// reads typed values, calls the domain's create and returns the object as JSON with cloud keys.
// The renaming works in place and in both directions, and the build and the import also use it on
// whole data sets.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kCloudRenamedKeys{{
    {"vault_id", "vaultId"},
    {"group_id", "groupId"},
    {"parent_id", "parentId"},
}};

std::unexpected<std::string> cloud_failure(std::string_view text) {
    return std::unexpected(std::string(text));
}

// Tells cloud_field_rules which rules apply to a collection; an unknown collection has no fields
// and gives false.
bool cloud_field_of(std::string_view collection, std::string_view field) {
    for (const auto& c : cloud_collections()) {
        if (c.name != collection) continue;
        for (const auto f : c.fields)
            if (f == field) return true;
    }
    return false;
}

// A text field that may be left out: absent, null, or a string of at most
// 4,096 bytes without a control character.
bool cloud_optional_text_ok(const CloudJson& record, std::string_view field) {
    const auto it = record.find(field);
    if (it == record.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    const auto& text = it->get_ref<const std::string&>();
    return text.size() <= 4096 && !domain::has_control(text);
}

// At most 32 tags. Unlike the optional texts, null is refused here and only an absent key passes.
bool cloud_tags_ok(const CloudJson& record) {
    const auto it = record.find("tags");
    if (it == record.end()) return true;
    if (!it->is_array() || it->size() > 32) return false;
    for (const auto& tag : *it) {
        if (!tag.is_string()) return false;
        const auto& text = tag.get_ref<const std::string&>();
        // The length is counted on the untrimmed text: 38 letters and 3 spaces make 41 and fail. A
        // tag of spaces alone fails too.
        if (domain::trim_ws(text).empty() || domain::char_count(text) > 40 || domain::has_control(text)) return false;
    }
    return true;
}

std::expected<void, std::string> cloud_field_rules(std::string_view collection, const CloudJson& record) {
    const bool has_name = cloud_field_of(collection, "name");
    // Comes before the name rules below, whose get_ref would throw on a value that is not a
    // string.
    if (has_name && !cloud_text(record, "name")) return cloud_failure("Invalid cloud text");
    // A snippet's description and script are not in this list, so a line break in them is no error
    // at this point.
    for (const std::string_view field : {"address", "username", "bindHost", "targetHost"})
        if (cloud_field_of(collection, field) && !cloud_optional_text_ok(record, field))
            return cloud_failure("Invalid cloud text");
    if (cloud_field_of(collection, "tags") && !cloud_tags_ok(record)) return cloud_failure("Invalid tags");
    if (has_name) {
        const auto& name = record.at("name").get_ref<const std::string&>();
        if (domain::trim_ws(name).empty() || domain::char_count(name) > 80 || domain::has_control(name))
            return cloud_failure("Invalid cloud name");
    }
    return {};
}

// Takes the result of a create call whole, error included, so the callers need no test of their
// own. The value comes back with cloud keys, the names under which cloud_merge_record writes its
// fields; a vault_id left as it was would stand beside vaultId.
template <class T>
std::expected<CloudJson, std::string> cloud_record_value(std::string_view collection,
                                                         std::expected<T, domain::ValidationError> made) {
    if (!made) return std::unexpected(made.error().message());
    auto value = domain::json::to_value(*made);
    if (!value) return std::unexpected(value.error().message());
    rename_id_keys(collection, *value, CloudKeyStyle::Cloud);
    return std::move(*value);
}

// An absent field is passed on as null, which parse_cloud_id refuses, so missing and malformed ids
// give the same error.
std::expected<domain::Uuid, std::string> cloud_required_id(const CloudJson& record, std::string_view field) {
    const auto it = record.find(field);
    return parse_cloud_id(it == record.end() ? CloudJson() : *it);
}

// A reference that may be null: read when it is a string.
std::expected<std::optional<domain::Uuid>, std::string> cloud_optional_id(const CloudJson& record,
                                                                          std::string_view field) {
    const auto it = record.find(field);
    // A number also reads as no reference here; during an import cloud_resolve_references has
    // already refused it.
    if (it == record.end() || !it->is_string()) return std::optional<domain::Uuid>{};
    auto id = parse_cloud_id(*it);
    if (!id) return std::unexpected(id.error());
    return std::optional<domain::Uuid>(*id);
}

// Only the vault, name and parent are set on the domain object. The group's other cloud fields
// reach the data set when cloud_merge_record copies them from the record.
std::expected<CloudJson, std::string> rebuild_cloud_group(const CloudJson& record) {
    auto vault = cloud_required_id(record, "vaultId");
    if (!vault) return std::unexpected(vault.error());
    auto name = cloud_text(record, "name");
    if (!name) return std::unexpected(name.error());
    auto group = domain::Group::create(*vault, std::move(*name));
    if (!group) return std::unexpected(group.error().message());
    auto parent = cloud_optional_id(record, "parentId");
    if (!parent) return std::unexpected(parent.error());
    group->parent_id = *parent;
    const auto port = record.find("port");
    // A null or absent port passes, while an integer 0 is refused.
    if (port != record.end() && port->is_number_integer() && *port == 0) return cloud_failure("Invalid port");
    return cloud_record_value("groups", std::move(group));
}

std::expected<CloudJson, std::string> rebuild_cloud_host(const CloudJson& record) {
    // The range is tested before the cast to 16 bits, which would turn 65536 into 0 without an
    // error. Port 0 itself passes this test and goes on to Host::create.
    const auto port = record.find("port");
    if (port == record.end() || !port->is_number_integer() || *port < 0 || *port > 65535)
        return cloud_failure("Invalid port");
    auto vault = cloud_required_id(record, "vaultId");
    if (!vault) return std::unexpected(vault.error());
    auto name = cloud_text(record, "name");
    auto address = cloud_text(record, "address");
    auto username = cloud_text(record, "username");
    if (!name) return std::unexpected(name.error());
    if (!address) return std::unexpected(address.error());
    if (!username) return std::unexpected(username.error());
    auto host = domain::Host::create(*vault, std::move(*name), std::move(*address),
                                     static_cast<std::uint16_t>(port->get<std::int64_t>()), std::move(*username));
    if (!host) return std::unexpected(host.error().message());
    // appearance must be an object with exactly these two keys; an absent one becomes null and
    // fails as well. Its values are not set on the host made here, as the merge copies them.
    constexpr std::array<std::string_view, 2> appearance_keys{"icon", "color"};
    const auto appearance = record.find("appearance");
    if (auto checked = check_cloud_fields(appearance == record.end() ? CloudJson() : *appearance, appearance_keys);
        !checked)
        return std::unexpected(checked.error());
    return cloud_record_value("hosts", std::move(host));
}

std::expected<CloudJson, std::string> rebuild_cloud_forward(const CloudJson& record) {
    // The cloud fields lack these two flags, so they are filled in before the typed read. A new
    // rule starts with both false, while a matched local rule keeps its own, because
    // cloud_merge_record leaves unlisted fields alone.
    CloudJson full = record;
    full["autoStart"] = false;
    full["allowNonLoopback"] = false;
    auto rule = domain::json::from_value<domain::ForwardRule>(full);
    if (!rule) return std::unexpected(rule.error().message());
    // The rule just read is taken apart and passed through create, so that a validation error from
    // the domain ends the import.
    return cloud_record_value("forwards",
                              domain::ForwardRule::create(rule->host_id, rule->name, rule->kind, rule->bind_host,
                                                          rule->bind_port, rule->target_host, rule->target_port,
                                                          false, false));
}

std::expected<CloudJson, std::string> rebuild_cloud_snippet(const CloudJson& record) {
    const auto variables = record.find("variables");
    if (variables == record.end() || !variables->is_array()) return cloud_failure("Invalid variables");
    constexpr std::array<std::string_view, 5> variable_keys{"name", "label", "kind", "defaultValue", "options"};
    // Each variable must have all five keys, so a variable without a default carries null there.
    for (const auto& variable : *variables)
        if (auto checked = check_cloud_fields(variable, variable_keys); !checked)
            return std::unexpected(checked.error());
    auto read = domain::json::from_value<std::vector<domain::SnippetVariable>>(*variables);
    if (!read) return std::unexpected(read.error().message());
    // The counterpart of build_cloud_configuration, which clears secret defaults before sending. A
    // secret that arrives with a default ends the import instead of being stored.
    for (const auto& variable : *read)
        if (variable.kind == domain::SnippetVariableKind::Secret && variable.default_value)
            return cloud_failure("Secret defaults cannot be synchronized");
    auto vault = cloud_required_id(record, "vaultId");
    if (!vault) return std::unexpected(vault.error());
    auto name = cloud_text(record, "name");
    auto description = cloud_text(record, "description");
    auto script = cloud_text(record, "script");
    if (!name) return std::unexpected(name.error());
    if (!description) return std::unexpected(description.error());
    if (!script) return std::unexpected(script.error());
    auto package = cloud_optional_id(record, "packageId");
    if (!package) return std::unexpected(package.error());
    return cloud_record_value("snippets", domain::Snippet::create(*vault, std::move(*name), std::move(*description),
                                                                  std::move(*script), *package, std::move(*read)));
}

// Tags and snippet packages: a vault id and a name.
template <class T>
std::expected<CloudJson, std::string> rebuild_cloud_named(std::string_view collection, const CloudJson& record) {
    auto vault = cloud_required_id(record, "vaultId");
    if (!vault) return std::unexpected(vault.error());
    auto name = cloud_text(record, "name");
    if (!name) return std::unexpected(name.error());
    return cloud_record_value(collection, T::create(*vault, std::move(*name)));
}

}  // namespace

// The id in the result does not matter to the import, since cloud_merge_record sets its own. A new
// collection needs a branch here as well as a table entry, or its records end in the error at the
// bottom.
std::expected<CloudJson, std::string> rebuild_cloud_record(std::string_view collection, const CloudJson& record) {
    if (auto rules = cloud_field_rules(collection, record); !rules) return std::unexpected(rules.error());
    if (collection == "vaults") {
        auto name = cloud_text(record, "name");
        if (!name) return std::unexpected(name.error());
        return cloud_record_value(collection, domain::Vault::create(std::move(*name)));
    }
    if (collection == "groups") return rebuild_cloud_group(record);
    if (collection == "tags") return rebuild_cloud_named<domain::Tag>(collection, record);
    if (collection == "hosts") return rebuild_cloud_host(record);
    if (collection == "forwards") return rebuild_cloud_forward(record);
    if (collection == "snippet_packages") return rebuild_cloud_named<domain::SnippetPackage>(collection, record);
    if (collection == "snippets") return rebuild_cloud_snippet(record);
    return cloud_failure("Invalid cloud collection");
}

// Towards the cloud, a host's vault_id becomes vaultId and its group_id becomes groupId, while an
// absent key such as parent_id is skipped. A second call in the same direction changes nothing, as
// the old keys are gone.
void rename_id_keys(std::string_view collection, CloudJson& record, CloudKeyStyle towards) {
    if (collection != "tags" && collection != "groups" && collection != "hosts") return;
    if (!record.is_object()) return;
    for (const auto& [file_key, cloud_key] : kCloudRenamedKeys) {
        const auto from = towards == CloudKeyStyle::Cloud ? file_key : cloud_key;
        const auto to = towards == CloudKeyStyle::Cloud ? cloud_key : file_key;
        const auto it = record.find(from);
        if (it == record.end()) continue;
        // The value is moved out before the erase, which destroys what the iterator points to.
        CloudJson moved = std::move(*it);
        record.erase(it);
        record[std::string(to)] = std::move(moved);
    }
}

// Touches only collections that are present as arrays and leaves other top-level keys alone. The
// import calls it twice, towards Cloud before the merge and towards DataFile before reading the
// result.
void rename_collection_keys(CloudJson& data, CloudKeyStyle towards) {
    if (!data.is_object()) return;
    for (const auto& collection : cloud_collections()) {
        const auto it = data.find(collection.name);
        if (it == data.end() || !it->is_array()) continue;
        for (auto& record : *it)
            rename_id_keys(collection.name, record, towards);
    }
}

}  // namespace vorlinth_desktop
