// A configuration from the account service checked and merged into copies
// of the local preferences and data set. The first failure ends the import;
// the inputs are never changed.
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace vdp = vorlinth_desktop_prefs;

// (collection, cloud id) to the id the merged record received.
using CloudIdMap = std::map<std::pair<std::string, std::string>, std::string>;

// Checks a cloud configuration from the outside in: size, top-level keys, version, settings, then
// each collection in table order. A record's references are first rewritten from cloud ids to
// local ids; then the record is rebuilt by the domain, matched to a local one and written into the
// JSON form of the data set. One id map is shared by the collections, so later ones can follow
// references to earlier ones. At the end the JSON is read back into an AppData and tested for
// references across vaults.
std::unexpected<std::string> cloud_import_failure(std::string_view text) {
    return std::unexpected(std::string(text));
}

// The static null keeps the returned reference valid when the key is absent. Otherwise the result
// points into the record and must not outlive it.
const nlohmann::json& cloud_member_or_null(const nlohmann::json& record, std::string_view key) {
    static const nlohmann::json null_value;
    const auto it = record.find(key);
    return it == record.end() ? null_value : *it;
}

bool cloud_catalog_id_ok(std::string_view id) {
    if (id.size() > 128) return false;
    if (id.find('/') != std::string_view::npos || id.find('\\') != std::string_view::npos) return false;
    return !vorlinth_domain::has_control(id);
}

// Lays the cloud values over the written form of the local preferences, so settings outside
// cloud_setting_keys keep their local values. The mix is then read back, which leaves the
// conversion of each value to deserialize.
std::expected<vdp::UiPrefs, std::string> cloud_import_settings(const vdp::UiPrefs& prefs,
                                                               const nlohmann::json& settings) {
    if (auto checked = check_cloud_fields(settings, cloud_setting_keys()); !checked)
        return std::unexpected(checked.error());
    auto written = prefs.to_value();
    if (!written) return std::unexpected(written.error().message());
    for (const auto key : cloud_setting_keys())
        (*written)[std::string(key)] = settings.at(key);
    auto read = vdp::UiPrefs::deserialize(*written);
    if (!read) return std::unexpected(read.error().message());
    // A language the reader takes but writes back otherwise ("EN", " en",
    // an unknown code read as "auto") would not survive the next round.
    if (!cloud_json_same(nlohmann::json(vorlinth_i18n::write_ui_language(read->lang)), settings.at("lang")))
        return cloud_import_failure("Invalid cloud language");
    if (read->term_theme_catalog_id && !cloud_catalog_id_ok(*read->term_theme_catalog_id))
        return cloud_import_failure("Invalid theme identifier");
    // The negated comparisons also refuse a font size that is not a number, as any ordering test
    // with NaN is false. The bounds themselves are accepted: zoom 0.5 and 3.0, font size 9 and 22,
    // scrollback 100000.
    if (!std::isfinite(read->zoom) || read->zoom < 0.5f || read->zoom > 3.0f || !(read->term_font_size >= 9.0f) ||
        !(read->term_font_size <= 22.0f) || read->term_scrollback > 100000)
        return cloud_import_failure("Invalid cloud settings range");
    return std::move(*read);
}

