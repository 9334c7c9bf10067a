// Feeds arbitrary bytes, read as JSON, to the cloud configuration import
// over a small local data set: an accepted configuration must leave every
// local record in place, give a data set that writes and reads back, and
// build into a configuration again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace {

vorlinth_domain::AppData cloud_fuzz_local() {
    vorlinth_domain::AppData data;
    auto vault = *vorlinth_domain::Vault::create("Personal");
    vault.id = *vorlinth_domain::Uuid::parse("6f1c0c9e-2f43-4d0b-9c59-0e5d8d6c1a01");
    data.vaults.push_back(vault);
    auto host = *vorlinth_domain::Host::create(vault.id, "web", "192.0.2.1", 22, "ops");
    host.id = *vorlinth_domain::Uuid::parse("6f1c0c9e-2f43-4d0b-9c59-0e5d8d6c1a02");
    data.hosts.push_back(host);
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto configuration = nlohmann::json::parse(data, data + size, nullptr, false);
    if (configuration.is_discarded()) return 0;
    static const vorlinth_domain::AppData local = cloud_fuzz_local();
    const vorlinth_desktop_prefs::UiPrefs prefs;
    auto imported = vorlinth_desktop::import_cloud_configuration(local, prefs, configuration);
    if (!imported) {
        if (imported.error().empty()) __builtin_trap();
        return 0;
    }
    const auto& merged = imported->data;
    if (merged.vaults.size() < local.vaults.size() || merged.hosts.size() < local.hosts.size()) __builtin_trap();
    for (const auto& host : local.hosts) {
        bool kept = false;
        for (const auto& m : merged.hosts)
            kept = kept || m.id == host.id;
        if (!kept) __builtin_trap();
    }
    for (const auto& forward : merged.forwards)
        if (forward.auto_start || forward.allow_non_loopback) __builtin_trap();
    std::string text;
    if (!vorlinth_domain::json::write_app_data(merged, text, vorlinth_domain::json::Layout::Compact)) __builtin_trap();
    if (!vorlinth_domain::json::read_app_data(text)) __builtin_trap();
    auto again = vorlinth_desktop::build_cloud_configuration(merged, imported->prefs);
    if (!again && again.error() != "Cloud configuration exceeds 1 MB") __builtin_trap();
    return 0;
}
