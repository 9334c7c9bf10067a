#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_diagnostics/records.hpp"

namespace vorlinth_diagnostics {

// What the report pipeline needs of the current settings; built afresh for
// every action and job.
struct ReportContext {
    std::filesystem::path queue_dir;
    std::optional<std::string> endpoint;
    bool enabled = false;
    bool automatic = false;
};

// The data folder's "diagnostics-v2/settings" and "diagnostics-v2/queue";
// `Io` when there is no data folder.
DiagnosticsResult<std::filesystem::path> diagnostics_settings_dir();
// "diagnostics-v2" itself, where a migration put it when it did; `Io` when
// there is no data folder. The crash files lie here.
DiagnosticsResult<std::filesystem::path> diagnostics_dir();
DiagnosticsResult<std::filesystem::path> diagnostics_queue_dir();

// Creates the folder (and its parents) when missing; an existing path must be
// a real folder, not a link to one. `Io` otherwise.
DiagnosticsResult<void> prepare_diagnostics_folder(const std::filesystem::path& folder);

// Replaces folder/name with bytes through the storage's atomic replace, so no
// partial file is ever seen. `Io` on failure.
DiagnosticsResult<void> write_diagnostics_file_atomic(const std::filesystem::path& folder, std::string_view name,
                                                      std::string_view bytes);

// The newest "settings-*.json" file of the folder; the defaults (reporting
// off) when there is none or it cannot be read, so a damaged file never
// switches reporting on. Never fails.
TelemetrySettings load_latest_telemetry_settings(const std::filesystem::path& folder);

// Writes the settings as a new "settings-<uuid>.json" and deletes all but
// the two newest settings files.
DiagnosticsResult<void> save_telemetry_settings(const std::filesystem::path& folder, const TelemetrySettings& settings);

// The normalised address (scheme and host in lower case) when `text` is an
// absolute "https" URL with a host, no user name or password, no query or
// fragment (a bare "?" or "#" counts), and the path exactly
// "/api/telemetry/v2/reports"; else `InvalidEndpoint`.
DiagnosticsResult<std::string> validate_report_endpoint(std::string_view text);

}  // namespace vorlinth_diagnostics