// The record's match-key values as one text: equal texts are equal values
// of the same kinds (1 and 1.0 write differently), so the candidates of a
// cloud record are found without comparing it to every local record.
std::string cloud_match_text(const CloudCollection& collection, const nlohmann::json& record) {
    // Writing an array keeps neighbouring values apart: "ab", "c" and "a", "bc" give different
    // texts. A missing key counts as null.
    nlohmann::json values = nlohmann::json::array();
    for (const auto key : collection.match_keys)
        values.push_back(cloud_member_or_null(record, key));
    // The replace handler stops dump from throwing on a string that is not valid UTF-8.
    return values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string cloud_id_text(const nlohmann::json& record) {
    const auto& id = cloud_member_or_null(record, "id");
    return id.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The local records of one collection, by match keys and by id, kept up to
// date as the merge adds records.
struct CloudLocalIndex {
    // Positions in the local array stay right because the merge only overwrites records in place
    // or appends.
    std::unordered_map<std::string, std::vector<std::size_t>> by_keys;
    // Ids are kept in their dumped form, quotes included, so look them up through cloud_id_text.
    std::unordered_set<std::string> ids;

    CloudLocalIndex(const CloudCollection& collection, const nlohmann::json& local) {
        for (std::size_t i = 0; i < local.size(); ++i)
            add(collection, local[i], i);
    }
    void add(const CloudCollection& collection, const nlohmann::json& record, std::size_t position) {
        by_keys[cloud_match_text(collection, record)].push_back(position);
        ids.insert(cloud_id_text(record));
    }
};

// The first candidate with the cloud record's id, else the only candidate.
std::optional<std::size_t> cloud_match(const CloudCollection& collection, const CloudLocalIndex& index,
                                       const nlohmann::json& local, const nlohmann::json& cloud) {
    // The cloud record must already carry local ids in its references, since vaultId, parentId and
    // the like are among the match keys.
    const auto found = index.by_keys.find(cloud_match_text(collection, cloud));
    if (found == index.by_keys.end()) return std::nullopt;
    const auto& candidates = found->second;
    for (const auto i : candidates)
        if (cloud_json_same(cloud_member_or_null(local[i], "id"), cloud.at("id"))) return i;
    if (candidates.size() == 1) return candidates.front();
    // With several candidates and none of the same id, no choice is made and the record is added
    // as a new one.
    return std::nullopt;
}

// One record whose references all resolved: merged into `local`.
std::expected<void, std::string> cloud_merge_record(const CloudCollection& collection, nlohmann::json& local,
                                                    CloudLocalIndex& index, const nlohmann::json& cloud,
                                                    CloudIdMap& ids) {
    // Runs for a matched record too, where it serves only as a check. Its value is used for a new
    // record, to supply fields the configuration does not carry, such as a rule's autoStart.
    auto rebuilt = rebuild_cloud_record(collection.name, cloud);
    if (!rebuilt) return std::unexpected(rebuilt.error());
    const auto match = cloud_match(collection, index, local, cloud);
    nlohmann::json merged = match ? local[*match] : std::move(*rebuilt);
    // Null overwrites as well, so a color cleared in the cloud is cleared here. Fields outside the
    // table keep their local or rebuilt value.
    for (const auto field : collection.fields)
        merged[std::string(field)] = cloud_member_or_null(cloud, field);
    // A matched record keeps its local id, so local references to it still hold. A new one takes
    // the cloud id unless a local record already has it. Example: one id belongs to tag "db"
    // locally and to tag "web" in the cloud; the names do not match, so "web" is added under a
    // fresh id and "db" stays.
    if (match)
        merged["id"] = local[*match].at("id");
    else if (index.ids.contains(cloud_id_text(cloud)))
        merged["id"] = vorlinth_domain::Uuid::new_v4().hyphenated();
    else
        merged["id"] = cloud.at("id");
    // Recorded even when both ids are equal, because cloud_resolve_references takes a missing
    // entry to mean not merged yet.
    ids[{std::string(collection.name), cloud.at("id").get<std::string>()}] = merged.at("id").get<std::string>();
    if (match) {
        // Its match keys and id are the ones it was found under.
        local[*match] = std::move(merged);
    } else {
        local.push_back(std::move(merged));
        // Must follow the push_back: merged has been moved from, so the record is read from its
        // place in the array.
        index.add(collection, local.back(), local.size() - 1);
    }
    return {};
}

// Rewrites the record's references through the id map; false when one of
// them names a record not merged yet.
std::expected<bool, std::string> cloud_resolve_references(const CloudCollection& collection, nlohmann::json& record,
                                                          const CloudIdMap& ids) {
    for (const auto& reference : collection.references) {
        const auto it = record.find(reference.field);
        if (it == record.end() || it->is_null()) continue;
        auto id = parse_cloud_id(*it);
        if (!id) return std::unexpected(id.error());
        const auto found = ids.find({std::string(reference.target), id->hyphenated()});
        if (found == ids.end()) return false;
        *it = found->second;
    }
    return true;
}

std::expected<void, std::string> cloud_merge_collection(const CloudCollection& collection,
                                                        const nlohmann::json& configuration, nlohmann::json& file,
                                                        CloudIdMap& ids) {
    const auto& records = configuration.at(collection.name);
    if (!records.is_array()) return cloud_import_failure("Invalid cloud collection");
    if (records.size() > kCloudCollectionLimit) return cloud_import_failure("Too many cloud entries");
    std::set<vorlinth_domain::Uuid> seen;
    // The whole collection is checked before any of it is merged, so the later steps can rely on
    // each id being a valid string.
    for (const auto& record : records) {
        if (auto checked = check_cloud_fields(record, collection.fields); !checked)
            return std::unexpected(checked.error());
        auto id = parse_cloud_id(record.at("id"));
        if (!id) return std::unexpected(id.error());
        if (!seen.insert(*id).second) return cloud_import_failure("Duplicate cloud ID");
    }
    auto& local = file[std::string(collection.name)];
    if (!local.is_array()) local = nlohmann::json::array();
    CloudLocalIndex local_index(collection, local);

    std::vector<std::size_t> pending(records.size());
    for (std::size_t i = 0; i < pending.size(); ++i)
        pending[i] = i;
    // Each pass merges the records whose references resolve and defers the rest. With C under B
    // under A, listed as C, B, A, the first pass merges A, the second B and the third C.
    while (!pending.empty()) {
        std::vector<std::size_t> deferred;
        for (const auto at : pending) {
            // Each pass starts from a fresh copy. A deferred record may already have its vaultId
            // rewritten, and looking up that local id as a cloud id would go wrong.
            nlohmann::json record = records[at];
            auto resolved = cloud_resolve_references(collection, record, ids);
            if (!resolved) return std::unexpected(resolved.error());
            if (!*resolved) {
                deferred.push_back(at);
                continue;
            }
            if (auto merged = cloud_merge_record(collection, local, local_index, record, ids); !merged)
                return std::unexpected(merged.error());
        }
        // A pass that merges nothing adds no ids, so another would end the same way. Two groups
        // that are each other's parent stay at 2 deferred of 2 and stop here.
        if (deferred.size() == pending.size()) return cloud_import_failure("Invalid cloud references or group cycle");
        pending = std::move(deferred);
    }
    return {};
}

// A reference to an existing record of another vault than the referrer's.
template <class Referrer, class Target>
bool cloud_crosses_vaults(const std::vector<Referrer>& referrers, const std::vector<Target>& targets,
                          std::optional<vorlinth_domain::Uuid> Referrer::* reference) {
    // Resolving a reference shows only that the target was merged, not that it shares the vault. A
    // reference without a target in the list counts as no crossing.
    for (const auto& referrer : referrers) {
        const auto& target_id = referrer.*reference;
        if (!target_id) continue;
        for (const auto& target : targets)
            if (target.id == *target_id && target.vault_id != referrer.vault_id) return true;
    }
    return false;
}

}  // namespace

std::expected<CloudImport, std::string> import_cloud_configuration(const vorlinth_domain::AppData& data,
                                                                   const vdp::UiPrefs& prefs,
                                                                   const nlohmann::json& configuration) {
    auto text = cloud_compact_text(configuration);
    if (!text) return std::unexpected(text.error());
    // Measured on compact text, the same way as in the build, so both ends agree on what fits.
    if (text->size() > kCloudConfigurationLimit) return cloud_import_failure("Cloud configuration exceeds 1 MB");
    if (auto checked = check_cloud_fields(configuration, cloud_configuration_keys()); !checked)
        return std::unexpected(checked.error());
    const auto& version = configuration.at("version");
    // The integer test is needed because 1.0 would compare equal to 1.
    if (!version.is_number_integer() || version != 1) return cloud_import_failure("Unsupported cloud version");
    auto merged_prefs = cloud_import_settings(prefs, configuration.at("settings"));
    if (!merged_prefs) return std::unexpected(merged_prefs.error());

    auto file = vorlinth_domain::json::to_value(data);
    if (!file) return std::unexpected(file.error().message());
    rename_collection_keys(*file, CloudKeyStyle::Cloud);
    CloudIdMap ids;
    for (const auto& collection : cloud_collections())
        if (auto merged = cloud_merge_collection(collection, configuration, *file, ids); !merged)
            return std::unexpected(merged.error());
    // The data set is read with the data file's keys, so the renaming done before the merge is
    // undone first.
    rename_collection_keys(*file, CloudKeyStyle::DataFile);
    auto read = vorlinth_domain::json::from_value<vorlinth_domain::AppData>(*file);
    if (!read) return std::unexpected(read.error().message());

    // Waits for the merge, since only then are ids and vaults final. Forwards are not compared, as
    // their records name a host and no vault.
    if (cloud_crosses_vaults(read->hosts, read->groups, &vorlinth_domain::Host::group_id) ||
        cloud_crosses_vaults(read->groups, read->groups, &vorlinth_domain::Group::parent_id) ||
        cloud_crosses_vaults(read->snippets, read->snippet_packages, &vorlinth_domain::Snippet::package_id))
        return cloud_import_failure("Cross-vault cloud reference");
    return CloudImport{std::move(*merged_prefs), std::move(*read)};
}

}  // namespace vorlinth_desktop
