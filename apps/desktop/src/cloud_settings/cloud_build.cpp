// The configuration made from the local data set and preferences.
#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_desktop {

// Turns the local data set and preferences into the one JSON object that
// import_cloud_configuration reads back. The data set is copied, cleared of secret defaults and
// serialized, then cut down to the fixed tables of settings and fields. The finished object is
// measured as compact text, and the first step that fails ends the build with its message.
std::expected<nlohmann::json, std::string> build_cloud_configuration(const vorlinth_domain::AppData& data,
                                                                     const vorlinth_desktop_prefs::UiPrefs& prefs) {
    // A secret's default is a secret too: it stays on this device.
    vorlinth_domain::AppData shared = data;
    for (auto& snippet : shared.snippets)
        for (auto& variable : snippet.variables)
            if (variable.kind == vorlinth_domain::SnippetVariableKind::Secret) variable.default_value.reset();
    auto file = vorlinth_domain::json::to_value(shared);
    if (!file) return std::unexpected(file.error().message());
    // The field tables use cloud names such as vaultId, so the renaming comes before the cut; a
    // host's vault_id would otherwise be missed and vaultId written as null.
    rename_collection_keys(*file, CloudKeyStyle::Cloud);

    nlohmann::json configuration = nlohmann::json::object();
    configuration["version"] = 1;
    auto written = prefs.to_value();
    if (!written) return std::unexpected(written.error().message());
    nlohmann::json settings = nlohmann::json::object();
    for (const auto key : cloud_setting_keys()) {
        const auto it = written->find(key);
        // A missing value becomes null instead of being left out, because check_cloud_fields
        // demands the exact set of keys.
        settings[std::string(key)] = it == written->end() ? nlohmann::json() : *it;
    }
    configuration["settings"] = std::move(settings);

    for (const auto& collection : cloud_collections()) {
        nlohmann::json records = nlohmann::json::array();
        const auto local = file->find(collection.name);
        if (local != file->end() && local->is_array()) {
            for (const auto& record : *local) {
                nlohmann::json cut = nlohmann::json::object();
                for (const auto field : collection.fields) {
                    const auto it = record.find(field);
                    cut[std::string(field)] = it == record.end() ? nlohmann::json() : *it;
                }
                records.push_back(std::move(cut));
            }
        }
        configuration[std::string(collection.name)] = std::move(records);
    }

    auto text = cloud_compact_text(configuration);
    if (!text) return std::unexpected(text.error());
    // The limit applies to the compact text, and a text of exactly that size still passes.
    if (text->size() > kCloudConfigurationLimit) return std::unexpected(std::string("Cloud configuration exceeds 1 MB"));
    return configuration;
}

}  // namespace vorlinth_desktop
