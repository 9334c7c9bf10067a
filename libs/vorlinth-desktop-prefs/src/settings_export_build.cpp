/*
 * Builds the text of a settings export: a header naming format, version, product and date, then
 * the exported preferences, the update switches and the error reporting choices. The document is
 * put together as one JSON value and written out at the end. Its keys and value types have to
 * match what parse_settings_export_text looks for.
 */
#include <fmt/format.h>

#include "json_values.hpp"
#include "settings_export_keys.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop_prefs {

namespace {

// Filters by key name, so a preference leaves the machine only if it is on the export lists. A
// record that cannot be converted gives an empty object, which keeps "settings" the object that
// the reader requires.
nlohmann::json exported_settings(const UiPrefs& prefs) {
    nlohmann::json settings = nlohmann::json::object();
    auto value = prefs.to_value();
    if (!value || !value->is_object()) return settings;
    for (auto it = value->begin(); it != value->end(); ++it)
        if (is_exported_setting_key(it.key())) settings[it.key()] = it.value();
    return settings;
}

// The user's own endpoint, trimmed as the address field may hold it; a blank
// or built-in address travels as none, so that the importing machine uses
// its own built-in address.
std::string own_endpoint(const vorlinth_diagnostics::TelemetrySettings& reporting) {
    // An empty text stands for no endpoint; the reader drops it and the importing side fills in
    // its own.
    if (!reporting.endpoint) return {};
    const std::string_view trimmed = vorlinth_domain::trim_ws(*reporting.endpoint);
    if (trimmed == vorlinth_diagnostics::default_report_endpoint()) return {};
    return std::string(trimmed);
}

}  // namespace

std::expected<std::string, PrefsError> build_settings_export(const UiPrefs& prefs, bool update_auto,
                                                             bool update_announcements,
                                                             const vorlinth_diagnostics::TelemetrySettings& reporting,
                                                             std::chrono::year_month_day date) {
    nlohmann::json file = nlohmann::json::object();
    file["format"] = kSettingsExportFormat;
    // The reader accepts exactly this number and calls a file with another one damaged.
    file["version"] = 1;
    file["product"] = kSettingsExportProduct;
    file["app_version"] = vorlinth_diagnostics::kProgramVersion;
    // Zero padding keeps the width fixed: 5 March 2024 becomes 2024-03-05.
    file["created"] = fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    file["settings"] = exported_settings(prefs);
    // nlohmann::json makes an object of a list whose items are all pairs starting with a string,
    // so this is {"auto": ..., "announcements": ...} and not an array of arrays.
    file["update"] = {{"auto", update_auto}, {"announcements", update_announcements}};
    file["error_reporting"] = {
        {"enabled", reporting.enabled}, {"automatic", reporting.automatic}, {"endpoint", own_endpoint(reporting)}};

    std::string text;
    vorlinth_domain::json::Writer writer(text, vorlinth_domain::json::Layout::Pretty);
    write_json_value(writer, file);
    // The writer keeps its error instead of throwing, so it has to be asked before the text is
    // handed out.
    if (!writer.ok()) return std::unexpected(PrefsError::Serialize{*writer.error()});
    return text;
}

}  // namespace vorlinth_desktop_prefs
