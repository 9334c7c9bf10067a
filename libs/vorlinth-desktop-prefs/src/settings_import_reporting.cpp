/*
 * Turns the imported reporting choices into full telemetry settings, or nothing if the file had
 * none.
 */
#include "vorlinth_desktop_prefs/settings_export.hpp"

namespace vorlinth_desktop_prefs {

std::optional<vorlinth_diagnostics::TelemetrySettings> imported_telemetry_settings(const SettingsImport& import) {
    if (!import.error_reporting) return std::nullopt;
    const ImportedErrorReporting& imported = *import.error_reporting;
    vorlinth_diagnostics::TelemetrySettings settings;
    settings.enabled = imported.enabled;
    // Automatic sending cannot be on while reporting is off, whatever the file says.
    settings.automatic = imported.enabled && imported.automatic;
    settings.endpoint = imported.endpoint.value_or(std::string(vorlinth_diagnostics::default_report_endpoint()));
    return settings;
}

}  // namespace vorlinth_desktop_prefs
